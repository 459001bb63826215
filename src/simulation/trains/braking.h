#pragma once
// The computations the control law rests on: the look-ahead at the next two signals, a train's
// performance by kind and weight, the speed margin below a limit, the braking distance between two
// speeds, and the braking supervisor that judges one target. Speeds in dm/s, distances in dm.
#include <cstdint>

namespace vorn {

struct World;
struct TRec_Poezd;

// The aspect a train sees ahead of section `sekz`: 0 the next signal is closed, 1 it is open and the
// one after is closed, 2 both are open. Only kinds 1, 2 and 4 look ahead; other kinds see 0.
int Vich_Signal(World& w, const TRec_Poezd& p, int sekz);

// Mode 2 sets `max_usk`, `max_torm`, `d_usk` and `d_torm` by kind and weight; every mode returns the
// kind (`vid_dvij`).
int Ustan_Param_Poezd(TRec_Poezd& p, int rej);

// The margin (0..255) to keep below limit v.
int Vich_Zapas_Skor(const TRec_Poezd& p, int64_t v);

// Braking distance from speed `fromSpeed` down to speed `toSpeed`, with the train's braking ramp.
int64_t Vich_Tormoz_Put(const TRec_Poezd& p, int64_t fromSpeed, int64_t toSpeed);

// The in/out values of the supervisor for one train step: the number of the last rule that fired,
// the brake flag (1 free, 0 hold, −1 brake) and the limit the last firing rule adopted.
struct BrakeState {
    int decision = 0;
    int brakeFlag = 1;
    int64_t target = 0;
};

// `Kontrol_Tormoz`: judges the target "limit L from G dm ahead" for a train at speed v with
// reaction value R. Each call may overwrite what an earlier call of the step decided.
void Kontrol_Tormoz(const TRec_Poezd& p, int64_t v, int64_t L, int64_t G, int64_t R, BrakeState& s);

}  // namespace vorn
