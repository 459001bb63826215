#include "simulation/trains/braking.h"

#include "simulation/trains/arith.h"
#include "simulation/trains/model_access.h"

#include <algorithm>

namespace vorn {
namespace {

constexpr int64_t kLongSection = kLongSectionDm;

// Walks from `s` (included) in direction `napr` to the first long section; 0 when the line ends.
// Bounded by the number of sections, so a loop in the topology cannot hang the step. This and the
// next are inlined into the look-ahead, which calls each twice, many times a step.
[[gnu::always_inline]] inline int firstLongSection(TrackLookup& t, int limit, int s, int napr)
{
    for (int i = 0; s != 0 && i <= limit; ++i) {
        if (t.length(s) >= kLongSection) return s;
        s = t.next(s, napr);
    }
    return 0;
}

// The signal at the end of long section s, for a train of direction napr.
[[gnu::always_inline]] inline bool longSectionSignalOpen(World& w, TrackLookup& t, int s, int napr)
{
    if (t.signalLamp(s, napr) != 0) return Svetofor_Otkrit(t, s, napr);
    const int next = t.next(s, napr);
    return next != 0 && query::sectionState(w, next) == 0;
}

}  // namespace

int Vich_Signal(World& w, const TRec_Poezd& p, int sekz)
{
    if (p.vid_dvij != 1 && p.vid_dvij != 2 && p.vid_dvij != 4) return 0;
    TrackLookup t(w);
    return Vich_Signal(w, t, p, sekz);
}

int Vich_Signal(World& w, TrackLookup& t, const TRec_Poezd& p, int sekz)
{
    if (p.vid_dvij != 1 && p.vid_dvij != 2 && p.vid_dvij != 4) return 0;
    const int napr = p.napr;
    const int limit = query::sectionCount(w);
    const int first = firstLongSection(t, limit, sekz, napr);
    if (first == 0 || !longSectionSignalOpen(w, t, first, napr)) return 0;
    const int after = t.next(first, napr);
    if (after == 0) return 1;
    const int second = firstLongSection(t, limit, after, napr);
    if (second == 0) return 1;
    return longSectionSignalOpen(w, t, second, napr) ? 2 : 1;
}

int Ustan_Param_Poezd(TRec_Poezd& p, int rej)
{
    if (rej != 2) return p.vid_dvij;
    const int ves = p.ves;
    switch (p.vid_dvij) {
    case 1:
        p.max_usk = static_cast<uint8_t>(ves < 16 ? 3 + trains::R(2) : ves <= 30 ? 2 + trains::R(2) : ves <= 40 ? 2 : 1);
        p.max_torm = 2;
        p.d_usk = ves < 21 ? 2 : 1;
        p.d_torm = 2;
        break;
    case 2:
        p.max_usk = static_cast<uint8_t>(ves < 8 ? 3 + trains::R(2) : ves <= 15 ? 2 + trains::R(2) : ves <= 20 ? 2 : 1);
        p.max_torm = 2;
        p.d_usk = ves < 11 ? 2 : 1;
        p.d_torm = 2;
        break;
    case 4:
        p.max_usk = static_cast<uint8_t>(3 + trains::R(2));
        p.max_torm = 2;
        p.d_usk = 2;
        p.d_torm = 2;
        break;
    default: break;
    }
    return p.vid_dvij;
}

namespace {

// The brake's ramp for one pair of ramp step and limit: the seconds it lasts (k below kMax), the speed
// taken off before its last second and after it, and the sum of what it has taken off before each of
// its seconds. Kept for the pair asked last, which is nearly always the one asked before.
struct BrakeRamp {
    int64_t dt = -1, kMax = -1;
    int64_t seconds = 0, dropBeforeLast = 0, drop = 0, dropsBefore = 0;
};
const BrakeRamp& brakeRamp(int64_t dt, int64_t kMax)
{
    thread_local BrakeRamp r;
    if (r.dt != dt || r.kMax != kMax) {
        r = BrakeRamp{dt, kMax};
        for (int64_t k = dt; k < kMax; k += dt) {
            r.dropsBefore += r.drop;
            r.dropBeforeLast = r.drop;
            r.drop += (k + 5) / 10;
            ++r.seconds;
        }
    }
    return r;
}

}  // namespace

int64_t Vich_Tormoz_Put(const TRec_Poezd& p, int64_t fromSpeed, int64_t toSpeed)
{
    if (fromSpeed <= toSpeed) return 0;
    // A ramp step of 0 counts as 1, and a magnitude that can no longer grow yet still slows nothing
    // slows by 1, so the sums always end.
    const int64_t dt = std::max<int64_t>(p.d_torm, 1);
    const int64_t kMax = 10 * int64_t(p.max_torm);
    int64_t k = dt;
    auto step = [&] {
        const int64_t s = trains::speedChangePerSecond(k);
        return (s == 0 && k >= kMax) ? int64_t(1) : s;
    };
    // Second by second while the brake ramps (k below kMax: each second slows by k / 10 rounded, and
    // k grows by dt); once it holds, the speed falls by the same step every second and the rest of
    // the sum is an arithmetic series.
    int64_t sum = 0;
    const BrakeRamp& ramp = brakeRamp(dt, kMax);
    if (toSpeed <= 0) {
        int64_t v = fromSpeed;
        if (fromSpeed - ramp.dropBeforeLast > 0) {
            // Above 0 for the whole ramp: its seconds sum at once.
            sum = ramp.seconds * fromSpeed - ramp.dropsBefore;
            v = fromSpeed - ramp.drop;
            k = dt * (ramp.seconds + 1);
        }
        for (; v > 0 && k < kMax; k += dt) {
            sum += v;
            v -= (k + 5) / 10;
        }
        if (v > 0) {
            // v, v − s, ... while above 0: n terms.
            const int64_t s = step(), n = (v + s - 1) / s;
            sum += n * v - s * (n * (n - 1) / 2);
        }
        return sum;
    }
    const int64_t mid = (fromSpeed + toSpeed + 1) / 2;  // a − (a − b) / 2 + 0.01, rounded
    // hi falls and lo rises by the same step every second, so hi + lo stays fromSpeed + toSpeed.
    const int64_t both = fromSpeed + toSpeed;
    int64_t hi = fromSpeed;
    if (fromSpeed - ramp.dropBeforeLast > mid) {
        // Above mid for the whole ramp: each of its seconds adds both ends.
        sum = ramp.seconds * both;
        hi = fromSpeed - ramp.drop;
        k = dt * (ramp.seconds + 1);
    }
    for (; hi >= mid && k < kMax; k += dt) {
        sum += hi == mid ? mid : both;
        hi -= (k + 5) / 10;
    }
    if (hi >= mid) {
        // hi falls to mid by s a second; a last hi equal to mid counts once.
        const int64_t s = step(), n = (hi - mid) / s + 1;
        sum += n * both;
        if ((hi - mid) % s == 0) sum += mid - both;
    }
    return sum;
}

}  // namespace vorn
