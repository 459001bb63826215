#pragma once
// The simulation step and its pacing. `Timer1Timer` turns real time (the tick count) into model steps
// of a tenth of a simulated second; `modelStep` runs the one ordered list of step routines.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorn {

struct World;
struct Clock;

// One entry of the step's fixed order. A routine given as a plain function is called straight, the
// others (tests, benchmarks) through their function object.
class StepRoutine {
public:
    using Plain = void (*)(World&);
    template <typename F>
        requires std::is_same_v<F, Plain>
    StepRoutine(std::string name, F routine, bool builtInLineOnly = false)
        : name(std::move(name)), builtInLineOnly(builtInLineOnly), plain_(routine), function_(routine)
    {
    }
    StepRoutine(std::string name, std::function<void(World&)> routine, bool builtInLineOnly = false)
        : name(std::move(name)), builtInLineOnly(builtInLineOnly), function_(std::move(routine))
    {
    }
    void run(World& w) const { plain_ != nullptr ? plain_(w) : function_(w); }

    std::string name;
    bool builtInLineOnly = false;  // runs only with line variant 1

private:
    Plain plain_ = nullptr;
    std::function<void(World&)> function_;
};

class StepScheduler {
public:
    StepScheduler();  // the system's order of routines
    const std::vector<StepRoutine>& routines() const { return routines_; }
    // Replaces the order (tests and benchmarks).
    void setRoutines(std::vector<StepRoutine> routines) { routines_ = std::move(routines); }

private:
    std::vector<StepRoutine> routines_;
};

// The fixed order of one model step.
std::vector<StepRoutine> stepRoutines();

// One call of the simulation timer: the pacing by the tick count, then `Uskor_Vrem` + 1 model steps
// when a series is due. Returns the number of steps run. Re-entrant: a message box opened inside a
// step lets further calls run their own series before that step goes on.
int Timer1Timer(World& w);
// The milliseconds from tick `now` until a call of `Timer1Timer` can run its next series, by the same
// pacing rules: 0 when one may run at once (a series due, or behind and the catch-up limiter open),
// else the wait for the series to fall due or for the limiter to open. A stopped simulation runs
// nothing; its answer is one series' time. The timer sleeps this long instead of polling.
uint32_t msToNextSeries(const Clock& c, uint32_t now);
// One model step: every routine of the order.
void modelStep(World& w);

// The clock's part of the step, exposed for tests: the tenth advances, the date at midnight, the
// colon and the digits.
void stepClock(World& w);
// Sheet x of the time lines for the current minute: round((h·60 + m) / 10 · 18 + 120), half to even.
int timeLineX(int hour, int min);

}  // namespace vorn
