/*
 * Works out one train's new effort and speed for one simulated second. controlLaw first takes the
 * lowest limit L under the train, then projects the current traction forward to get a speed E, a
 * remaining distance G and a lower limit L2. Later targets are judged from that projected point,
 * and their verdicts gather in one BrakeState, which selects the target speed. effortStep then
 * moves the effort code towards that target, and speedStep applies the new code to the speed, so
 * their order matters. Both steps work in place on the train record.
 */
#include "simulation/trains/control_law.h"

#include "simulation/trains/arith.h"
#include "simulation/trains/braking.h"
#include "simulation/trains/model_access.h"
#include "simulation/trains/train_record.h"

#include <algorithm>
#include <array>

namespace vorn {
namespace {

using trains::speedChangePerSecond;
constexpr int64_t kLongSection = kLongSectionDm;
constexpr int kTailSearchSections = 10;  // the tail lies within ten sections of the head

// The look-ahead of the sections met in one step, so that stages b and c do not walk the same
// signals again.
class SignalsAhead {
public:
    // The look-ahead from the head section is the one the step already took.
    SignalsAhead(World& w, TrackLookup& t, const TRec_Poezd& p, int head) : w_(w), t_(t), p_(p)
    {
        // Seeding the cache with the head section makes sig(head) return the caller's aspect
        // instead of a second lookup.
        sekz_[0] = p.sekz_gol;
        sig_[0] = head;
        n_ = 1;
    }
    int operator()(int s)
    {
        for (int i = 0; i < n_; ++i)
            if (sekz_[i] == s) return sig_[i];
        const int v = Vich_Signal(w_, t_, p_, s);  // the lookup stays current past a box shown on the way
        // Once the 24 entries are used up, further sections are still looked up, just not
        // remembered, so a long walk costs time but gives the same answers.
        if (n_ < int(sekz_.size())) {
            sekz_[n_] = s;
            sig_[n_] = v;
            ++n_;
        }
        return v;
    }

private:
    World& w_;
    TrackLookup& t_;
    const TRec_Poezd& p_;
    std::array<int, 24> sekz_;  // only the first n_ are set
    std::array<int, 24> sig_;
    int n_ = 0;
};

}  // namespace

int64_t reactionValue(int rej, int64_t v)
{
    // 166.6667 is 500 / 3 and a hair: the value is 5.4 v or 1.8 v less at most 0.03, plus 0.001. As
    // 54 v and 18 v are even, the tenths of 5.4 v and 1.8 v are never 5, so the hair and the 0.001
    // change no rounding: the value is 54 v / 10 or 18 v / 10 rounded, for every 16-bit speed.
    if (v < 0 || v > 0xFFFF) {
        // The integer forms below are shown to be exact for 16-bit speeds only, so other values go
        // through the floating-point formula.
        if (rej == 1) return roundHalfEven(double(v) * 900 / 166.6667 + 0.001);
        if (rej == 2) return roundHalfEven(double(v) * 300 / 166.6667 + 0.001);
        return 0;
    }
    if (rej == 1) return (54 * v + 5) / 10;
    if (rej == 2) return (18 * v + 5) / 10;
    return 0;
}

void effortStep(TRec_Poezd& p, int64_t E, int64_t L2)
{
    // The code holds side and magnitude together: 0 is no effort, 1..127 traction, 128 and above
    // braking with magnitude code - 128. When target and speed are equal no branch below applies,
    // and the effort is held.
    int64_t usk = p.usk_sost;
    const bool torm = usk >= 128;
    const int64_t n = torm ? usk - 128 : usk;
    int64_t v = p.skorost;
    const int64_t sz = p.skor_zad;
    const int64_t dU = p.d_usk, dT = p.d_torm;

    // Effort changes on the 8-bit code: a magnitude that falls below 0 changes sides by the excess.
    auto lower = [&](int64_t d) {
        // Crossing zero keeps the excess: traction 3 lowered by 5 gives m = -2 and code 130, which
        // is braking 2; braking 2 lowered by 5 gives traction 3.
        const int64_t m = n - d;
        usk = torm ? (m >= 0 ? 128 + m : -m) : (m >= 0 ? m : 128 - m);
    };
    // The cap of 127 keeps the magnitude from spilling into the other side or past 8 bits.
    auto raise = [&](int64_t d) { usk = (torm ? 128 : 0) + std::min<int64_t>(n + d, 127); };
    // The speed the present braking leaves after its release.
    auto afterBraking = [&] {
        int64_t P = v;
        // Sums the speed lost while the brake is let off in steps of d_torm: from n = 20 with a
        // step of 8 it counts 20, 12 and 4. The minimum step of 1 ends the loop when d_torm is 0.
        for (int64_t H = n; H > 0; H -= std::max<int64_t>(dT, 1)) P -= speedChangePerSecond(H);
        return P;
    };

    if (sz > v && !torm) {
        if (sz > E) {
            if (p.tr_st == 0 && n < 10 * int64_t(p.max_usk)) {
                // A standing train without effort first counts zaderjka down, one per call, and
                // builds up traction only when it reaches 0.
                if (v == 0 && usk == 0 && p.zaderjka > 0)
                    --p.zaderjka;
                else
                    raise(dU);
            }
        } else {
            // Here the traction stops at 0, unlike lower(), which could carry it over into
            // braking.
            usk = std::max<int64_t>(n - dU, 0);
            if (int64_t(p.zapas_tek) + E > L2 && E - sz > 2 && v > 0) --v;
        }
    } else if (sz > v && torm) {
        const int64_t P = afterBraking();
        if (sz >= P)
            lower(dT);
        else if (n < 10 * int64_t(p.max_torm))
            raise(dT);
    } else if (sz < v && torm) {
        int64_t P = std::max<int64_t>(afterBraking(), 0);
        // A release that would end just one unit too fast is settled by taking that unit off now;
        // P then equals sz and the brake is eased, not tightened.
        if (P - sz == 1) {
            --v;
            --P;
        }
        if (sz >= P)
            lower(dT);
        else if (n < 10 * int64_t(p.max_torm))
            raise(dT);
    } else if (sz < v && usk == 0) {
        usk = 128 + std::min<int64_t>(dT, 127);
    } else if (sz < v) {  // traction
        if (sz > E) {
            if (n < 10 * int64_t(p.max_usk)) raise(dU);
        } else {
            lower(dU);
        }
    }
    p.usk_sost = static_cast<uint8_t>(usk);
    p.skorost = saturate16(v);
}

void speedStep(TRec_Poezd& p)
{
    const int64_t usk = p.usk_sost;
    int64_t v = p.skorost;
    const int64_t sz = p.skor_zad;
    if (usk > 128) {
        const int64_t n = usk - 128;
        // A brake strong enough for the remaining speed stops the train and clears the effort:
        // with n = 30, any speed up to 3 becomes 0.
        if (v <= divRoundHalfEven(n, 10)) {
            p.skorost = 0;
            p.usk_sost = 0;
            return;
        }
        v -= (n < 5 && v - sz == 1) ? 1 : speedChangePerSecond(n);
        v = std::max<int64_t>(v, 0);
        // Under a weak brake a speed just at or below the target snaps to it and the effort ends:
        // n = 6, sz = 100 and v = 97 give 100. This avoids hunting around the target; the traction
        // branch mirrors it.
        if (sz >= v && sz - v < 5 && n < 8) {
            v = sz;
            p.usk_sost = 0;
        }
    } else if (usk > 0 && usk < 128) {
        const int64_t n = usk;
        v += (n < 5 && sz - v == 1) ? 1 : speedChangePerSecond(n);
        if (v >= sz && v - sz < 5 && n < 8) {
            v = sz;
            p.usk_sost = 0;
        }
    }
    p.skorost = saturate16(v);
}

ControlLawResult controlLaw(World& w, TRec_Poezd& p, int signal)
{
    ControlLawResult result;
    const int napr = p.napr;
    const int vid = p.vid_dvij;
    const int sectionCount = query::sectionCount(w);
    TrackLookup t(w);

    // 1. The governing limit of the sections under the train.
    int64_t L = 255;
    {
        int s = p.sekz_gol;
        for (int step = 0;; ++step) {
            L = std::min<int64_t>(L, t.speedLimit(s, vid));
            if (s == p.sekz_hv) break;
            // Direction 1 - napr leads from the head back to the tail. Past the search limit s is
            // forced to 0, so a tail that is never met ends as a failure and not as an endless
            // walk.
            s = step < kTailSearchSections ? t.next(s, 1 - napr) : 0;
            if (s == 0) {
                reportNextSectionError(w, p);
                result.failed = true;
                return result;
            }
        }
    }
    L = std::min<int64_t>(L, p.konstr_skor);
    if (signal == 0) {
        int64_t D = p.rasst_gol;
        // In a short head section the distance is extended through the following sections, up to
        // and including the first long one. The section count bounds the walk.
        if (t.length(p.sekz_gol) < kLongSection) {
            int s = p.sekz_gol;
            for (int i = 0; i < sectionCount; ++i) {
                s = t.next(s, napr);
                if (s == 0) break;
                const int64_t d = t.length(s);
                D += d;
                if (d >= kLongSection) break;
            }
        }
        // The cap tightens in steps with the distance left: D = 3000 allows 56, D = 1000 only 14.
        L = std::min<int64_t>(L, D > 4000 ? 167 : D > 1000 ? 56 : 14);
    }

    // 2. The reaction value.
    const int64_t R = reactionValue(p.rej, p.skorost);
    BrakeState ts;
    int64_t L2 = L;

    // 3. The targets.
    SignalsAhead sig(w, t, p, signal);
    int64_t E = p.skorost, D0 = 0, G = p.rasst_gol;
    int sekz = p.sekz_gol;
    bool beyondEnd = false;
    // E is captured by reference, so each check uses the projected speed reached at that moment,
    // and all of them add to the same ts.
    auto check = [&](int64_t lim, int64_t dist) { Kontrol_Tormoz(p, E, lim, dist, R, ts); };

    // a. The projection of the traction.
    if (p.usk_sost >= 1 && p.usk_sost <= 127) {
        // D0 adds up the distance run during the projection, one second's travel per pass; it
        // stays 0 without traction.
        D0 = p.skorost;
        // Each pass is one second of traction being let off by d_usk; again the minimum step of 1
        // guarantees an end.
        for (int64_t H = p.usk_sost; H > 0 && !beyondEnd; H -= std::max<int64_t>(p.d_usk, 1)) {
            G -= E;
            D0 += E;
            // As many sections as the projected distance needs (a short section is passed whole).
            for (int i = 0; G < 0 && i < sectionCount; ++i) {
                const int next = t.next(sekz, napr);
                if (next == 0) {
                    // With no section beyond, a stop is demanded almost at once, and beyondEnd
                    // skips stages b and c, which would start from a place that does not exist.
                    check(0, 10);
                    beyondEnd = true;
                    break;
                }
                sekz = next;
                const int64_t d = t.length(sekz);
                G += d;
                if (sig(sekz) == 0) {
                    const int64_t cap = d >= kLongSection ? (G > 4000 ? 167 : G > 1000 ? 56 : G > 250 ? 14 : 0) : 167;
                    L2 = std::min(L2, cap);
                    check(L2, G);
                }
            }
            if (beyondEnd) break;
            L2 = std::min<int64_t>(L2, t.speedLimit(sekz, vid));
            check(L2, G);
            E += speedChangePerSecond(H);
        }
    }

    if (!beyondEnd) {
        // b. The signals ahead.
        {
            int s = sekz;
            int64_t g = G, prevL = L, prevG = G;
            for (int i = 0; i <= sectionCount; ++i) {
                // Short sections only add their length to g; no target is set for them.
                if (t.length(s) >= kLongSection) {
                    const int a = sig(s);
                    int64_t lim = 0, dist = g;
                    if (a == 0) {
                        // Before a closed signal the target is the next lower speed step, placed
                        // where that step begins: g = 5200 gives 56 at distance 1200, and g = 700
                        // gives 0 at 700.
                        if (g > 4000) {
                            lim = 56;
                            dist = g - 4000;
                        } else if (g > 1000) {
                            lim = 14;
                            dist = g - 1000;
                        }
                    } else if (a == 1) {
                        lim = 167;
                    } else {
                        // Other aspects repeat the previous target, which for the first long
                        // section is L at distance G.
                        lim = prevL;
                        dist = prevG;
                    }
                    check(lim, dist);
                    prevL = lim;
                    prevG = dist;
                    if (a == 0) break;
                }
                if (g > 20000) break;
                const int next = t.next(s, napr);
                if (next == 0) {
                    check(0, g);
                    break;
                }
                s = next;
                g += t.length(s);
            }
        }
        // c. The limits ahead.
        {
            int s = sekz;
            int64_t g = G;
            for (int i = 0; i < sectionCount; ++i) {
                if (t.length(s) >= kLongSection && sig(s) == 0) break;
                if (g >= 20000) break;
                const int next = t.next(s, napr);
                if (next == 0) break;
                // g is measured before the next section's length is added, so the limit applies
                // from that section's entry.
                check(t.speedLimit(next, vid), g);
                g += t.length(next);
                s = next;
            }
        }
    }
    // d. The stop.
    if (p.do_ost > 0) check(0, int64_t(p.do_ost) - D0);

    // 4. The decision.
    bool exists = false;
    int64_t X = 0;
    int code = 0;
    // The cases below run in order and a later match replaces an earlier one. If none matches,
    // code stays 0 and the train keeps its previous target speed and margin.
    if (ts.brakeFlag == -1) {
        code = 1;
        exists = true;
        X = ts.target;
    } else if (ts.brakeFlag == 1 && ts.target == 0 && p.usk_sost > 128 && p.skorost < 10) {
        // Codes 5 and 6 write a zero target directly and leave exists false, so no margin is
        // computed for them.
        code = 5;
        p.skor_zad = 0;
        p.zapas_tek = 0;
    } else if (ts.brakeFlag == 1 && signal == 0 && p.skorost == 0) {
        code = 6;
        p.skor_zad = 0;
        p.zapas_tek = 0;
    } else if (ts.brakeFlag == 1) {
        code = 2;
        exists = true;
        X = L;
    }
    if (p.skorost > 15 && ts.brakeFlag >= 0 && L2 < L) {
        code = 3;
        exists = true;
        X = L2;
    }
    if (p.rej < 3 && ts.brakeFlag == 0 && ts.target > 0 && p.rasst_gol > 5000) {
        code = 4;
        exists = true;
        X = L;
    }
    if (exists) {
        const int zapas = Vich_Zapas_Skor(p, X);
        p.zapas_tek = static_cast<uint16_t>(zapas);
        // Target and margin together make up X: X = 167 with a margin of 8 gives a target of 159.
        p.skor_zad = static_cast<uint16_t>(X - zapas);
    }

    // 5 and 6. The effort and the speed.
    effortStep(p, E, L2);
    speedStep(p);

    result.L = L;
    result.decision = code;
    return result;
}

}  // namespace vorn
