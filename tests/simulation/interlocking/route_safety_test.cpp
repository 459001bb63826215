// Route locking with a movement in the route, on the demo line through the console's keys, the
// occupancy scripted as the train movement would set it: a cancelled route stays locked ahead of the
// train that has passed its signal, a shunting signal goes out over a freed section, and a signal
// belongs to the latest route set from it.
#include "simulation/interlocking/demo_line_console.h"

#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/ticks.h"

#include <gtest/gtest.h>

namespace vorn::test {
namespace {

class RouteSafetyScriptedOccupancy : public ::testing::Test {
protected:
    RouteSafetyScriptedOccupancy() : boxGuard(boxes), soundGuard(sound) { platform::setTickSource([] { return 0u; }); }
    ~RouteSafetyScriptedOccupancy() override { platform::setTickSource(nullptr); }
    void SetUp() override
    {
        ASSERT_TRUE(line.loaded());
        line.steps(20);  // past the first pass of the zero-filled switch and haul commands
    }
    void TearDown() override { EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text; }

    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes boxGuard;
    platform::RecordingSound sound;
    platform::ScopedSound soundGuard;
    DemoLineConsole line;
};

// Station 9, reception 11 -> track I: the entry signal 523 in front of block section 235, the route
// over 236, 237 (switch 19), 238 (switch 20) and track I (241).
constexpr int kEntry9 = 523;

TEST_F(RouteSafetyScriptedOccupancy, CancelledRouteStaysLockedAheadOfTheTrainInsideIt)
{
    line.keys("F9 Q W");
    line.steps(40);
    ASSERT_EQ(line.lamp(kEntry9), 3);
    // The train passes the signal: its head on 236, its tail off 235.
    line.occupancy(235, 1);
    line.steps(10);
    line.occupancy(236, 1);
    line.occupancy(235, 0);
    line.steps(10);
    EXPECT_EQ(line.lamp(kEntry9), 0);

    line.keys("F9 Del Q W");
    line.steps(100);
    EXPECT_EQ(line.sekz(236), 1);
    for (int s : {237, 238, 241}) EXPECT_EQ(line.sekz(s), 2) << "section " << s << " ahead of the train";
    EXPECT_TRUE(line.routeSet(9, 11, 21));

    // A shunting route over switch 20 in front of the train: the switch holds.
    line.keys("F9 M S Q");
    line.steps(100);
    EXPECT_EQ(line.polog(20), 0);

    // The train runs on; its tail frees the route section by section.
    const int path[] = {236, 237, 238, 241};
    for (int i = 1; i < 4; ++i) {
        line.occupancy(path[i], 1);
        line.occupancy(path[i - 1], 0);
        line.steps(10);
        for (int j = i + 1; j < 4; ++j) EXPECT_EQ(line.sekz(path[j]), 2) << "section " << path[j] << " at step " << i;
    }
    line.steps(10);
    EXPECT_FALSE(line.routeSet(9, 11, 21));
    // Behind the train the shunting route goes ahead.
    line.steps(100);
    EXPECT_EQ(line.polog(20), 1);
}

TEST_F(RouteSafetyScriptedOccupancy, CancelledRouteWithoutTrainIsFreedWhole)
{
    line.keys("F9 Q W");
    line.steps(40);
    ASSERT_EQ(line.lamp(kEntry9), 3);
    // A train standing in front of the signal has not entered the route.
    line.occupancy(235, 1);
    line.keys("F9 Del Q W");
    line.steps(30);
    EXPECT_EQ(line.lamp(kEntry9), 0);
    EXPECT_EQ(line.sekz(237), 2);
    line.steps(50);
    for (int s : {236, 237, 238, 241}) EXPECT_EQ(line.sekz(s), 0) << "section " << s;
    EXPECT_FALSE(line.routeSet(9, 11, 21));
}

// Station 4, shunting from track 2 (94) to the left over 93 (switch 7) and 92: signal 406; the
// reception 11 -> track I over 92, 93 and 95 behind the entry signal 393.
TEST_F(RouteSafetyScriptedOccupancy, ShuntingSignalGoesOutOverAFreedSection)
{
    line.occupancy(94, 3);  // a cut on track 2 with the loco
    line.keys("F4 M 2 Q");
    line.steps(80);  // switch 7 thrown reversed
    ASSERT_EQ(line.lamp(406), 2);
    // The loco leaves the cut standing on 94 and runs out over 93 and 92.
    line.occupancy(93, 3);
    line.steps(10);
    EXPECT_EQ(line.lamp(406), 2) << "the loco is in the route, its section 93 occupied";
    line.occupancy(92, 3);
    line.occupancy(93, 0);
    line.steps(10);
    EXPECT_EQ(line.lamp(406), 0) << "section 93 behind the loco is free";
    line.occupancy(92, 0);
    line.steps(10);
    EXPECT_FALSE(line.routeSet(4, 22, 11));

    line.keys("F4 Q W");
    line.steps(100);
    EXPECT_EQ(line.polog(7), 0);
    EXPECT_EQ(line.lamp(393), 3);
    EXPECT_EQ(line.lamp(406), 0);
}

TEST_F(RouteSafetyScriptedOccupancy, ShuntingSignalStaysLitWhileItsRouteIsLockedOrOccupied)
{
    // Without a movement, and with the movement standing across the signal, nothing changes.
    line.occupancy(94, 3);
    line.keys("F4 M 2 Q");
    line.steps(80);  // switch 7 thrown reversed
    ASSERT_EQ(line.lamp(406), 2);
    line.steps(100);
    EXPECT_EQ(line.lamp(406), 2);
    line.occupancy(93, 3);
    line.occupancy(92, 3);
    line.steps(10);
    EXPECT_EQ(line.lamp(406), 2);
    // The loco's tail leaves the section in front of the signal: the signal goes out as before.
    line.occupancy(94, 0);
    line.steps(10);
    EXPECT_EQ(line.lamp(406), 0);
}

TEST_F(RouteSafetyScriptedOccupancy, NewerRouteFromTheSameSignalKeepsItsGreen)
{
    line.keys("F9 Q W");
    line.steps(40);
    ASSERT_EQ(line.lamp(kEntry9), 3);
    // The train runs through to 238: 236 and 237 are free behind it, 241 still locked.
    const int path[] = {235, 236, 237, 238};
    line.occupancy(235, 1);
    for (int i = 1; i < 4; ++i) {
        line.steps(10);
        line.occupancy(path[i], 1);
        line.occupancy(path[i - 1], 0);
    }
    line.steps(10);
    ASSERT_EQ(line.sekz(241), 2);
    ASSERT_TRUE(line.routeSet(9, 11, 21));

    line.keys("F9 Q 2");
    line.steps(100);
    for (int s : {236, 237, 240}) EXPECT_EQ(line.sekz(s), 2) << "section " << s;
    EXPECT_TRUE(line.routeSet(9, 11, 22));
    EXPECT_EQ(line.lamp(kEntry9), 3);
    // The older route goes with its last locked section; the newer one keeps the signal.
    line.occupancy(241, 1);
    line.occupancy(238, 0);
    line.steps(10);
    EXPECT_FALSE(line.routeSet(9, 11, 21));
    EXPECT_EQ(line.lamp(kEntry9), 3);
}

// Station 6, shunting from track I to the left: signal in front of 159, the route over 157, 156
// (switch 9) and 155. The reception 11 -> track 2 runs over 156 with switch 9 reversed.
TEST_F(RouteSafetyScriptedOccupancy, SectionOccupiedWhenAShuntingRouteWasSetStaysProtectedAheadOfTheLoco)
{
    line.occupancy(156, 3);  // loco A
    line.occupancy(159, 3);  // loco B in front of the signal
    line.keys("F6 M W Q");
    line.steps(80);
    ASSERT_TRUE(line.routeSet(6, 21, 11));
    EXPECT_EQ(line.sekz(157), 2);
    EXPECT_EQ(line.sekz(156), 1);
    EXPECT_EQ(line.sekz(155), 2);
    const int switch9 = line.polog(9);

    // B passes the signal onto 157; A leaves 156.
    line.occupancy(157, 3);
    line.steps(10);
    line.occupancy(159, 0);
    line.steps(10);
    line.occupancy(156, 0);
    line.steps(1);
    EXPECT_EQ(line.sekz(156), 2) << "the section ahead of B is locked again";

    // A train route over 156 waits: switch 9 is not thrown in front of B.
    line.keys("F6 Q 2");
    line.steps(200);
    EXPECT_EQ(line.polog(9), switch9);
    EXPECT_FALSE(line.routeSet(6, 11, 22));
    EXPECT_EQ(line.sekz(156), 2);

    // B runs through; behind it the train route goes ahead.
    const int path[] = {157, 156, 155};
    for (int i = 1; i < 3; ++i) {
        line.occupancy(path[i], 3);
        line.occupancy(path[i - 1], 0);
        line.steps(10);
        for (int j = i + 1; j < 3; ++j) EXPECT_EQ(line.sekz(path[j]), 2) << "section " << path[j] << " at step " << i;
    }
    line.occupancy(155, 0);
    line.steps(10);
    EXPECT_FALSE(line.routeSet(6, 21, 11));
    line.steps(150);
    EXPECT_NE(line.polog(9), switch9);
    EXPECT_TRUE(line.routeSet(6, 11, 22));
}

// Station 2, from track 5 to the left: the train route over 23, 22, 21, 20 and 18, the shunting route
// of the same points over 23 to 20, both from signal 389 in front of 27.
TEST_F(RouteSafetyScriptedOccupancy, CancelOfTwoRoutesOfTheSamePointsLeavesNoSignalLit)
{
    line.occupancy(27, 2);
    line.keys("F2 X Q");
    line.steps(80);  // switches thrown
    ASSERT_EQ(line.lamp(389), 3);
    // The train runs in to 20; behind it a shunting route of the same points is set.
    const int path[] = {27, 23, 22, 21, 20};
    for (int i = 1; i < 5; ++i) {
        line.occupancy(path[i], 2);
        line.occupancy(path[i - 1], 0);
        line.steps(10);
    }
    line.keys("F2 M X Q");
    line.steps(40);
    ASSERT_EQ(line.lamp(389), 2);
    ASSERT_TRUE(line.routeSet(2, 25, 11));
    // The cancel meets the train route first; the train leaves it before the release, which then
    // falls to the shunting route.
    line.keys("F2 Del X Q");
    line.steps(35);  // the train route's signal, closed already, stays out; the shunting one is lit
    ASSERT_EQ(line.lamp(389), 2);
    line.occupancy(18, 2);
    line.occupancy(20, 0);
    line.steps(10);
    line.occupancy(18, 0);
    line.steps(100);
    EXPECT_FALSE(line.routeSet(2, 25, 11));
    EXPECT_EQ(line.lamp(389), 0);
    for (int s : {23, 22, 21, 20, 18}) EXPECT_EQ(line.sekz(s), 0) << "section " << s;
}

}  // namespace
}  // namespace vorn::test
