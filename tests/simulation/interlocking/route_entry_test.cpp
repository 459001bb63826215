// Station selection and route entry: the selection and its time-out, the tests of a pair against the
// pending commands and the haul's direction, the modes and the through routes.
#include "simulation/interlocking/route_entry.h"

#include "simulation/interlocking/interlocking_fixture.h"
#include "simulation/interlocking/route_tables.h"

namespace vorn {
namespace {

using test::InterlockingTest;

class RouteEntry : public InterlockingTest {
protected:
    std::vector<std::array<int, 4>> commands() const
    {
        std::vector<std::array<int, 4>> out;
        for (const TRec_Komand& k : w.model.Spis_Komand) out.push_back({k.stanz, k.nach, k.kon, k.vid});
        return out;
    }
    void pending(int stanz, int nach, int kon, int vid = 2)
    {
        w.model.Spis_Komand.push_back({uint8_t(stanz), uint8_t(nach), uint8_t(kon), uint8_t(vid), 2, 0});
    }
};

TEST_F(RouteEntry, SelectionLastsTwentySecondsAfterTheLastStationKey)
{
    choose(2);
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
    EXPECT_EQ(lamp(8), 2);  // station 2's selection lamp
    steps(100);
    choose(2);  // again: the time-out starts anew, the lamp stays lit
    EXPECT_EQ(lamp(8), 2);
    Nabor_Marsh(w, 11);  // a route key does not extend the selection
    steps(199);
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
    EXPECT_EQ(w.interlocking.Nach_Marsh, 11);
    steps(1);
    EXPECT_EQ(w.diagram.Tek_Stanz, 0);
    EXPECT_EQ(lamp(8), 0);
    EXPECT_EQ(w.interlocking.Nach_Marsh, 0);
    EXPECT_EQ(w.interlocking.Taimer_Tek_Stanz, 0);

    // Another station: the old lamp goes out, the new one lights. Station 1's lamp is lamp 0.
    choose(2);
    choose(1);
    EXPECT_EQ(lamp(8), 0);
    EXPECT_EQ(lamp(0), 2);
    EXPECT_EQ(w.diagram.Tek_Stanz, 1);
    EXPECT_TRUE(texts().empty());
}

TEST_F(RouteEntry, KeysDoNothingWhilePausedOrWithoutAStation)
{
    Nabor_Marsh(w, 11);
    EXPECT_EQ(w.interlocking.Nach_Marsh, 0);
    choose(2);
    ActionPExecute(w);  // pause
    Nabor_Marsh(w, 11);
    EXPECT_EQ(w.interlocking.Nach_Marsh, 0);
    choose(3);
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
    choose(7);  // no such station on this line
    ActionPExecute(w);
    choose(7);
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
}

// A pair is refused while a command at the same side of the station, or one ending at the other end of
// the same track, is pending.
TEST_F(RouteEntry, ThroatAndOtherTrackEndTests)
{
    struct Case {
        const char* what;
        std::array<int, 4> pend;  // station, start, end, kind
        int nach, kon;
        uint8_t Interlocking::*mode;
        bool accepted;
    };
    const Case cases[] = {
        {"same throat, reverse pair pending", {2, 22, 11, 2}, 11, 21, nullptr, false},
        {"same throat, other exit pending", {2, 12, 23, 3}, 11, 21, nullptr, false},
        {"other throat", {2, 11, 21, 2}, 31, 41, nullptr, true},
        {"same throat at another station", {1, 11, 21, 2}, 11, 21, nullptr, true},
        {"other end of the track, train", {2, 11, 21, 2}, 41, 31, nullptr, false},
        {"other end of the track, reverse", {2, 41, 31, 2}, 11, 21, nullptr, false},
        {"other end of the track, shunting", {2, 41, 32, 2}, 11, 22, &Interlocking::Rejim_Manevr, false},
        {"another track's end, shunting", {2, 41, 31, 2}, 11, 22, &Interlocking::Rejim_Manevr, true},
        {"without signal ignores the track's other end", {2, 41, 31, 2}, 11, 21, &Interlocking::Rejim_Bez_Sign, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.model.Spis_Komand.clear();
        pending(c.pend[0], c.pend[1], c.pend[2], c.pend[3]);
        paraV(c.nach, c.kon, c.mode);
        EXPECT_EQ(commands().size(), c.accepted ? 2u : 1u);
        if (c.accepted) {
            EXPECT_EQ(commands().back()[1], c.nach);
        }
        EXPECT_EQ(w.interlocking.Nach_Marsh, 0);
        EXPECT_EQ(w.interlocking.Rejim_Manevr + w.interlocking.Rejim_Bez_Sign, 0);
        for (int i = 1; i < w.model.Strel.Count(); ++i) strel(i).polog_zad = 2;
    }
}

TEST_F(RouteEntry, HaulDirectionTest)
{
    struct Case {
        const char* what;
        int s, e;
        int napr, napr_zad;                // of the haul the exit leads onto
        std::array<int, 3> neighbour;          // a pending command: station, start, end (0: none)
        bool result;
        int napr_zad_after;
    };
    const Case cases[] = {
        {"right exit, direction already 1", 2, 41, 1, 2, {0, 0, 0}, true, 2},
        {"right exit, wrong direction: the change starts", 2, 41, 0, 2, {0, 0, 0}, true, 1},
        {"a change pending towards the direction needed", 2, 41, 0, 1, {0, 0, 0}, false, 1},
        {"a change pending towards the other direction", 2, 41, 1, 0, {0, 0, 0}, true, 0},
        {"left exit, direction already 0", 2, 11, 0, 2, {0, 0, 0}, true, 2},
        {"left exit, wrong direction", 2, 11, 1, 2, {0, 0, 0}, true, 0},
        {"the next station sends onto the same haul", 2, 41, 1, 2, {3, 21, 11}, false, 2},
        {"the station before sends onto the same haul", 2, 11, 0, 2, {1, 31, 41}, false, 2},
        {"the next station's other exit", 2, 41, 1, 2, {3, 11, 21}, true, 2},
        {"no exit", 2, 21, 0, 2, {3, 21, 11}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.model.Spis_Komand.clear();
        if (c.neighbour[0]) pending(c.neighbour[0], c.neighbour[1], c.neighbour[2]);
        const int n = c.e == 11 ? c.s - 1 : c.s;
        pereg(n).napr = uint8_t(c.napr);
        pereg(n).napr_zad = uint8_t(c.napr_zad);
        pereg(n).taimer_smeny = 0;
        w.clock.Vrem_Des = 6;
        EXPECT_EQ(Prov_Napr_Pereg(w, c.s, c.e), c.result);
        EXPECT_EQ(pereg(n).napr_zad, c.napr_zad_after);
        if (c.napr_zad == 2 && c.napr_zad_after != 2) {
            EXPECT_EQ(pereg(n).taimer_smeny, 3);
            EXPECT_EQ(pereg(n).faza_smeny, 6);
        }
    }
    EXPECT_TRUE(texts().empty());
}

// Station 1's exit 11 and the last station's exit 41 lead onto hauls that do not exist: refused and
// reported once, never looked up.
TEST_F(RouteEntry, ExitOntoAMissingHaulIsRefusedAndReportedOnce)
{
    EXPECT_FALSE(Prov_Napr_Pereg(w, 1, 11));
    EXPECT_FALSE(Prov_Napr_Pereg(w, 1, 11));
    EXPECT_FALSE(Prov_Napr_Pereg(w, 3, 41));
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NE(t[0].find("перегон 0"), std::string::npos) << t[0];
    EXPECT_NE(t[1].find("перегон 3"), std::string::npos) << t[1];
    EXPECT_EQ(boxes.shown[0].caption, "Ошибка данных");
    EXPECT_FALSE(w.clock.Timer1);  // the running simulation was paused before the box
}

TEST(RouteEntryExits, BranchExitsOfTheBuiltInLine)
{
    struct Case { int code, s, e; HaulExit v; };
    const Case cases[] = {
        {1, 7, 13, {true, true, 12, 0}},  {1, 13, 41, {true, true, 12, 1}}, {2, 7, 13, {}},
        {2, 13, 41, {true, false, 13, 1}}, {1, 7, 11, {true, false, 6, 0}}, {1, 7, 41, {true, false, 7, 1}},
        {1, 7, 12, {}},                    {1, 1, 11, {true, false, 0, 0}},
    };
    World w;
    for (const Case& c : cases) {
        w.data.Kod_Uchastka = c.code;
        const HaulExit v = haulExit(w, c.s, c.e);
        EXPECT_EQ(std::tie(v.exists, v.builtIn, v.pereg, v.napr), std::tie(c.v.exists, c.v.builtIn, c.v.pereg, c.v.napr))
            << c.code << " " << c.s << " " << c.e;
    }
    EXPECT_EQ(Drugoy_Konez_Put(21), 31);
    EXPECT_EQ(Drugoy_Konez_Put(39), 29);
    EXPECT_EQ(Drugoy_Konez_Put(41), 0);
    EXPECT_EQ(Drugoy_Konez_Put(11), 0);
}

TEST_F(RouteEntry, EachModeMakesItsCommand)
{
    struct Case {
        const char* what;
        uint8_t Interlocking::*mode;
        int nach, kon;
        std::vector<std::array<int, 4>> commands;
        std::vector<int> blink;  // blink entries started
    };
    const Case cases[] = {
        {"train route", nullptr, 11, 22, {{2, 11, 22, 2}}, {0, 3}},
        {"train route not in the table", nullptr, 12, 21, {}, {}},
        {"shunting", &Interlocking::Rejim_Manevr, 11, 22, {{2, 11, 22, 3}}, {0, 3}},
        {"shunting not in the shunting table", &Interlocking::Rejim_Manevr, 11, 21, {}, {}},
        {"without signal, train table", &Interlocking::Rejim_Bez_Sign, 11, 21, {{2, 11, 21, 1}}, {0, 1}},
        {"without signal, only in the shunting table", &Interlocking::Rejim_Bez_Sign, 12, 21, {{2, 12, 21, 1}}, {0, 1}},
        {"without signal, in neither: through route", &Interlocking::Rejim_Bez_Sign, 11, 41,
         {{2, 11, 21, 2}, {2, 31, 41, 2}}, {0, 1, 4, 5}},
        {"through route to the right", nullptr, 11, 41, {{2, 11, 21, 2}, {2, 31, 41, 2}}, {0, 1, 4, 5}},
        {"through route to the left", nullptr, 41, 11, {{2, 41, 31, 2}, {2, 21, 11, 2}}, {8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(test::interlockingLine());
        pereg(2).napr = 1;
        paraV(c.nach, c.kon, c.mode);
        EXPECT_EQ(commands(), c.commands);
        for (int e = 0; e < 16; ++e) {
            const bool want = std::find(c.blink.begin(), c.blink.end(), e) != c.blink.end();
            EXPECT_EQ(blinks(e), want) << "entry " << e;
        }
        EXPECT_EQ(w.interlocking.Rejim_Bez_Sign + w.interlocking.Rejim_Manevr + w.interlocking.Rejim_Otmena, 0);
    }
    // The switches of 11 -> 22 are commanded: switch 1 reversed, countdown 4 in this tenth.
    load(test::interlockingLine());
    w.clock.Vrem_Des = 7;
    paraV(11, 22);
    EXPECT_EQ(strel(1).polog_zad, 1);
    EXPECT_EQ(strel(1).taimer_perev, 4);
    EXPECT_EQ(strel(1).faza_perev, 7);
    EXPECT_EQ(strel(2).polog_zad, 2);  // not in the route
    ASSERT_EQ(w.model.Spis_Komand.size(), 1u);
    EXPECT_EQ(w.model.Spis_Komand[0].zaderjka, 2);
    EXPECT_EQ(w.model.Spis_Komand[0].faza, 7);
}

TEST_F(RouteEntry, ThroughRouteSetsNeitherHalfUnlessBothPass)
{
    // The right haul has the wrong direction with a change pending: neither half.
    pereg(2).napr = 0;
    pereg(2).napr_zad = 0;
    paraV(11, 41);
    EXPECT_TRUE(commands().empty());
    EXPECT_FALSE(blinks(0));
    // The first half's throat is taken: neither half, and no change of direction is started.
    pereg(2).napr_zad = 2;
    pending(2, 12, 23, 3);
    paraV(11, 41);
    EXPECT_EQ(commands().size(), 1u);
    EXPECT_EQ(pereg(2).napr_zad, 2);
    // Both pass: the second half starts the haul's change.
    w.model.Spis_Komand.clear();
    paraV(11, 41);
    EXPECT_EQ(commands().size(), 2u);
    EXPECT_EQ(pereg(2).napr_zad, 1);
}

TEST_F(RouteEntry, CancelByKind)
{
    pereg(2).napr = 0;
    paraV(31, 41);  // a departure that starts the right haul's change to direction 1
    ASSERT_EQ(pereg(2).napr_zad, 1);
    paraV(11, 22, &Interlocking::Rejim_Manevr);
    w.model.Spis_Marsh.push_back({2, 22, 11, 2});
    w.clock.Vrem_Des = 4;
    paraV(31, 41, &Interlocking::Rejim_Otmena);
    paraV(11, 22, &Interlocking::Rejim_Otmena);
    paraV(22, 11, &Interlocking::Rejim_Otmena);  // a set route: a cancel command is appended
    paraV(22, 11, &Interlocking::Rejim_Otmena);  // the set route's cancel is pending: a second one changes nothing
    paraV(31, 41, &Interlocking::Rejim_Otmena);  // being cancelled already
    paraV(21, 11, &Interlocking::Rejim_Otmena);  // nothing of that pair
    EXPECT_EQ(commands(), (std::vector<std::array<int, 4>>{{2, 31, 41, 4}, {2, 11, 22, 5}, {2, 22, 11, 6}}));
    for (const TRec_Komand& k : w.model.Spis_Komand) {
        EXPECT_EQ(k.zaderjka, 2);
        EXPECT_EQ(k.faza, 4);
    }
    EXPECT_EQ(pereg(2).napr_zad, 2);  // the departure's change of direction is dropped
    EXPECT_EQ(pereg(2).taimer_smeny, 0);

    // A change towards the other direction stays.
    load(test::interlockingLine());
    pereg(2).napr = 1;
    paraV(31, 41);
    pereg(2).napr_zad = 0;
    paraV(31, 41, &Interlocking::Rejim_Otmena);
    EXPECT_EQ(pereg(2).napr_zad, 0);
}

// The command list travels in the snapshot with a one-byte count: the 256th command is refused
// silently, before anything blinks or throws.
TEST_F(RouteEntry, CommandListHoldsAtMost255)
{
    for (int i = 0; i < 255; ++i) pending(1, 21, 31, 2);
    paraV(11, 22);
    EXPECT_EQ(w.model.Spis_Komand.size(), 255u);
    EXPECT_FALSE(blinks(3));
    EXPECT_EQ(strel(1).polog_zad, 2);
    w.model.Spis_Komand.pop_back();
    paraV(11, 41);  // a through route needs two places
    EXPECT_EQ(w.model.Spis_Komand.size(), 254u);
    paraV(11, 22);
    EXPECT_EQ(w.model.Spis_Komand.size(), 255u);
    EXPECT_TRUE(texts().empty());
}

}  // namespace
}  // namespace vorn
