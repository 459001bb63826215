// The look-ahead, the performance table, the speed margin, the braking distance and the braking
// supervisor, with values worked by hand; the braking distance also against its second-by-second sum.
#include "simulation/trains/braking.h"

#include "simulation/trains/arith.h"
#include "simulation/trains/train_fixture.h"

#include <algorithm>

namespace vorn::test {
namespace {

TRec_Poezd brakingTrain(int d_torm = 2, int max_torm = 2)
{
    TRec_Poezd p;
    p.d_torm = static_cast<uint8_t>(d_torm);
    p.max_torm = static_cast<uint8_t>(max_torm);
    p.zapas_skor = 10;
    p.rej = 2;
    return p;
}

// Braking magnitude 2, 4, ... 20 (then held): the speed falls by 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, ...
TEST(VichTormozPut, HandWorkedRampsDownToZeroAndBetweenSpeeds)
{
    const TRec_Poezd p = brakingTrain();
    // 20 → 0: 20+20+20+19+18+17+16+15+13+11+9+7+5+3+1.
    EXPECT_EQ(Vich_Tormoz_Put(p, 20, 0), 194);
    // 60 → 40 from both ends: ten seconds of hi + lo = 100 until hi falls below the middle 50.
    EXPECT_EQ(Vich_Tormoz_Put(p, 60, 40), 1000);
    // 20 → 10: seven seconds of 30, then hi meets the middle 15 and counts once.
    EXPECT_EQ(Vich_Tormoz_Put(p, 20, 10), 225);
    EXPECT_EQ(Vich_Tormoz_Put(p, 50, 50), 0);
    EXPECT_EQ(Vich_Tormoz_Put(p, 40, 50), 0);
}

TEST(VichTormozPut, EndsWhenTheBrakeCannotRamp)
{
    // A step of 0 counts as 1, and a magnitude held below 5 still slows the train.
    EXPECT_GT(Vich_Tormoz_Put(brakingTrain(0, 2), 30, 0), 0);
    EXPECT_GT(Vich_Tormoz_Put(brakingTrain(0, 0), 30, 10), 0);
    EXPECT_EQ(Vich_Tormoz_Put(brakingTrain(1, 0), 3, 0), 3 + 2 + 1);
}

// The braking distance summed second by second to the end, as the ramp and the held brake give it.
int64_t brakingDistanceSecondBySecond(const TRec_Poezd& p, int64_t fromSpeed, int64_t toSpeed)
{
    if (fromSpeed <= toSpeed) return 0;
    const int64_t dt = std::max<int64_t>(p.d_torm, 1), kMax = 10 * int64_t(p.max_torm);
    int64_t k = dt, sum = 0;
    const auto step = [&] {
        const int64_t s = trains::speedChangePerSecond(k);
        if (k < kMax) k += dt;
        return s;
    };
    if (toSpeed <= 0) {
        for (int64_t v = fromSpeed; v > 0;) {
            sum += v;
            const bool held = k >= kMax;
            const int64_t s = step();
            v -= s == 0 && held ? 1 : s;
        }
        return sum;
    }
    const int64_t mid = (fromSpeed + toSpeed + 1) / 2;
    for (int64_t hi = fromSpeed, lo = toSpeed; hi >= mid;) {
        sum += hi == mid ? mid : hi + lo;
        const bool held = k >= kMax;
        int64_t s = step();
        if (s == 0 && held) s = 1;
        hi -= s;
        lo += s;
    }
    return sum;
}

TEST(VichTormozPut, EverySpeedPairIsTheSecondBySecondSum)
{
    // Ramps that hold at once, soon or late, steps that round to 0 and to 2, both ends of the sum.
    int compared = 0;
    for (int dt = 0; dt <= 4; ++dt)
        for (int maxTorm = 0; maxTorm <= 3; ++maxTorm) {
            const TRec_Poezd p = brakingTrain(dt, maxTorm);
            for (int64_t from = 0; from <= 320; ++from)
                for (int64_t to = -2; to <= from + 1; to += 3) {
                    ASSERT_EQ(Vich_Tormoz_Put(p, from, to), brakingDistanceSecondBySecond(p, from, to))
                        << "d_torm " << dt << ", max_torm " << maxTorm << ", " << from << " to " << to;
                    ++compared;
                }
        }
    EXPECT_GT(compared, 300000);
    // Long ramps, and the trains taken in turn, so that no ramp is answered for another train's.
    std::vector<TRec_Poezd> trains;
    for (int dt : {1, 2, 3, 7})
        for (int maxTorm : {2, 9, 25}) trains.push_back(brakingTrain(dt, maxTorm));
    for (int64_t from = 0; from <= 400; from += 3)
        for (int64_t to : {int64_t(-1), int64_t(0), from / 3, from - 1})
            for (const TRec_Poezd& p : trains)
                ASSERT_EQ(Vich_Tormoz_Put(p, from, to), brakingDistanceSecondBySecond(p, from, to))
                    << "d_torm " << int(p.d_torm) << ", max_torm " << int(p.max_torm) << ", " << from << " to " << to;
}

TEST(VichZapasSkor, MarginBelowALimit)
{
    TRec_Poezd p = brakingTrain();
    struct Case {
        int zapas, rej, rej1, v, m;
    } cases[] = {
        {10, 2, 0, 10, 0},     // 10 dm/s or less: none
        {10, 2, 0, 11, 2},     // x at its floor 0.2
        {22, 2, 0, 11, 4},     // 4.4
        {10, 2, 0, 56, 4},     // x = 0.374: 3.74
        {10, 2, 0, 100, 6},    // x = 0.55: 5.5 lifted to 6
        {10, 2, 0, 222, 10},   // x capped at 1
        {22, 2, 0, 14, 5},     // 4.532
        {10, 3, 0, 100, 0},    // mode 3 keeps none
        {10, 1, 50, 100, 50},  // mode 1: the target 100 − 50 stays at the cap 50
        {10, 1, 95, 100, 6},   // mode 1 below its cap
    };
    for (const Case& c : cases) {
        p.zapas_skor = static_cast<uint8_t>(c.zapas);
        p.rej = static_cast<uint8_t>(c.rej);
        p.skor_rej1 = static_cast<uint8_t>(c.rej1);
        EXPECT_EQ(Vich_Zapas_Skor(p, c.v), c.m) << "zapas " << c.zapas << " rej " << c.rej << " v " << c.v;
    }
}

TEST(UstanParamPoezd, PerformanceAtTheBoundaryWeights)
{
    struct Case {
        int vid, ves, draw, max_usk, d_usk;
    } cases[] = {
        {1, 15, 1, 4, 2}, {1, 16, 0, 2, 2}, {1, 20, 1, 3, 2}, {1, 21, 0, 2, 1}, {1, 30, 1, 3, 1},
        {1, 31, 0, 2, 1}, {1, 40, 0, 2, 1}, {1, 41, 0, 1, 1}, {2, 7, 1, 4, 2},  {2, 8, 0, 2, 2},
        {2, 10, 1, 3, 2}, {2, 11, 0, 2, 1}, {2, 15, 1, 3, 1}, {2, 16, 0, 2, 1}, {2, 20, 0, 2, 1},
        {2, 21, 0, 1, 1}, {4, 0, 1, 4, 2},
    };
    for (const Case& c : cases) {
        ScriptedDraws r;
        r({c.draw});
        TRec_Poezd p;
        p.vid_dvij = static_cast<uint8_t>(c.vid);
        p.ves = static_cast<uint8_t>(c.ves);
        EXPECT_EQ(Ustan_Param_Poezd(p, 2), c.vid);
        EXPECT_EQ(p.max_usk, c.max_usk) << "kind " << c.vid << " weight " << c.ves;
        EXPECT_EQ(p.d_usk, c.d_usk) << "kind " << c.vid << " weight " << c.ves;
        EXPECT_EQ(p.max_torm, 2);
        EXPECT_EQ(p.d_torm, 2);
    }
    // Shunting keeps what it has; modes other than 2 only answer the kind.
    TRec_Poezd m;
    m.vid_dvij = 3;
    m.max_usk = 7;
    EXPECT_EQ(Ustan_Param_Poezd(m, 2), 3);
    EXPECT_EQ(m.max_usk, 7);
    TRec_Poezd g;
    g.vid_dvij = 1;
    EXPECT_EQ(Ustan_Param_Poezd(g, 1), 1);
    EXPECT_EQ(g.max_usk, 0);
}

// The supervisor for a train at 100 dm/s with margin 5 in force and stop-short margin 10 m.
class KontrolTormoz : public ::testing::Test {
protected:
    KontrolTormoz()
    {
        p = brakingTrain();
        p.zapas_tek = 5;
        p.nedoezd = 10;
    }
    BrakeState check(int64_t L, int64_t G, int64_t R, BrakeState s = {})
    {
        Kontrol_Tormoz(p, 100, L, G, R, s);
        return s;
    }
    TRec_Poezd p;
};

TEST_F(KontrolTormoz, EachRuleFiresAndIsBlocked)
{
    struct Case {
        const char* what;
        int64_t L, G, R;
        int decision, brakeFlag;
        int64_t target;
    } cases[] = {
        // Rule 1: L = v + zt, inside 10 v + 10 (n + 5) of it.
        {"hold near the target", 105, 1000, 0, 1, 0, 105},
        {"hold: too far", 105, 1200, 0, 0, 1, 0},
        {"hold: limit too far below", 90, 1000000, 0, 0, 1, 0},
        // Rule 2: braking to 60 less its margin needs more than the 100 dm there are.
        {"brake", 60, 200, 0, 2, -1, 60},
        {"brake: room enough", 60, 100000, 0, 0, 1, 0},
        // Rule 3: within the reaction distance 10 R.
        {"hold within the reaction", 105, 1200, 180, 3, 0, 105},
        {"hold within the reaction: beyond it", 105, 1900, 180, 0, 1, 0},
        // Rule 4: a limit just above v + zt within the reaction distance: L − v + zt < 20.
        {"cap", 114, 1000, 180, 4, -1, 114},
        {"cap: L − v + zt is 21", 116, 1000, 180, 0, 1, 0},
        {"cap: beyond the reaction", 114, 1900, 180, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const BrakeState s = check(c.L, c.G, c.R);
        EXPECT_EQ(s.decision, c.decision) << c.what;
        EXPECT_EQ(s.brakeFlag, c.brakeFlag) << c.what;
        EXPECT_EQ(s.target, c.target) << c.what;
    }
}

TEST_F(KontrolTormoz, LaterCallsOverwriteOnlyAsTheRulesAllow)
{
    // Once a rule has fired, the hold rules no longer fire.
    BrakeState s = check(105, 1000, 0);
    ASSERT_EQ(s.decision, 1);
    s = check(105, 1200, 180, s);
    EXPECT_EQ(s.decision, 1);
    // The brake rule replaces a hold.
    s = check(60, 200, 0, s);
    EXPECT_EQ(s.decision, 2);
    EXPECT_EQ(s.brakeFlag, -1);
    // The cap replaces only with a lower limit than the present target.
    BrakeState t;
    t.brakeFlag = 0;
    t.target = 110;
    t = check(112, 1000, 180, t);
    EXPECT_EQ(t.target, 110);
    t = check(108, 1000, 180, t);
    EXPECT_EQ(t.target, 108);
    EXPECT_EQ(t.decision, 4);
    // Mode 3 drops both reaction rules.
    p.rej = 3;
    EXPECT_EQ(check(105, 1200, 180).decision, 0);
    EXPECT_EQ(check(114, 1000, 180).decision, 0);
}

class VichSignal : public TrainTest {
protected:
    void SetUp() override { load(straightLine()); }
    int signal(int vid, int napr, int s)
    {
        TRec_Poezd p;
        p.vid_dvij = static_cast<uint8_t>(vid);
        p.napr = static_cast<uint8_t>(napr);
        return Vich_Signal(w, p, s);
    }
};

TEST_F(VichSignal, LookAheadCases)
{
    EXPECT_EQ(signal(1, 1, 1), 0);  // signal 21 closed
    lamp(21, 3);
    EXPECT_EQ(signal(1, 1, 1), 1);  // open, 23 closed
    lamp(23, 3);
    EXPECT_EQ(signal(1, 1, 1), 2);
    EXPECT_EQ(signal(2, 1, 1), 2);
    EXPECT_EQ(signal(4, 1, 2), 1);  // from the throat: 23 open, 24 closed
    EXPECT_EQ(signal(3, 1, 1), 0);  // shunting never looks ahead
    // A long section without a lamp is open while the section after it is free.
    lamp(24, 3);
    EXPECT_EQ(signal(1, 1, 4), 2);
    sekz(6).sost = 1;
    EXPECT_EQ(signal(1, 1, 4), 1);
    sekz(6).sost = 2;
    EXPECT_EQ(signal(1, 1, 5), 0);
    sekz(6).sost = 0;
    lamp(29, 3);
    EXPECT_EQ(signal(1, 1, 5), 2);  // over the short sections 6, 7, 8 to signal 29
    // At the end of the line: the last long section has no section after it.
    EXPECT_EQ(signal(1, 1, 14), 0);
    EXPECT_EQ(signal(1, 1, 13), 1);
    // Direction 0 reads the other lamps; a green lamp whose way does not lead back is not open.
    lamp(44, 3);
    lamp(43, 3);
    EXPECT_EQ(signal(1, 0, 4), 2);
    EXPECT_EQ(signal(1, 0, 2), 0);  // section 1 ends the line in direction 0
}

}  // namespace
}  // namespace vorn::test
