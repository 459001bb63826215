// Field equipment: switch throws held by their own and coupled sections, the haul's change of
// direction, the approach bell, the exit-permission lamps, and every switch and station counting down
// in its own tenth only.
#include "simulation/interlocking/field_timers.h"

#include "diagram/indication.h"
#include "simulation/interlocking/demo_line_console.h"
#include "simulation/interlocking/interlocking_fixture.h"

namespace vorn {
namespace {

using test::InterlockingTest;

class FieldTimers : public InterlockingTest {
protected:
    // Orders the throw directly in the model, without a route. The position wanted is 1, four
    // seconds are to be counted, and `faza_perev` holds the current tenth, so that the count moves
    // once in ten steps.
    void throwSwitch2()
    {
        strel(2).polog_zad = 1;
        strel(2).taimer_perev = 4;
        strel(2).faza_perev = uint8_t(w.clock.Vrem_Des);
    }
};

TEST_F(FieldTimers, SwitchThrowHeldByItsOwnAndCoupledSections)
{
    struct Case {
        const char* what;
        // A group is its kind, then three section words with 0 for an unused one; 0xFFFF ends the
        // list.
        std::vector<uint16_t> groups;  // Data_Gr_Str
        int sekz, code;                // a section set before the throw
        int freedAt;                   // the step at which it is freed again (0: never)
        int liesAt;                    // steps to the switch lying (-1: not within 300)
    };
    // Switch 2 lies in section 23. An unhindered throw takes five passes of its tenth, at steps 10
    // to 50. Freed at step 25, the section lets the passes at 30, 40, 50, 60 and 70 count, hence
    // 70; freed at 105, those from 110 to 150.
    const Case cases[] = {
        {"nothing in the way", {0xFFFF}, 0, 0, 0, 50},
        {"own section locked", {0xFFFF}, 23, 4, 0, -1},
        {"own section locked, freed later: the count starts then", {0xFFFF}, 23, 4, 105, 150},
        {"own section occupied for two seconds", {0xFFFF}, 23, 2, 25, 70},
        {"coupled in a group of kind 3", {3, 20, 23, 0, 0xFFFF}, 20, 2, 0, -1},
        {"coupled in a pair of kind 1", {1, 23, 20, 0, 0xFFFF}, 20, 4, 0, -1},
        {"a pair of kind 2 couples its first two sections only", {2, 20, 23, 22, 0xFFFF}, 22, 2, 0, 50},
        {"a group of another switch", {1, 20, 20, 0, 0xFFFF}, 20, 2, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LineFixture f = test::interlockingLine();
        f[Block::Gr_Str] = c.groups;
        load(f);
        if (c.sekz) Ustan_Sekz(w, c.sekz, c.code);
        throwSwitch2();
        int lies = -1;
        for (int i = 1; i <= 300 && lies < 0; ++i) {
            // The section is freed before the step is run, so step `freedAt` already sees it free.
            if (i == c.freedAt) Ustan_Sekz(w, c.sekz, 0);
            steps(1);
            if (strel(2).polog == 1) lies = i;
        }
        EXPECT_EQ(lies, c.liesAt);
        // A held throw is not dropped: the order 1 stays until the switch lies, and 2 then means
        // that nothing is ordered.
        EXPECT_EQ(strel(2).polog_zad, lies < 0 ? 1 : 2);
        EXPECT_TRUE(texts().empty());
    }
}

TEST_F(FieldTimers, HaulDirectionChangesAfterFourSecondsOfFreeHaul)
{
    struct Case {
        const char* what;
        int sekz, code, freedAt;
        int changedAt;
    };
    // The turn takes four passes of its tenth: steps 10 to 40 on a free haul, and 110 to 140 when
    // the train leaves at step 105.
    const Case cases[] = {
        {"free haul", 0, 0, 0, 40},
        {"a train on the haul", 30, 1, 0, -1},
        {"a block section locked", 31, 4, 0, -1},
        {"the train leaves at step 105", 30, 2, 105, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(test::interlockingLine());
        if (c.sekz) Ustan_Sekz(w, c.sekz, c.code);
        // The order is accepted even with the haul occupied or locked; that only holds back the
        // change itself.
        ASSERT_TRUE(Prov_Napr_Pereg(w, 2, 41));
        int changed = -1;
        for (int i = 1; i <= 300 && changed < 0; ++i) {
            if (i == c.freedAt) Ustan_Sekz(w, c.sekz, 0);
            steps(1);
            if (pereg(2).napr == 1) changed = i;
        }
        EXPECT_EQ(changed, c.changedAt);
        EXPECT_EQ(pereg(2).napr_zad, changed < 0 ? 1 : 2);
    }
}

TEST_F(FieldTimers, ApproachBellRingsInFrontOfAClosedSignalAndEveryMinute)
{
    struct Case {
        const char* what;
        int napr;                 // of haul 1
        std::vector<int> occupied;  // sections occupied
        int devices;
        std::vector<int> rings;   // steps at which the bell rings, within 700
    };
    // The bell needs section 11 occupied in front of the closed signal and section 20 behind it
    // free. It rings in the first step and again 601 steps later, so 700 steps have room for two
    // rings.
    const Case cases[] = {
        {"a train at the entry signal", 1, {11}, 1, {1, 602}},
        {"the section beyond is occupied", 1, {11, 20}, 1, {}},
        {"a train on the first block section", 1, {10}, 1, {}},
        {"direction 0: the approach section has no signal", 0, {10}, 1, {}},
        {"no wave output device", 1, {11}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(test::interlockingLine());
        sound.played.clear();
        sound.devices = c.devices;
        pereg(1).napr = uint8_t(c.napr);
        for (int s : c.occupied) Ustan_Sekz(w, s, 2);
        std::vector<int> rings;
        for (int i = 1; i <= 700; ++i) {
            const size_t before = sound.played.size();
            steps(1);
            if (sound.played.size() > before) rings.push_back(i);
        }
        EXPECT_EQ(rings, c.rings);
        for (const std::string& p : sound.played) EXPECT_EQ(p, "./Sound/Ring.wav");
        if (c.devices == 0) {
            // The repeat timer must run without a sound device too, so its state is checked in
            // place of the played files.
            EXPECT_GT(pereg(1).taimer_zvonka + pereg(1).faza_zvonka, 0);  // silent, but the bell has rung
        }
    }
}

TEST_F(FieldTimers, OpeningTheSignalReArmsTheBell)
{
    pereg(1).napr = 1;
    Ustan_Sekz(w, 11, 2);
    steps(1);
    ASSERT_EQ(sound.played.size(), 1u);
    keyPairAtStation2(11, 21);
    steps(40);
    ASSERT_EQ(lamp(50), 3);
    EXPECT_EQ(pereg(1).taimer_zvonka, 0);
    EXPECT_EQ(pereg(1).faza_zvonka, 0);
    // Cancelled: the signal closes in front of the standing train and the bell rings at once.
    keyPairAtStation2(11, 21, &Interlocking::Rejim_Otmena);
    EXPECT_EQ(stepsUntil([&] { return sound.played.size() == 2; }), 30);
}

// Every switch and every station counts in its own tenth only, whatever the others do: the
// routines pass over the records without a countdown in the tenth, and the records they visit must be
// exactly those the plain rule, applied to each record in turn, changes.
TEST(FieldTimersOnTheDemoLine, EachSwitchAndStationCountsDownInItsOwnTenthOnly)
{
    test::DemoLineConsole demo;
    ASSERT_TRUE(demo.loaded());
    World& w = demo.w();
    auto& strels = w.model.Strel.items();
    auto& stations = w.model.Stanz.items();
    ASSERT_GE(strels.size(), 20u);
    ASSERT_GE(stations.size(), 10u);
    // Commands in every tenth, several switches sharing one, with and without a count left; every
    // three of every seven switches have none. No section is occupied or locked, so no throw is held.
    for (size_t i = 1; i < strels.size(); ++i) {
        strels[i].polog = 0;
        strels[i].polog_zad = i % 7 < 3 ? 2 : 1;
        strels[i].taimer_perev = uint8_t(i % 4);
        strels[i].faza_perev = uint8_t((i / 2) % 10);
    }
    for (size_t s = 1; s < stations.size(); ++s) {
        stations[s].taimer_razr_ch = uint8_t(s % 3 == 0 ? 0 : 1 + s % 5);
        stations[s].faza_razr_ch = uint8_t((s / 2) % 10);
        stations[s].taimer_razr_n = uint8_t(s % 2 == 0 ? 0 : 2 + s % 4);
        stations[s].faza_razr_n = uint8_t((s / 3) % 10);
    }
    std::vector<TRec_Strel> plainStrels = strels;
    std::vector<TRec_Stanzii> plainStations = stations;
    for (int step = 0; step < 80; ++step) {
        const int t = step % 10;
        w.clock.Vrem_Des = t;
        Perevod_Strel(w);
        Taimer_Stanz(w);
        for (size_t i = 1; i < plainStrels.size(); ++i) {
            TRec_Strel& r = plainStrels[i];
            if (r.polog_zad == 2 || r.faza_perev != t) continue;
            if (r.taimer_perev > 0) {
                --r.taimer_perev;
                continue;
            }
            r = {r.polog_zad, 2, 0, 0};
        }
        for (size_t s = 1; s < plainStations.size(); ++s) {
            TRec_Stanzii& r = plainStations[s];
            if (r.taimer_razr_ch != 0 && r.faza_razr_ch == t && --r.taimer_razr_ch == 0) r.faza_razr_ch = 0;
            if (r.taimer_razr_n != 0 && r.faza_razr_n == t && --r.taimer_razr_n == 0) r.faza_razr_n = 0;
        }
        for (size_t i = 1; i < strels.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(step) + ", switch " + std::to_string(i));
            EXPECT_EQ(strels[i].polog, plainStrels[i].polog);
            EXPECT_EQ(strels[i].polog_zad, plainStrels[i].polog_zad);
            EXPECT_EQ(strels[i].taimer_perev, plainStrels[i].taimer_perev);
            EXPECT_EQ(strels[i].faza_perev, plainStrels[i].faza_perev);
        }
        for (size_t s = 1; s < stations.size(); ++s) {
            SCOPED_TRACE("step " + std::to_string(step) + ", station " + std::to_string(s));
            EXPECT_EQ(stations[s].taimer_razr_ch, plainStations[s].taimer_razr_ch);
            EXPECT_EQ(stations[s].faza_razr_ch, plainStations[s].faza_razr_ch);
            EXPECT_EQ(stations[s].taimer_razr_n, plainStations[s].taimer_razr_n);
            EXPECT_EQ(stations[s].faza_razr_n, plainStations[s].faza_razr_n);
        }
    }
}

TEST_F(FieldTimers, PermissionLampsLastTwoMinutes)
{
    w.clock.Vrem_Chas = 12;
    w.clock.Vrem_Des = 3;
    choose(2);
    grantExitPermission(w, true);
    EXPECT_EQ(lamp(88), 2);
    EXPECT_EQ(w.model.Stanz.GetItem(2).taimer_razr_ch, 120);
    steps(600);
    choose(2);  // the selection lapsed meanwhile
    grantExitPermission(w, false);
    EXPECT_EQ(lamp(89), 2);
    steps(599);
    EXPECT_EQ(lamp(88), 2);
    steps(1);  // 12:02:00.3
    EXPECT_EQ(w.clock.Vrem_Min, 2);
    EXPECT_EQ(w.clock.Vrem_Des, 3);
    EXPECT_EQ(lamp(88), 0);
    EXPECT_EQ(w.model.Stanz.GetItem(2).faza_razr_ch, 0);
    EXPECT_EQ(lamp(89), 2);
    steps(600);
    EXPECT_EQ(lamp(89), 0);

    // Station 1 has lamps but its word 9 is 0 (lamp 0 is its name lamp); station 3 has none.
    choose(1);
    const uint8_t nameLamp = lamp(0);
    grantExitPermission(w, true);
    EXPECT_EQ(lamp(0), nameLamp);
    EXPECT_EQ(w.model.Stanz.GetItem(1).taimer_razr_ch, 0);
    choose(3);
    grantExitPermission(w, false);
    EXPECT_EQ(w.model.Stanz.GetItem(3).taimer_razr_n, 0);
    EXPECT_TRUE(texts().empty());
}

}  // namespace
}  // namespace vorn
