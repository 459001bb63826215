// The one guard of the step: a data error ends only the routine that met it, the running simulation
// is paused, and each text is shown once per run under its caption.
#include "simulation/step_guard.h"

#include "fixtures/test_port.h"
#include "simulation/sim_fixture.h"

namespace vorn::test {
namespace {

class StepGuard : public SimTest {
protected:
    TestPort port{w};
};

TEST_F(StepGuard, ADataErrorEndsItsRoutineOnlyAndIsShownOncePaused)
{
    struct Case {
        const char* what;
        DataError error;
        const char* caption;
    };
    const Case cases[] = {
        {"the data's own caption", DataError("Индекс списка Lamp вне границ (900)"), "Ошибка данных"},
        {"a caption of its own", DataError("Повторное замыкание секции №0041h", "Ошибка"), "Ошибка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.reportedDataErrors.clear();
        port.boxes.shown.clear();
        int before = 0, rest = 0, after = 0;
        w.scheduler.setRoutines({
            {"before", [&](World&) { ++before; }},
            {"faulty", [&](World&) {
                 throw c.error;
                 ++rest;  // never reached
             }},
            {"after", [&](World&) { ++after; }},
        });
        startSimulation(w);
        modelStep(w);
        EXPECT_FALSE(w.clock.Timer1);  // paused before the box
        EXPECT_EQ(w.clock.Label_pause, "Пауза");
        startSimulation(w);
        modelStep(w);
        modelStep(w);
        EXPECT_EQ(before, 3);
        EXPECT_EQ(after, 3);
        EXPECT_EQ(rest, 0);
        ASSERT_EQ(port.boxes.shown.size(), 1u);
        EXPECT_EQ(port.boxes.shown[0].text, c.error.what());
        EXPECT_EQ(port.boxes.shown[0].caption, c.caption);
        EXPECT_TRUE(w.clock.Timer1);  // shown once: the later steps run on
    }
}

TEST_F(StepGuard, StepsRunWhileTheErrorBoxIsOpen)
{
    int steps = 0;
    w.scheduler.setRoutines({
        {"count", [&](World&) { ++steps; }},
        {"faulty", [&](World&) {
             if (steps == 1) throw DataError("В data.dat у секции 0005h длина 0");
         }},
    });
    // While the box is open the trainee resumes with the pause key, and the timer runs its series.
    port.boxes.whileOpen = [&](const platform::BoxRequest&) {
        ActionPExecute(w);
        callAt(now + 100);
    };
    startSimulation(w);
    callAt(now + 100);
    EXPECT_EQ(steps, 2);  // the step of the box and one more inside it
    EXPECT_EQ(port.boxes.shown.size(), 1u);
}

}  // namespace
}  // namespace vorn::test
