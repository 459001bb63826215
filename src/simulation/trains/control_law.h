#pragma once
// The control law of one train for one simulated second: the governing limit of the sections under
// the train, its cap before a closed signal, the targets ahead judged by the braking supervisor, the
// target speed with its margin, the effort step and the new speed.
#include <cstdint>

namespace vorn {

struct World;
struct TRec_Poezd;

struct ControlLawResult {
    bool failed = false;  // the head-to-tail walk failed (its message has been shown)
    int64_t L = 0;         // the governing limit
    int decision = 0;      // the decision code 0..6 (for tests and the speed graph)
};

// Runs the law with the aspect `signal` the train sees from its head section. Sets `skor_zad`,
// `zapas_tek`, `usk_sost`, `skorost` and `zaderjka`.
ControlLawResult controlLaw(World& w, TRec_Poezd& p, int signal);

// The reaction value of the driving mode at speed v: for mode 1 v × 900 / 166.6667 + 0.001, for
// mode 2 v × 300 / 166.6667 + 0.001, rounded half to even; 0 for other modes.
int64_t reactionValue(int rej, int64_t v);

// The effort and speed steps alone, given the projected speed E and limit L2 of the
// targets; exposed so that their table can be tested on a bare record.
void effortStep(TRec_Poezd& p, int64_t E, int64_t L2);
void speedStep(TRec_Poezd& p);

}  // namespace vorn
