// The control law: the governing limit, the decisions, and the effort and speed steps with the 8-bit
// wrap of the effort code.
#include "simulation/trains/control_law.h"

#include "platform/arith.h"
#include "simulation/trains/braking.h"
#include "simulation/trains/train_fixture.h"

namespace vorn::test {
namespace {

TRec_Poezd trainWith(int skorost, int skor_zad, int usk)
{
    TRec_Poezd p;
    p.vid_dvij = 1;
    p.skorost = static_cast<uint16_t>(skorost);
    p.skor_zad = static_cast<uint16_t>(skor_zad);
    p.usk_sost = static_cast<uint8_t>(usk);
    p.max_usk = 3;
    p.max_torm = 2;
    p.d_usk = 2;
    p.d_torm = 2;
    p.zapas_tek = 5;
    p.rej = 2;
    return p;
}

TEST(EffortStep, EffortStepTable)
{
    struct Case {
        const char* what;
        int v, sz, usk, E, L2, tr_st, zaderjka;
        int usk_after, v_after, zaderjka_after;
    } cases[] = {
        {"traction rises", 50, 60, 0, 50, 222, 0, 0, 2, 50, 0},
        {"no traction during a required stand", 0, 60, 0, 0, 222, 30, 0, 0, 0, 0},
        {"a standing train first counts its start delay", 0, 60, 0, 0, 222, 0, 3, 0, 0, 2},
        {"traction held at 10 × max_usk", 50, 80, 30, 70, 222, 0, 0, 30, 50, 0},
        {"traction eased when the projection reaches the target", 50, 55, 6, 60, 222, 0, 0, 4, 50, 0},
        {"... and the speed trimmed near the projected limit", 50, 55, 6, 60, 60, 0, 0, 4, 49, 0},
        {"eased traction stops at 0", 50, 51, 1, 52, 222, 0, 0, 0, 50, 0},
        {"braking eased below the target", 50, 52, 134, 50, 222, 0, 0, 132, 50, 0},
        {"braking of 0 eased turns into traction of 2", 50, 52, 128, 50, 222, 0, 0, 2, 50, 0},
        {"braking of 1 eased turns into traction of 1", 50, 52, 129, 50, 222, 0, 0, 1, 50, 0},
        {"braking released one above the target", 50, 48, 134, 50, 222, 0, 0, 132, 49, 0},
        {"braking raised", 50, 40, 134, 50, 222, 0, 0, 136, 50, 0},
        {"braking held at 10 × max_torm", 50, 10, 148, 50, 222, 0, 0, 148, 50, 0},
        {"coasting above the target starts braking", 50, 40, 0, 50, 222, 0, 0, 130, 50, 0},
        {"traction above the target eased", 50, 40, 6, 52, 222, 0, 0, 4, 50, 0},
        {"traction of 1 eased turns into braking of 1", 50, 40, 1, 51, 222, 0, 0, 129, 50, 0},
        {"on target nothing changes", 50, 50, 6, 52, 222, 0, 0, 6, 50, 0},
    };
    for (const Case& c : cases) {
        TRec_Poezd p = trainWith(c.v, c.sz, c.usk);
        p.tr_st = static_cast<uint16_t>(c.tr_st);
        p.zaderjka = static_cast<uint8_t>(c.zaderjka);
        effortStep(p, c.E, c.L2);
        EXPECT_EQ(p.usk_sost, c.usk_after) << c.what;
        EXPECT_EQ(p.skorost, c.v_after) << c.what;
        EXPECT_EQ(p.zaderjka, c.zaderjka_after) << c.what;
    }
}

// The reaction value in integers against its formula in floating point, for every speed a record
// can hold.
TEST(ReactionValue, EverySpeedAsTheFormulaGivesIt)
{
    for (int rej = 0; rej <= 4; ++rej)
        for (int64_t v = 0; v <= 0xFFFF; ++v) {
            const int64_t want = rej == 1   ? roundHalfEven(double(v) * 900 / 166.6667 + 0.001)
                                 : rej == 2 ? roundHalfEven(double(v) * 300 / 166.6667 + 0.001)
                                            : 0;
            ASSERT_EQ(reactionValue(rej, v), want) << "mode " << rej << ", speed " << v;
        }
}

TEST(SpeedStep, SpeedStepTable)
{
    struct Case {
        const char* what;
        int v, sz, usk;
        int v_after, usk_after;
    } cases[] = {
        {"traction 3 one below the target reaches it and ends", 50, 51, 3, 51, 0},
        {"traction 12 adds 1", 50, 100, 12, 51, 12},
        {"traction 25 adds 3", 50, 100, 25, 53, 25},
        {"traction 4 adds nothing", 50, 53, 4, 50, 4},
        {"traction 7 overshooting by 1 snaps back to the target", 50, 50, 7, 50, 0},
        {"traction 10 overshooting: too strong to snap", 50, 50, 10, 51, 10},
        {"braking 15 at 2 stops", 2, 0, 143, 0, 0},
        {"braking 15 at 3 takes 2", 3, 0, 143, 1, 143},
        {"braking 25 at 3 takes 3", 3, 0, 153, 0, 153},
        {"braking 4 one above the target reaches it and ends", 50, 49, 132, 49, 0},
        {"braking 7 undershooting by 1 snaps back to the target", 50, 50, 135, 50, 0},
        {"braking 6 far above the target goes on", 50, 47, 134, 49, 134},
        {"braking of magnitude 0 changes nothing", 50, 40, 128, 50, 128},
        {"coasting changes nothing", 50, 40, 0, 50, 0},
    };
    for (const Case& c : cases) {
        TRec_Poezd p = trainWith(c.v, c.sz, c.usk);
        speedStep(p);
        EXPECT_EQ(p.skorost, c.v_after) << c.what;
        EXPECT_EQ(p.usk_sost, c.usk_after) << c.what;
    }
}

class ControlLaw : public TrainTest {
protected:
    void SetUp() override { load(straightLine()); }
};

TEST_F(ControlLaw, GoverningLimitBeforeAClosedSignal)
{
    struct Case {
        int head, distance, L;
    } cases[] = {
        {3, 5000, 167}, {3, 3000, 56}, {3, 1001, 56}, {3, 1000, 14}, {3, 500, 14},
        {2, 500, 167},  // from the throat: 500 dm + the 12000 dm block section to signal 23
    };
    for (const Case& c : cases) {
        w.model.Poezd.clear();
        TRec_Poezd& p = poezd(1, 1, c.head, c.distance, c.head, c.distance + 300, 300);
        ASSERT_EQ(Vich_Signal(w, p, p.sekz_gol), 0);
        EXPECT_EQ(controlLaw(w, p, 0).L, c.L) << c.head << " " << c.distance;
    }
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

TEST_F(ControlLaw, GoverningLimitOfTheSectionsUnderTheTrain)
{
    for (int s : {21, 23, 24, 29, 31}) lamp(s, 3);
    // Head on 11, its body over the 40 km/h section 10 and its tail on 9.
    TRec_Poezd& p = poezd(1, 1, 11, 14000, 9, 200, 2000, 100);
    EXPECT_EQ(controlLaw(w, p, Vich_Signal(w, p, 11)).L, 111);
    // Clear of it: the train's own maximum.
    w.model.Poezd.clear();
    TRec_Poezd& q = poezd(1, 1, 4, 6000, 4, 9000, 3000, 100);
    q.konstr_skor = 167;
    EXPECT_EQ(controlLaw(w, q, Vich_Signal(w, q, 4)).L, 167);
}

TEST_F(ControlLaw, BrokenTrainChainIsReported)
{
    TRec_Poezd& p = poezd(1, 1, 4, 6000, 4, 9000, 3000, 100);
    p.sekz_hv = 12;  // not behind the head
    w.clock.Timer1 = true;
    const ControlLawResult z = controlLaw(w, p, 0);
    EXPECT_TRUE(z.failed);
    EXPECT_FALSE(w.clock.Timer1);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Error: Ошибка при вычислении следующей секции (поезд №2001, "
                                                    "секция - 0004h)"});
}

TEST_F(ControlLaw, StandingTrainsDecisions)
{
    for (int s : {21, 23, 24}) lamp(s, 3);
    TRec_Poezd& p = poezd(1, 1, 1, 5000, 1, 8000, 3000, 0);
    p.zaderjka = 2;
    // A required stand: a target, yet no traction.
    p.tr_st = 600;
    controlLaw(w, p, Vich_Signal(w, p, 1));
    EXPECT_GT(p.skor_zad, 0);
    EXPECT_EQ(p.usk_sost, 0);
    EXPECT_EQ(p.zaderjka, 2);
    // The stand over: the start delay runs out first, then traction begins.
    p.tr_st = 0;
    for (int s = 0; s < 2; ++s) controlLaw(w, p, Vich_Signal(w, p, 1));
    EXPECT_EQ(p.zaderjka, 0);
    EXPECT_EQ(p.usk_sost, 0);
    controlLaw(w, p, Vich_Signal(w, p, 1));
    EXPECT_EQ(p.usk_sost, 2);
    // Before a closed signal a standing train is given no target (decision 6).
    lamp(21, 1);
    TRec_Poezd& q = poezd(1, 1, 1, 5000, 1, 8000, 3000, 0);
    q.skor_zad = 50;
    EXPECT_EQ(controlLaw(w, q, Vich_Signal(w, q, 1)).decision, 6);
    EXPECT_EQ(q.skor_zad, 0);
}

// The decision worked by hand for one train step on the straight line (sections of 1000 m and more are
// 1, 3, 4, 5, 9, 11, 13, 14; section 10 is limited to 40 km/h = 111 dm/s; margins: 10 below 222,
// 8 below 167, 6 below 111, 4 below 56).
TEST_F(ControlLaw, DecisionsOfHandWorkedSteps)
{
    struct Case {
        const char* what;
        std::vector<int> green, red;  // signal lamps
        int head, rg, v, usk, rej, zt;
        int decision, skor_zad, zapas, L;
    };
    const Case cases[] = {
        // Head on 3 before its closed signal, 4500 dm: L = 167; the signals stage tests 56 at 500 dm,
        // which needs braking (100 -> 52 takes 2584 dm): decision 1, target 56 - 4.
        {"closed signal: brake for 56", {}, {23}, 3, 4500, 100, 0, 2, 0, 1, 52, 4, 167},
        // Traction 2 projects one second: 30 - 40 < 0 puts the projection on section 10 (990 dm), whose
        // limit 111 becomes L2 < L = 222: decision 3, target 111 - 6.
        {"projected into a lower limit", {29, 31}, {}, 9, 30, 40, 2, 2, 0, 3, 105, 6, 222},
        // The projection enters short section 2, whose look-ahead is 0 (signal 23 closed): L2 is capped
        // at 167: decision 3, target 167 - 8. The head's own signal 21 is open, so L stays 222.
        {"projected before a closed signal", {21}, {23}, 1, 50, 100, 2, 2, 0, 3, 159, 8, 222},
        {"... which is open", {21, 23, 24}, {}, 1, 50, 100, 2, 2, 0, 2, 212, 10, 222},
        // Mode 1 reacts within 10 × 540 dm: the limit 111 of section 10 at 5200 dm holds the train (it
        // runs at 100 with margin 11, rule 3), and with the head 5200 dm from its section's end the
        // line's limit is taken: decision 4, target 222 - 10.
        {"held far from the limit", {29, 31}, {}, 9, 5200, 100, 0, 1, 11, 4, 212, 10, 222},
        // The same hold 4900 dm before: decision 0 leaves target and margin as they were (77, 11).
        {"held nearer: nothing changes", {29, 31}, {}, 9, 4900, 100, 0, 1, 11, 0, 77, 11, 222},
        // Nothing to brake for, braking and below 10 dm/s: decision 5 stops the target.
        {"slow braking train", {21, 23, 24}, {}, 1, 14000, 5, 130, 2, 0, 5, 0, 0, 222},
        {"... at 12 dm/s", {21, 23, 24}, {}, 1, 14000, 12, 130, 2, 0, 2, 212, 10, 222},
    };
    for (const Case& c : cases) {
        for (int l : {21, 23, 24, 29, 31}) lamp(l, 1);
        for (int l : c.green) lamp(l, 3);
        for (int l : c.red) lamp(l, 1);
        w.model.Poezd.clear();
        for (TRec_Sekzii& z : w.model.Sekzii.items()) z = TRec_Sekzii{};
        TRec_Poezd& p = poezd(1, 1, c.head, c.rg, c.head, c.rg + 300, 300, c.v);
        p.usk_sost = static_cast<uint8_t>(c.usk);
        p.rej = static_cast<uint8_t>(c.rej);
        p.skor_rej1 = 255;
        p.zapas_tek = static_cast<uint16_t>(c.zt);
        p.skor_zad = 77;
        const ControlLawResult z = controlLaw(w, p, Vich_Signal(w, p, c.head));
        EXPECT_EQ(z.decision, c.decision) << c.what;
        EXPECT_EQ(p.skor_zad, c.skor_zad) << c.what;
        EXPECT_EQ(p.zapas_tek, c.zapas) << c.what;
        EXPECT_EQ(z.L, c.L) << c.what;
    }
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

TEST_F(ControlLaw, ProjectionEndsWithoutATractionStep)
{
    for (int s : {21, 23, 24}) lamp(s, 3);
    TRec_Poezd& p = poezd(1, 1, 3, 9000, 3, 12000, 3000, 60);
    p.usk_sost = 6;
    p.d_usk = 0;
    controlLaw(w, p, Vich_Signal(w, p, 3));
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

TEST_F(ControlLaw, BrakesForAPassengerStop)
{
    for (int s : {21, 23, 24}) lamp(s, 3);
    TRec_Poezd& p = poezd(2, 1, 3, 9000, 3, 12000, 3000, 100);
    p.zapas_tek = 6;
    p.do_ost = 600;
    const ControlLawResult z = controlLaw(w, p, Vich_Signal(w, p, 3));
    EXPECT_EQ(z.decision, 1);
    EXPECT_EQ(p.skor_zad, 0);
    EXPECT_GT(p.usk_sost, 128);
}

}  // namespace
}  // namespace vorn::test
