#pragma once
// The computations the control law rests on: the look-ahead at the next two signals, a train's
// performance by kind and weight, the speed margin below a limit, the braking distance between two
// speeds, and the braking supervisor that judges one target. Speeds in dm/s, distances in dm.
#include "line_model/model.h"

#include <algorithm>
#include <cstdint>

namespace vorn {

struct World;
class TrackLookup;

// The aspect a train sees ahead of section `sekz`: 0 the next signal is closed, 1 it is open and the
// one after is closed, 2 both are open. Only kinds 1, 2 and 4 look ahead; other kinds see 0.
int Vich_Signal(World& w, const TRec_Poezd& p, int sekz);
// The same within the caller's run of look-ups.
int Vich_Signal(World& w, TrackLookup& t, const TRec_Poezd& p, int sekz);

// Mode 2 sets `max_usk`, `max_torm`, `d_usk` and `d_torm` by kind and weight; every mode returns the
// kind (`vid_dvij`).
int Ustan_Param_Poezd(TRec_Poezd& p, int rej);

// The margin (0..255) to keep below limit v. Inline, as the supervisor below: the control law asks
// them for every target of every train step.
inline int Vich_Zapas_Skor(const TRec_Poezd& p, int64_t v)
{
    if (v <= 10) return 0;
    // x = v / 250 + 0.15 within 0.2..1.0, as a fraction of 500: (2v + 75) / 500.
    const int64_t x500 = std::clamp<int64_t>(2 * v + 75, 100, 500);
    // zapas_skor × x + 0.0001, rounded: the 0.0001 lifts exact halves, the only near-ties there are.
    int64_t m = (int64_t(p.zapas_skor) * x500 + 250) / 500;
    m &= 0xFF;
    if (p.rej >= 3) return 0;
    if (p.rej == 1 && v - m > p.skor_rej1) m = v - p.skor_rej1;
    return static_cast<int>(m);
}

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
inline void Kontrol_Tormoz(const TRec_Poezd& p, int64_t v, int64_t L, int64_t G, int64_t R, BrakeState& s)
{
    const int64_t zt = p.zapas_tek;
    const int64_t n = p.nedoezd;
    const int64_t vz = v + zt;
    if (s.brakeFlag > 0 && L <= vz && vz - L < 15 && G - 10 * (n + 5) < 10 * v) {
        s.decision = 1;
        s.brakeFlag = 0;
        s.target = L;
    }
    if (L < vz) {
        const uint16_t target = static_cast<uint16_t>(L - Vich_Zapas_Skor(p, L));  // a 16-bit difference
        if (Vich_Tormoz_Put(p, v, target) >= G - 10 * n) {
            s.decision = 2;
            s.brakeFlag = -1;
            s.target = L;
        }
    }
    const bool reacts = p.rej < 3 && 10 * R > G;
    if (s.brakeFlag == 1 && reacts && L <= vz) {
        s.decision = 3;
        s.brakeFlag = 0;
        s.target = L;
    }
    if (reacts && L > vz && (L < s.target || s.target == 0) && L - v + zt < 20) {
        s.decision = 4;
        s.brakeFlag = -1;
        s.target = L;
    }
}

}  // namespace vorn
