// The pause and speed keys: P, "=" and "-" and the label they leave.
#include "simulation/clock.h"

#include "fixtures/test_port.h"
#include "simulation/sim_fixture.h"

namespace vorn {
namespace {

using test::SimTest;

// Presses the pause and speed actions on a started simulation and reads the speed-up, label and
// tick bases back from w.clock. Tests set now by hand so that one tick reading can be told from
// another. The port counts timerChanged calls in notified, which is zeroed after startSimulation
// so that only a test's own presses count.
class ClockControl : public SimTest {
protected:
    ClockControl()
    {
        port.onCall = [this](const test::TestPort::Call& c) { notified += c.name == "timerChanged"; };
        startSimulation(w);
        notified = 0;
    }
    test::TestPort port{w, test::TestPort::Boxes::LeaveToTest};
    int notified = 0;
};

TEST_F(ClockControl, PauseAndResumeAlwaysAtRealTime)
{
    // Uskor_Vrem holds the steps above real time, so nine presses show as "x 10".
    for (int i = 0; i < 9; ++i) ActionPlusExecute(w);
    EXPECT_EQ(w.clock.Label_pause, "x 10");
    now = 5000;
    ActionPExecute(w);
    EXPECT_FALSE(w.clock.Timer1);
    EXPECT_EQ(w.clock.Label_pause, "Пауза");
    EXPECT_EQ(w.clock.Uskor_Vrem, 0);
    now = 8000;
    ActionPExecute(w);
    EXPECT_TRUE(w.clock.Timer1);
    EXPECT_EQ(w.clock.Label_pause, "");
    EXPECT_EQ(w.clock.Uskor_Vrem, 0);
    // The base is the tick of the resume, 8000, not the 5000 of the pause.
    EXPECT_EQ(w.clock.Tik_Baza, 8000u);
    // Nine speed presses, the pause and the resume: 9 + 1 + 1.
    EXPECT_EQ(notified, 11);
}

TEST_F(ClockControl, FasterStopsAtFiveHundred)
{
    ActionPlusExecute(w);
    EXPECT_EQ(w.clock.Label_pause, "x 2");
    for (int i = 0; i < 599; ++i) ActionPlusExecute(w);
    EXPECT_EQ(w.clock.Label_pause, "x 500");
    EXPECT_EQ(w.clock.Uskor_Vrem, 499);
}

TEST_F(ClockControl, RealTimeResetsBothTickBases)
{
    ActionPlusExecute(w);
    now = 4321;
    ActionMinusExecute(w);
    EXPECT_EQ(w.clock.Uskor_Vrem, 0);
    EXPECT_EQ(w.clock.Label_pause, "");
    EXPECT_EQ(w.clock.Tik_Baza, 4321u);
    EXPECT_EQ(w.clock.Tik_Posl, 4321u);
}

TEST_F(ClockControl, SpeedKeysDoNothingWhilePaused)
{
    ActionPExecute(w);
    // The pause notifies too, so the count restarts after it.
    notified = 0;
    const uint32_t base = w.clock.Tik_Baza;
    now = 9999;
    ActionPlusExecute(w);
    ActionMinusExecute(w);
    EXPECT_EQ(w.clock.Uskor_Vrem, 0);
    EXPECT_EQ(w.clock.Label_pause, "Пауза");
    EXPECT_EQ(w.clock.Tik_Baza, base);
    EXPECT_FALSE(w.clock.Timer1);
    EXPECT_EQ(notified, 0);
}

}  // namespace
}  // namespace vorn
