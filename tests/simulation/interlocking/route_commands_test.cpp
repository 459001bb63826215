// Route commands: the timing of setting, waiting for the field, locking and opening the signal; cancel
// and release; the release of a set route behind a train; the signal-closing block.
#include "simulation/interlocking/route_commands.h"

#include "diagram/indication.h"
#include "simulation/interlocking/interlocking_fixture.h"

namespace vorn {
namespace {

using test::InterlockingTest;
using test::route;
using test::routeTable;

class RouteCommands : public InterlockingTest {
protected:
    bool setRoute(int nach, int kon) const
    {
        for (const TRec_Marsh& m : w.model.Spis_Marsh)
            if (m.stanz == 2 && m.nach == nach && m.kon == kon) return true;
        return false;
    }
};

TEST_F(RouteCommands, SettingTakesThreeSecondsOrSevenWithThrows)
{
    struct Case {
        const char* what;
        int nach, kon;
        uint8_t Interlocking::*mode;
        int occupied;            // a section occupied beforehand (0 none)
        int stepsToSignal;     // -1: the signal does not open within a minute
        uint8_t signalState;   // 3 green, 2 light yellow
        std::vector<int> locked;
    };
    const Case cases[] = {
        {"train route, switches lying", 11, 21, nullptr, 0, 30, 3, {20, 21}},
        {"train route with a throw", 11, 22, nullptr, 0, 70, 3, {20, 22}},
        {"shunting route with a throw", 11, 22, &Interlocking::Rejim_Manevr, 0, 70, 2, {20, 22}},
        {"train route onto an occupied track waits", 11, 21, nullptr, 21, -1, 0, {}},
        {"shunting route onto an occupied track does not", 11, 22, &Interlocking::Rejim_Manevr, 22, 70, 2, {20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(test::interlockingLine());
        if (c.occupied) Ustan_Sekz(w, c.occupied, 2);
        keyPairAtStation2(c.nach, c.kon, c.mode);
        const int n = stepsUntil([&] { return lamp(50) != 0; }, 600);
        EXPECT_EQ(n, c.stepsToSignal);
        if (n < 0) {
            EXPECT_TRUE(blinks(c.kon == 21 ? 1 : 3));  // still blinking, still pending
            EXPECT_EQ(w.model.Spis_Komand.size(), 1u);
            continue;
        }
        EXPECT_EQ(lamp(50), c.signalState);
        for (int s : {20, 21, 22}) {
            const bool lockedHere = std::find(c.locked.begin(), c.locked.end(), s) != c.locked.end();
            EXPECT_EQ(sekz(s), lockedHere ? 2 : (s == c.occupied ? 1 : 0)) << "section " << s;
        }
        EXPECT_TRUE(w.model.Spis_Komand.empty());
        EXPECT_TRUE(setRoute(c.nach, c.kon));
        EXPECT_FALSE(blinks(0) || blinks(1) || blinks(2) || blinks(3));
    }
    EXPECT_TRUE(texts().empty());
}

TEST_F(RouteCommands, WaitingDelayCountsOnlyWhileTheRouteIsClear)
{
    Ustan_Sekz(w, 21, 2);
    keyPairAtStation2(11, 21);
    steps(95);
    Ustan_Sekz(w, 21, 0);  // freed at tenth 5: passes at tenths 0 count the delay down
    EXPECT_EQ(stepsUntil([&] { return lamp(50) == 3; }), 25);
}

TEST_F(RouteCommands, SwitchThrowCompletesFiveSecondsAfterTheKeys)
{
    w.clock.Vrem_Des = 3;
    keyPairAtStation2(11, 22);
    EXPECT_EQ(stepsUntil([&] { return strel(1).polog == 1; }), 50);
    EXPECT_EQ(strel(1).polog_zad, 2);
    EXPECT_EQ(strel(1).taimer_perev, 0);
}

TEST_F(RouteCommands, RouteWithoutSignalEndsWhenItsSwitchesLie)
{
    Ustan_Sekz(w, 22, 2);  // occupied sections do not matter to it
    keyPairAtStation2(11, 22, &Interlocking::Rejim_Bez_Sign);
    EXPECT_TRUE(blinks(3));
    steps(50);
    EXPECT_EQ(strel(1).polog, 1);
    EXPECT_TRUE(w.model.Spis_Komand.empty());
    EXPECT_TRUE(w.model.Spis_Marsh.empty());
    EXPECT_FALSE(blinks(3));
    EXPECT_EQ(lamp(50), 0);
    EXPECT_EQ(sekz(20), 0);
    EXPECT_EQ(sekz(22), 1);
}

TEST_F(RouteCommands, CancelDuringTheThrows)
{
    keyPairAtStation2(11, 22);
    steps(15);
    keyPairAtStation2(11, 22, &Interlocking::Rejim_Otmena);
    EXPECT_EQ(w.model.Spis_Komand[0].vid, 4);
    // The throw runs on for three seconds, then the rest of it is dropped; nothing is set.
    EXPECT_EQ(stepsUntil([&] { return w.model.Spis_Komand.empty(); }), 30);
    EXPECT_EQ(strel(1).polog, 0);
    EXPECT_EQ(strel(1).polog_zad, 2);
    EXPECT_FALSE(blinks(0) || blinks(3));
    steps(100);
    EXPECT_EQ(strel(1).polog, 0);
    EXPECT_EQ(lamp(50), 0);
    EXPECT_EQ(sekz(20), 0);
    EXPECT_TRUE(w.model.Spis_Marsh.empty());
}

TEST_F(RouteCommands, CancelOfASetRoute)
{
    keyPairAtStation2(11, 21);
    steps(30);
    ASSERT_EQ(lamp(50), 3);
    keyPairAtStation2(11, 21, &Interlocking::Rejim_Otmena);
    // The signal goes out three seconds after the keys, the sections are freed four seconds later.
    EXPECT_EQ(stepsUntil([&] { return lamp(50) == 0; }), 30);
    ASSERT_EQ(w.model.Spis_Komand.size(), 1u);
    EXPECT_EQ(w.model.Spis_Komand[0].vid, 7);
    EXPECT_EQ(stepsUntil([&] { return sekz(20) == 0; }), 40);
    EXPECT_EQ(sekz(21), 0);
    EXPECT_TRUE(w.model.Spis_Komand.empty());
    EXPECT_TRUE(w.model.Spis_Marsh.empty());
}

// A cancel or release whose set route the train has released already is dropped; it no longer holds
// the side of the station.
TEST_F(RouteCommands, CancelOfARouteThatHasGoneIsDropped)
{
    for (uint8_t vid : {6, 7}) {
        SCOPED_TRACE(int(vid));
        w.model.Spis_Komand.push_back({2, 11, 21, vid, 0, 0});
        steps(10);
        EXPECT_TRUE(w.model.Spis_Komand.empty());
    }
    keyPairAtStation2(11, 22);
    EXPECT_EQ(w.model.Spis_Komand.size(), 1u);
}

TEST_F(RouteCommands, ReleaseBehindATrain)
{
    keyPairAtStation2(11, 21);
    steps(30);
    Ustan_Sekz(w, 11, 2);  // a train in front of the signal
    steps(1);
    EXPECT_EQ(lamp(50), 3);
    Ustan_Sekz(w, 20, 1);  // its head passes the signal
    steps(1);
    EXPECT_EQ(lamp(50), 0);
    EXPECT_TRUE(setRoute(11, 21));  // track I is still locked
    Ustan_Sekz(w, 11, 0);
    Ustan_Sekz(w, 21, 1);
    steps(1);
    EXPECT_FALSE(setRoute(11, 21));  // nothing of the route is locked any more
    EXPECT_EQ(sekz(20), 1);
    EXPECT_EQ(sekz(21), 1);
}

// A train that backed out of its route leaves its track locked; the throat is set again for another
// route over the freed switch. The older route still runs over its own switch position, and its
// cancel frees only what is its own: the newer route keeps its sections and its signal.
TEST_F(RouteCommands, ReleaseLeavesALaterRouteOverTheSameThroatAlone)
{
    keyPairAtStation2(11, 21);
    steps(30);
    Ustan_Sekz(w, 20, 2);
    steps(1);
    ASSERT_EQ(lamp(50), 0);
    Ustan_Sekz(w, 20, 0);
    keyPairAtStation2(11, 22);
    EXPECT_EQ(stepsUntil([&] { return lamp(50) == 3; }), 70);
    EXPECT_TRUE(setRoute(11, 21));  // track I is still locked
    EXPECT_EQ(sekz(20), 2);
    EXPECT_EQ(sekz(22), 2);

    keyPairAtStation2(11, 21, &Interlocking::Rejim_Otmena);
    steps(80);
    EXPECT_FALSE(setRoute(11, 21));
    EXPECT_EQ(sekz(21), 0);
    EXPECT_TRUE(setRoute(11, 22));
    EXPECT_EQ(sekz(20), 2);
    EXPECT_EQ(sekz(22), 2);
    EXPECT_EQ(lamp(50), 3);
}

// A signal that blinks for a second route being set from it keeps what the interlocking last made of
// it: closed behind the train, it stays dark when that second route is cancelled.
TEST_F(RouteCommands, SignalClosedWhileItBlinksStaysClosed)
{
    keyPairAtStation2(11, 21);
    steps(30);
    ASSERT_EQ(lamp(50), 3);
    Ustan_Sekz(w, 11, 2);
    keyPairAtStation2(11, 22);  // its throw waits for the first route's sections
    ASSERT_TRUE(blinks(0));
    steps(20);
    Ustan_Sekz(w, 20, 2);  // the train passes the signal and runs onto track I
    steps(1);
    Ustan_Sekz(w, 21, 2);
    Ustan_Sekz(w, 11, 0);
    Ustan_Sekz(w, 20, 0);
    steps(1);
    ASSERT_FALSE(setRoute(11, 21));
    keyPairAtStation2(11, 22, &Interlocking::Rejim_Otmena);
    steps(40);
    EXPECT_TRUE(w.model.Spis_Komand.empty());
    EXPECT_FALSE(blinks(0));
    EXPECT_EQ(lamp(50), 0);
    EXPECT_EQ(strel(1).polog, 0);
}

TEST_F(RouteCommands, ShuntingSignalClosesWhenTheSectionInFrontIsFree)
{
    keyPairAtStation2(11, 22, &Interlocking::Rejim_Manevr);
    steps(70);
    ASSERT_EQ(lamp(50), 2);
    Ustan_Sekz(w, 11, 3);
    Ustan_Sekz(w, 20, 3);
    steps(5);
    EXPECT_EQ(lamp(50), 2);  // both sections occupied
    Ustan_Sekz(w, 11, 0);
    steps(1);
    EXPECT_EQ(lamp(50), 0);
}

TEST_F(RouteCommands, SignalClosingBlock)
{
    Zajech_Lamp(w, 57, 3);
    steps(3);
    EXPECT_EQ(lamp(57), 3);
    Ustan_Sekz(w, 5, 2);
    steps(1);
    EXPECT_EQ(lamp(57), 0);
    // A lamp lit otherwise than green is left alone.
    Zajech_Lamp(w, 57, 2);
    steps(1);
    EXPECT_EQ(lamp(57), 2);
}

TEST_F(RouteCommands, SetRouteListHoldsAtMost255)
{
    // The command pass alone, in its own tenth: the set routes are not released meanwhile.
    for (int i = 0; i < 255; ++i) w.model.Spis_Marsh.push_back({1, 21, 11, 2});
    keyPairAtStation2(11, 21);
    for (int i = 0; i < 10; ++i) Obrab_Komand(w);
    EXPECT_EQ(lamp(50), 0);
    EXPECT_EQ(w.model.Spis_Komand.size(), 1u);  // waits
    w.model.Spis_Marsh.pop_back();
    Obrab_Komand(w);
    Obrab_Komand(w);
    EXPECT_EQ(lamp(50), 0);  // the delay counts from now
    Obrab_Komand(w);
    EXPECT_EQ(lamp(50), 3);
    EXPECT_EQ(w.model.Spis_Marsh.size(), 255u);
}

// A line with a route that has no signal and a loop in the topology (60 <-> 61).
test::LineFixture faultyLine()
{
    test::LineFixture f = test::interlockingLine();
    using Sl = test::LineFixture::Sl;
    f.sl[60] = Sl{.next1 = 61, .length = 100, .lamp1 = 58};
    f.sl[61] = Sl{.next1 = 60, .length = 100};
    f[Block::Marsh_P] = routeTable({
        route(12, 22, 2, 10, 22, 101),  // first section 10 has no signal at its end
        route(13, 21, 0, 60, 99),       // the walk goes round the loop
        route(31, 41, 4, 21, 23, 2),    // a sound departure to the right
    });
    return f;
}

TEST_F(RouteCommands, RouteWithoutSignalLampIsADataErrorNeverLampZero)
{
    load(faultyLine());
    choose(1);
    ASSERT_EQ(lamp(0), 2);  // station 1's selection lamp
    choose(2);
    keyPairAtStation2(12, 22);
    keyPairAtStation2(12, 22);
    EXPECT_TRUE(w.model.Spis_Komand.empty());
    EXPECT_FALSE(blinks(2));
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_NE(texts()[0].find("не имеет светофора"), std::string::npos) << texts()[0];

    // A set route of that record (from a snapshot) neither reads nor puts out lamp 0.
    Zajech_Lamp(w, 0, 2);
    w.model.Spis_Marsh.push_back({2, 12, 22, 2});
    w.model.Spis_Komand.push_back({2, 12, 22, 6, 0, 0});
    ActionPExecute(w);
    steps(20);
    EXPECT_EQ(lamp(0), 2);
    EXPECT_TRUE(w.model.Spis_Marsh.empty());
}

TEST_F(RouteCommands, WalksStopAfterTenSteps)
{
    load(faultyLine());
    keyPairAtStation2(13, 21);
    steps(10);
    ASSERT_EQ(texts(), std::vector<std::string>{"Невозможно вычислить конец маршрута"});
    EXPECT_EQ(boxes.shown[0].caption, "Ошибка данных");
    EXPECT_FALSE(w.clock.Timer1);
    EXPECT_EQ(w.model.Spis_Komand.size(), 1u);  // stays until it is cancelled; the box is not shown again
    ActionPExecute(w);
    steps(10);
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_TRUE(w.clock.Timer1);
    // The commands behind it are carried out.
    keyPairAtStation2(31, 41);
    steps(100);  // the haul's direction turns first
    EXPECT_EQ(lamp(51), 3);
    EXPECT_TRUE(setRoute(31, 41));
    EXPECT_EQ(w.model.Spis_Komand.size(), 1u);
    EXPECT_EQ(texts().size(), 1u);

    // A set route over the loop: its release walk and the release of the set route stop too.
    w.model.Spis_Komand.clear();
    w.model.Spis_Marsh.clear();
    w.model.Spis_Marsh.push_back({2, 13, 21, 2});
    Ustan_Sekz(w, 61, 4);
    Zajech_Lamp(w, 58, 3);
    w.model.Spis_Komand.push_back({2, 13, 21, 7, 0, uint8_t((w.clock.Vrem_Des + 1) % 10)});
    steps(1);
    EXPECT_EQ(sekz(61), 0);
    EXPECT_TRUE(w.model.Spis_Komand.empty());
    w.model.Spis_Marsh.push_back({2, 13, 21, 2});
    steps(2);
    EXPECT_TRUE(w.model.Spis_Marsh.empty());
}

}  // namespace
}  // namespace vorn
