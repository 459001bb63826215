// Train movement and occupancy: the head and the tail over section boundaries, the exits, the reports,
// the stand and the passenger turnover, the reversal, the checks and their messages.
#include "simulation/trains/movement.h"

#include "fixtures/test_port.h"
#include "line_model/topology.h"
#include "simulation/trains/formation.h"
#include "simulation/trains/train_fixture.h"

namespace vorn::test {
namespace {

// The straight line with section 15 (1600 m) beyond section 1 in direction 0: an exit of the line.
// Station 2 has exit-permission lamps; a passenger thread 951 stops at station 2 at 08:30.
LineFixture lineWithExit()
{
    LineFixture f = straightLine();
    f.header[3] = 16;
    f.sl[1].next0 = 15;
    f.sl[15] = LineFixture::Sl{.next1 = 1, .length = 1600, .limit0 = 80, .limit1 = 80};
    f.stanz[1].razr = 1;
    f.stanz[0].ost = {0, 0, 0, 0, 0, 30};
    f.stanz[1].ost = {0, 0, 0, 0, 5, 30};
    f[Block::Graf_Pass_N] = {951, 0, 0, 0, 2, 0, 0, 1, 0, 800, 2, 830, 835, 0xFFFF};
    // 603 is the return working of 604, due at queue 0 at 10:30.
    f[Block::Plan_Form] = {1030, 603, 0, 604, 1, 2, 8, 0, 0, 0, 0xFFFF};
    return f;
}

class Movement : public TrainTest {
protected:
    void SetUp() override
    {
        load(lineWithExit());
        port.onCall = [this](const TestPort::Call& c) {
            if (c.name == "removeSpeedBand") graphs.removed.push_back(int(c.args[0]));
            graphs.points += c.name == "speedBandPoints";
            graphs.threads += c.name == "Ris_Nit_GID";
        };
    }
    StepOutcome step(TRec_Poezd& p) { return trainStep(w, w.model.Poezd.indexOf(&p), 0); }
    void now(int h, int m, int s = 0)
    {
        w.clock.Vrem_Chas = h;
        w.clock.Vrem_Min = m;
        w.clock.Vrem_Sek = s;
    }

    TestPort port{w, TestPort::Boxes::LeaveToTest};
    struct GraphCalls {
        std::vector<int> removed;
        int points = 0, threads = 0;
    } graphs;
    ScriptedDraws r;
};

TEST_F(Movement, HeadAndTailCrossSectionBoundariesInBothDirections)
{
    // Direction 1: the head leaves 3 for 4; the tail stays on 3.
    TRec_Poezd& a = poezd(1, 1, 3, 100, 3, 3100, 3000, 150);
    EXPECT_EQ(step(a), StepOutcome::Next);
    EXPECT_EQ(a.sekz_gol, 4);
    EXPECT_EQ(a.rasst_gol, 100 - 150 + 12000);
    EXPECT_EQ(a.sekz_hv, 3);
    EXPECT_EQ(a.rasst_hv, 2950);
    EXPECT_EQ(sekz(4).sost, 1);
    EXPECT_EQ(sekz(4).napr, 1);
    EXPECT_EQ(a.koord, -150);
    // Direction 0: the tail leaves 11 for 10 and frees 11.
    TRec_Poezd& b = poezd(1, 0, 10, 500, 11, 80, 580, 100);
    EXPECT_EQ(step(b), StepOutcome::Next);
    EXPECT_EQ(b.sekz_hv, 10);
    EXPECT_EQ(b.rasst_hv, 80 - 100 + 1000);
    EXPECT_EQ(sekz(11).sost, 0);
    EXPECT_EQ(b.rasst_gol, 400);
    EXPECT_EQ(b.koord, 100);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

TEST_F(Movement, TheSectionTheHeadEntersIsOccupiedByKindAndDirection)
{
    // Section 9 is 13000 dm, section 4 12000 dm. Ustan_Sekz codes: 1 direction 1, 2 direction 0,
    // 3 a shunting movement.
    struct Case { const char* what; int vid, napr, head, rg, skorost; int newHead, newRg; uint8_t napr_sekz, manevr; };
    const Case cases[] = {
        {"train, direction 0", 1, 0, 10, 50, 100, 9, 50 - 100 + 13000, 0, 0},
        {"train, direction 1", 1, 1, 3, 100, 150, 4, 100 - 150 + 12000, 1, 0},
        {"shunting, direction 1", 3, 1, 3, 100, 150, 4, 100 - 150 + 12000, 0, 1},  // code 3 keeps no direction
        {"shunting, direction 0", 3, 0, 10, 50, 100, 9, 50 - 100 + 13000, 0, 1},
    };
    for (const Case& c : cases) {
        w.model.Poezd.clear();
        for (TRec_Sekzii& z : w.model.Sekzii.items()) z = TRec_Sekzii{};
        sekz(c.newHead).napr = uint8_t(1 - c.napr);  // what an earlier train left
        // Head and tail in one section, 580 dm apart.
        const int rh = c.rg + 580;
        TRec_Poezd& p = poezd(c.vid, c.napr, c.head, c.rg, c.head, rh, 580, c.skorost);
        const int64_t koord = p.koord;
        EXPECT_EQ(step(p), StepOutcome::Next) << c.what;
        EXPECT_EQ(p.sekz_gol, c.newHead) << c.what;
        EXPECT_EQ(p.rasst_gol, c.newRg) << c.what;
        EXPECT_EQ(p.sekz_hv, c.head) << c.what;
        EXPECT_EQ(p.rasst_hv, rh - c.skorost) << c.what;
        EXPECT_EQ(p.koord, c.napr == 0 ? koord + c.skorost : koord - c.skorost) << c.what;
        const TRec_Sekzii& z = sekz(c.newHead);
        EXPECT_EQ(z.sost, 1) << c.what;
        EXPECT_EQ(z.zanyata, 1) << c.what;
        EXPECT_EQ(z.napr, c.napr_sekz) << c.what;
        EXPECT_EQ(z.manevr, c.manevr) << c.what;
        EXPECT_EQ(sekz(c.head).sost, 1) << c.what;  // the tail still holds the old head section
    }
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

TEST_F(Movement, OvershootPassesWholeShortSections)
{
    for (int s : {29, 31}) lamp(s, 3);
    // 222 dm in one second from 10 dm before the end of 6: over the whole of 7 (200 dm) onto 8.
    TRec_Poezd& p = poezd(1, 1, 6, 10, 6, 350, 340, 222);
    step(p);
    EXPECT_EQ(p.sekz_gol, 8);
    EXPECT_EQ(p.rasst_gol, 10 - 222 + 200 + 200);
    EXPECT_EQ(sekz(7).sost, 1);
    EXPECT_EQ(sekz(8).sost, 1);
    EXPECT_EQ(p.sekz_hv, 6);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
    // A tail 10 dm before the end of 6 passes the whole of 7 as well, freeing 6 and 7.
    w.model.Poezd.clear();
    for (int k : {6, 7, 8}) sekz(k) = TRec_Sekzii{};
    TRec_Poezd& q = poezd(1, 1, 9, 12000, 6, 10, 1410, 222);
    step(q);
    EXPECT_EQ(q.sekz_hv, 8);
    EXPECT_EQ(q.rasst_hv, 10 - 222 + 200 + 200);
    EXPECT_EQ(sekz(6).sost, 0);
    EXPECT_EQ(sekz(7).sost, 0);
    EXPECT_EQ(sekz(8).sost, 1);
    EXPECT_EQ(q.rasst_gol, 12000 - 222);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

TEST_F(Movement, TailKeepsASectionAnotherTrainStandsOn)
{
    TRec_Poezd& a = poezd(1, 1, 4, 11000, 3, 50, 1050, 100);
    TRec_Poezd& b = poezd(1, 0, 2, 900, 3, 50, 100);  // another train's tail is on 3 too
    b.dlina_sost = 200;
    step(a);
    EXPECT_EQ(a.sekz_hv, 4);
    EXPECT_EQ(sekz(3).sost, 1);
}

TEST_F(Movement, ExitsLeaveAtHalfAKilometre)
{
    for (int rg : {5000, 4999}) {
        w.model.Poezd.clear();
        TRec_Poezd& p = poezd(2, 0, 15, rg, 15, rg + 2000, 2000, 0);
        p.nom = 604;
        p.stoyanka = 5;
        const StepOutcome s = step(p);
        if (rg == 5000) {
            EXPECT_EQ(s, StepOutcome::Next);
            EXPECT_EQ(w.model.Poezd.Count(), 1);
            EXPECT_EQ(w.model.Ocheredi[0].Count(), 0);
        } else {
            EXPECT_EQ(s, StepOutcome::Left);
            EXPECT_EQ(sekz(15).sost, 0);
            // Its return working waits in its queue.
            ASSERT_EQ(w.model.Ocheredi[0].Count(), 1);
            EXPECT_EQ(w.model.Ocheredi[0].GetItem(0).nom, 603);
            EXPECT_EQ(w.model.Poezd.Kol_Poezd(), 0);
            EXPECT_EQ(graphs.removed, std::vector<int>{0});
        }
    }
    const std::tuple<int, int, bool> exits[] = {{0, 322, true}, {0, 19, true},  {0, 15, true},  {1, 313, true},
                                                {1, 314, true}, {1, 322, false}, {0, 313, false}, {0, 14, false}};
    for (auto [napr, s, yes] : exits) EXPECT_EQ(isExitSection(napr, s), yes) << napr << " " << s;
}

TEST_F(Movement, LeavingTrainIsSkippedAndTheNextVisitedInTheSameStep)
{
    TRec_Poezd& a = poezd(1, 0, 15, 100, 15, 2100, 2000, 0);
    TRec_Poezd& b = poezd(1, 1, 3, 9000, 3, 12000, 3000, 100);
    a.faza = b.faza = 3;
    w.clock.Vrem_Des = 3;
    Dvij_Poezd(w);
    ASSERT_EQ(w.model.Poezd.Count(), 1);
    EXPECT_EQ(&w.model.Poezd.GetItem(0), &b);
    EXPECT_EQ(b.rasst_gol, 8900);
}

TEST_F(Movement, EveryTrainMovesOncePerSecond)
{
    TRec_Poezd& p = poezd(1, 1, 3, 11000, 3, 11500, 500, 10);
    int16_t drawn[] = {0, 6, 3, 6, 0};  // faza + R(7) − 3: 5 → 2 → 5 → 5 → 8 → 5
    for (int sec = 0; sec < 5; ++sec) {
        r({drawn[sec]});
        const int before = p.rasst_gol;
        int moves = 0;
        for (int t = 0; t < 10; ++t) {
            w.clock.Vrem_Des = t;
            const int was = p.rasst_gol;
            Dvij_Poezd(w);
            if (p.rasst_gol != was) ++moves;
        }
        EXPECT_EQ(moves, 1) << "second " << sec;
        EXPECT_LT(p.rasst_gol, before);
        EXPECT_LE(p.faza, 9);
    }
    // Drawn to 0 at tenth 0, it moves in that same step.
    p.faza = 2;
    r({1});
    w.clock.Vrem_Des = 0;
    const int was = p.rasst_gol;
    Dvij_Poezd(w);
    EXPECT_EQ(p.faza, 0);
    EXPECT_NE(p.rasst_gol, was);
}

TEST_F(Movement, ReportsOfArrivalAndDeparture)
{
    now(10, 17);
    // Arrival at station 2 (not its origin): the first standing second.
    TRec_Poezd& p = poezd(1, 1, 11, 3000, 11, 6000, 3000, 0);
    p.stanz_form = 1;
    p.stanz_nazn = 19;
    r({20, 40, 0});
    step(p);
    EXPECT_EQ(p.dokl_vid, 0);
    EXPECT_EQ(p.dokl_taimer, 40 + 5);
    EXPECT_EQ(p.dokl_min, 17);
    EXPECT_EQ(p.zaderjka, 30);
    EXPECT_EQ(p.stoyanka, 1);
    EXPECT_EQ(p.tr_st, 60 * 30);  // the freight base 30 + R(21) = 0
    // Departure: moving after a stand.
    p.dokl_vid = 9;
    p.skorost = 20;
    r({7});
    step(p);
    EXPECT_EQ(p.dokl_vid, 1);
    EXPECT_EQ(p.dokl_taimer, 12);
    EXPECT_EQ(p.stoyanka, 0);
    // No report where the station has no exit-permission lamps.
    TRec_Poezd& q = poezd(1, 0, 1, 3000, 1, 6000, 3000, 0);
    q.stanz_form = 2;
    step(q);
    EXPECT_EQ(q.dokl_taimer, 0);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

TEST_F(Movement, PassengerTurnoverTable)
{
    struct Case {
        const char* what;
        int departureHhmm;  // HHMM of the return train
        int hour, min;
        bool turned;
        int tr_st;
    } cases[] = {
        {"more than 18 hours ahead: nothing yet", 300, 8, 40, false, 1200},
        {"110 minutes ahead: stand until 25 minutes before", 1030, 8, 40, false, 60 * 90 + 1000},
        {"25 minutes ahead: turn over", 1030, 10, 5, true, 0},
    };
    for (const Case& c : cases) {
        LineFixture f = lineWithExit();
        f[Block::Plan_Form] = {uint16_t(c.departureHhmm), 952, 0, 951, 2, 1, 6, 0, 0, 0, 0xFFFF};
        w.model.Poezd.clear();
        load(f);
        now(c.hour, c.min);
        TRec_Poezd& p = poezd(2, 1, 11, 3000, 11, 6000, 3000, 0);
        p.nom = 951;
        p.stanz_form = 1;
        p.stanz_nazn = 2;
        p.stoyanka = 1000;
        p.tr_st = 1200;
        step(p);
        if (c.turned) {
            EXPECT_EQ(p.napr, 0) << c.what;
            EXPECT_EQ(p.nom, 952) << c.what;
            EXPECT_EQ(p.stanz_form, 2) << c.what;
            EXPECT_EQ(p.stanz_nazn, 1) << c.what;
            EXPECT_EQ(p.stoyanka, 0) << c.what;
            EXPECT_EQ(p.gid_schet, 240) << c.what;
            EXPECT_EQ(p.sekz_gol, 11) << c.what;
        } else {
            EXPECT_EQ(p.napr, 1) << c.what;
            EXPECT_EQ(p.nom, 951) << c.what;
            EXPECT_EQ(p.stoyanka, 1001) << c.what;
        }
        EXPECT_EQ(p.tr_st, c.tr_st) << c.what;
    }
    // A saturated stand: 60 × (d − 20) + stoyanka beyond 16 bits stays at 65535.
    LineFixture f = lineWithExit();
    f[Block::Plan_Form] = {2359, 952, 0, 951, 2, 1, 6, 0, 0, 0, 0xFFFF};
    w.model.Poezd.clear();
    load(f);
    now(8, 31);
    TRec_Poezd& p = poezd(2, 1, 11, 3000, 11, 6000, 3000, 0);
    p.nom = 951;
    p.stanz_nazn = 2;
    p.stoyanka = 60000;
    p.tr_st = 1200;
    step(p);
    EXPECT_EQ(p.tr_st, 65535);
}

TEST_F(Movement, ReversalSwapsHeadAndTail)
{
    TRec_Poezd& p = poezd(1, 1, 4, 9000, 3, 2000, 5000);
    p.koord = 100000;
    Smena_Napr_Poezd(w, p);
    EXPECT_EQ(p.napr, 0);
    EXPECT_EQ(p.sekz_gol, 3);
    EXPECT_EQ(p.rasst_gol, 12000 - 2000);
    EXPECT_EQ(p.sekz_hv, 4);
    EXPECT_EQ(p.rasst_hv, 12000 - 9000);
    EXPECT_EQ(p.koord, 105000);
    EXPECT_EQ(sekz(3).napr, 0);
    EXPECT_EQ(sekz(4).napr, 0);
    Smena_Napr_Poezd(w, p);
    EXPECT_EQ(p.koord, 100000);
    EXPECT_EQ(sekz(3).napr, 1);
    // A tail that cannot be reached is reported.
    p.sekz_hv = 12;
    w.clock.Timer1 = true;
    Smena_Napr_Poezd(w, p);
    EXPECT_FALSE(w.clock.Timer1);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Error: Ошибка при вычислении следующей секции (поезд №2001, "
                                                    "секция - 000Ch)"});
}

TEST_F(Movement, TrainMessages)
{
    // Running out of track.
    TRec_Poezd& a = poezd(1, 1, 14, 10, 14, 400, 390, 50);
    EXPECT_EQ(step(a), StepOutcome::Stop);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Error: Выезд за пределы тупика поездом №2001"});
    // A length that does not match its one section.
    w.model.Poezd.clear();
    TRec_Poezd& b = poezd(1, 1, 3, 5000, 3, 7000, 3000, 0);
    EXPECT_EQ(step(b), StepOutcome::Stop);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Error: Неверная длина поезда №2001"});
    // Overspeed: the message, and the step goes on.
    w.model.Poezd.clear();
    for (int s : {23, 24}) lamp(s, 3);
    TRec_Poezd& c = poezd(1, 1, 10, 900, 10, 1000, 100, 140);
    EXPECT_EQ(step(c), StepOutcome::Next);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Error: Превышение скорости больше чем на 5 км/ч. (поезд №2001)"});
    EXPECT_EQ(graphs.threads, 1);
}

TEST_F(Movement, StopShortMarginAndMinutesOnTheLine)
{
    for (int s : {23, 24}) lamp(s, 3);
    // Coasting at its target 222 − 10: the limit changed since the last step, so the margin is drawn.
    TRec_Poezd& p = poezd(1, 1, 3, 9000, 3, 9500, 500, 212);
    now(10, 0, 0);
    r({7});
    step(p);
    EXPECT_EQ(p.usk_sost, 0);
    EXPECT_EQ(p.ogr_posl, 222);
    EXPECT_EQ(p.nedoezd, 12);
    EXPECT_EQ(p.min_na_linii, 1);
    // The same limit again: the margin stays.
    now(10, 0, 1);
    r({30});
    step(p);
    EXPECT_EQ(p.nedoezd, 12);
    EXPECT_EQ(p.min_na_linii, 1);
}

TEST_F(Movement, NextPassengerStopAndNextStation)
{
    LineFixture f = lineWithExit();
    f.stanz[0].ost = {10, 0, 10, 0, 5, 0};  // station 1 stops at 10 km (100000 dm)
    f.stanz[1].ost = {20, 0, 20, 0, 5, 0};
    w.model.Poezd.clear();
    load(f);
    TRec_Poezd& p = poezd(2, 1, 3, 9000, 3, 12000, 3000, 0);
    p.nom = 951;
    p.koord = 260000;  // station 2's stop lies 60000 dm ahead in direction 1: too far
    Vich_Do_Ost(w, p);
    EXPECT_EQ(p.do_ost, 0);
    p.koord = 240000;  // 40000 dm: within 50000 dm of station 2's stop
    r({0});
    Vich_Do_Ost(w, p);
    EXPECT_EQ(p.do_ost, 40000);
    // A moved stop at another station cancels it.
    p.stanz_perenos = 1;
    Vich_Do_Ost(w, p);
    EXPECT_EQ(p.do_ost, 0);
    // Freight trains have no passenger stops.
    p.vid_dvij = 1;
    p.stanz_perenos = 0;
    Vich_Do_Ost(w, p);
    EXPECT_EQ(p.do_ost, 0);

    TRec_Poezd t;
    t.stanz_nazn = 2;
    t.napr = 1;
    EXPECT_EQ(Vich_Sled_Stanz(w, t, 1), 2);
    EXPECT_EQ(Vich_Sled_Stanz(w, t, 2), 255);  // its destination
    t.stanz_nazn = 19;
    EXPECT_EQ(Vich_Sled_Stanz(w, t, 2), 255);  // the last station
    t.napr = 0;
    EXPECT_EQ(Vich_Sled_Stanz(w, t, 2), 1);
    EXPECT_EQ(Vich_Sled_Stanz(w, t, 1), 255);
}

// The kilometre checks of the built-in line, on the demo line's station 12.
TEST(KilometreChecks, SurgutDifferenceOfOneDecimetre)
{
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes g(boxes);
    World w;
    uint8_t flag = 0;
    ASSERT_TRUE(readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", w.data, flag));
    ASSERT_TRUE(buildModel(w.data, w.model, flag));
    w.rebuildDerived();
    int s = 0;
    for (int k = 1; k < w.model.Kol_Sekz && s == 0; ++k)
        if (Put_Po_Sekz(w.data, k, 1) == 12 && Put_Po_Sekz(w.data, k, 0) > 100) s = k;
    ASSERT_NE(s, 0);
    for (int diff : {0, 1}) {
        boxes.shown.clear();
        w.model.Poezd.clear();
        TRec_Poezd& p = w.model.Poezd.add();
        p.vid_dvij = 1;
        p.napr = 1;
        p.nom = 2801;
        p.sekz_gol = p.sekz_hv = static_cast<uint16_t>(s);
        p.rasst_gol = 50;
        p.rasst_hv = 3050;
        p.dlina_sost = 3000;
        p.stoyanka = 10;
        p.koord = 6977800 + 50 + diff;
        w.model.Sekzii.GetItem(s).sost = 1;
        const StepOutcome r = trainStep(w, 0, 0);
        if (diff == 0) {
            EXPECT_EQ(r, StepOutcome::Next);
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        } else {
            EXPECT_EQ(r, StepOutcome::Stop);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, "Несоответствие километража на ст. Сургут\n\rпоезд №2801, разница 1 дм");
        }
    }
}

}  // namespace
}  // namespace vorn::test
