#pragma once
// The simulation step and its pacing. `Timer1Timer` turns real time (the tick count) into model steps
// of a tenth of a simulated second; `modelStep` runs the one ordered list of step routines.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorn {

struct World;

// One entry of the step's fixed order.
struct StepRoutine {
    std::string name;
    std::function<void(World&)> run;
    bool builtInLineOnly = false;  // runs only with line variant 1
};

// What the step does to pictures and files owned by other windows and subsystems. Each is wired by
// its owner; an empty one is simply skipped.
struct StepHooks {
    // Clock digit at position 0..3 with value 0..9, or 10 for the blank digit (`Ris_Cifra`).
    std::function<void(int pos, int digit)> Ris_Cifra;
    // The clock colon: lit in tenths 0..3, dark from tenth 4.
    std::function<void(bool lit)> colon;
    // Blink phase of the blinking lamps (`Mig_Faza`).
    std::function<void(int phase)> Mig_Faza;
    // The time lines of the two graph windows, at sheet x (every ten simulated seconds).
    std::function<void(int x)> timeLines;
    // A strip of the pencil overlay is cleared (every five simulated minutes, `TForm_GID.ClearPGD`).
    std::function<void()> ClearPGD;
    // The snapshot: rebuilt in memory every simulated second, also written to disk at the autosave
    // interval (`Sohr_Modeli`).
    std::function<void(bool toDisk)> Sohr_Modeli;
    // `Timer1` or `Label_pause` changed (the main window follows with its timer and label).
    std::function<void()> timerChanged;
};

class StepScheduler {
public:
    StepScheduler();  // the system's order of routines
    const std::vector<StepRoutine>& routines() const { return routines_; }
    // Replaces the order (tests and benchmarks).
    void setRoutines(std::vector<StepRoutine> routines) { routines_ = std::move(routines); }

    StepHooks hooks;

private:
    std::vector<StepRoutine> routines_;
};

// The fixed order of one model step.
std::vector<StepRoutine> stepRoutines();

// One call of the simulation timer: the pacing by the tick count, then `Uskor_Vrem` + 1 model steps
// when a series is due. Returns the number of steps run. Re-entrant: a message box opened inside a
// step lets further calls run their own series before that step goes on.
int Timer1Timer(World& w);
// One model step: every routine of the order.
void modelStep(World& w);

// The clock's part of the step, exposed for tests: the tenth advances, the date at midnight, the
// colon and the digits.
void stepClock(World& w);
// Sheet x of the time lines for the current minute: round((h·60 + m) / 10 · 18 + 120), half to even.
int timeLineX(int chas, int min);

}  // namespace vorn
