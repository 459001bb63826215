// The approach queues: where a train is put in, how the queue step counts the minutes down, holds the
// trains at an occupied entry and places them, and when a waiting train is delayed.
#include "simulation/traffic/approach_queues.h"

#include "fixtures/test_port.h"
#include "line_model/data_blocks.h"
#include "line_model/snapshot_file.h"
#include "simulation/snapshot.h"
#include "simulation/traffic/traffic_plan.h"
#include "simulation/trains/formation.h"
#include "simulation/trains/train_fixture.h"

#include <functional>

namespace vorn::test {
namespace {

const std::string kDemo = std::string(VORN_SOURCE_DIR) + "/data/Data.dat";

// What a waiting train is given in a test: minutes to the entry, state, delay, minutes before joining.
struct Waiting {
    int mdv = 0;
    int state = kQueueMoving;
    int opozd = 0;
    int mdo = 0;
};

class QueueTest : public TrainTest {
protected:
    TOchered_Form& queue(size_t q) { return w.model.Ocheredi.at(q); }
    TRec_Poezd& waiting(size_t q, int nom, Waiting s, int sek = 0)
    {
        TRec_Poezd& p = w.model.Poezd.add();
        p.nom = static_cast<uint16_t>(nom);
        p.min_do_vhoda = static_cast<uint16_t>(s.mdv);
        p.sost_ocheredi = static_cast<uint8_t>(s.state);
        p.opozd_min = static_cast<uint16_t>(s.opozd);
        p.min_do_ocheredi = static_cast<uint16_t>(s.mdo);
        p.sek_ocheredi = static_cast<uint8_t>(sek);
        p.dlina_sost = 7000;
        p.ves = 40;
        p.stanz_form = 19;
        p.stanz_nazn = 1;
        queue(q).items.push_back(&p);
        return p;
    }
    std::vector<int> numbers(size_t q)
    {
        std::vector<int> r;
        for (const TRec_Poezd* p : queue(q).items) r.push_back(p->nom);
        return r;
    }
    // Minute `m` of the queue step at second `sek` (tenth 0).
    void minuteOf(int index, int sek)
    {
        w.clock.Vrem_Sek = sek;
        w.clock.Vrem_Des = 0;
        Dvij_Ochered(w, index);
    }
    ScriptedDraws r;
};

// ---- Insertion. -----------------------------------------------------------------------------------

class Insertion : public QueueTest {
protected:
    void SetUp() override { load(straightLine()); }
};

TEST_F(Insertion, PositionMinutesAndStateOfANewTrain)
{
    struct Case {
        const char* what;
        std::vector<Waiting> queue;
        int J, V;
        int pos, mdv, state;
    };
    const Waiting placing{kBeingPlaced};
    const Case cases[] = {
        {"empty queue", {}, 0, 30, 0, 30, kQueueMoving},
        {"far behind the last", {{10}}, 0, 30, 1, 30, kQueueMoving},
        {"within the headway: put at +8, held", {{10}}, 0, 15, 1, 18, kQueueHeld},
        {"exactly 8 behind", {{10}}, 0, 18, 1, 18, kQueueHeld},
        {"9 behind keeps its minutes", {{10}}, 0, 19, 1, 19, kQueueMoving},
        {"behind a delayed train that may be overtaken: no headway", {{10, kQueueDelayedMayBeOvertaken, 5}}, 0, 15, 1,
         15, kQueueMoving},
        {"in front of a later train", {{20}}, 0, 10, 0, 10, kQueueMoving},
        {"a delay that keeps its place counts: 10 + 15 > 20", {{10, kQueueDelayedKeepsPlace, 15}}, 0, 20, 0, 20,
         kQueueMoving},
        {"... and 10 + 5 <= 20 is ahead", {{10, kQueueDelayedKeepsPlace, 5}}, 0, 20, 1, 20, kQueueMoving},
        {"a held train is always ahead", {{30, kQueueHeld}}, 0, 10, 1, 38, kQueueHeld},
        {"between two trains, at the headway of the first", {{10}, {30}}, 0, 15, 1, 18, kQueueHeld},
        {"behind a train being placed: it counts as at the entry", {placing}, 0, 5, 1, 8, kQueueHeld},
        {"nothing goes in front of a train being placed", {placing}, 0, 0, 1, 8, kQueueHeld},
        {"far behind a train being placed", {placing}, 0, 20, 1, 20, kQueueMoving},
        {"a delayed train being placed is still at the entry", {{kBeingPlaced, kQueueDelayedMayBeOvertaken}}, 0, 3, 1,
         8, kQueueHeld},
        {"hidden: past the front part and the earlier joiners", {{10}, {50, 0, 0, 30}, {50, 0, 0, 60}}, 45, 100, 2, 100,
         kQueueMoving},
        {"hidden: an equal joining time goes behind", {{50, 0, 0, 30}}, 30, 100, 1, 100, kQueueMoving},
        {"hidden: never at the headway", {{95}}, 5, 100, 1, 100, kQueueMoving},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue(0).items.clear();
        w.model.Poezd.clear();
        for (size_t k = 0; k < c.queue.size(); ++k) waiting(0, 2000 + int(k), c.queue[k]);
        r({0, 0, 0, 0, 0, 0, 0});  // the consist's draws
        ASSERT_TRUE(Dobav_Poezd(w, queue(0), 2101, c.J, c.V, 1, 2, 0, nullptr));
        const auto nums = numbers(0);
        ASSERT_EQ(nums.size(), c.queue.size() + 1);
        ASSERT_EQ(nums[size_t(c.pos)], 2101);
        const TRec_Poezd& p = queue(0).GetItem(c.pos);
        EXPECT_EQ(p.min_do_vhoda, c.mdv);
        EXPECT_EQ(p.sost_ocheredi, c.state);
        EXPECT_EQ(p.min_do_ocheredi, c.J);
        EXPECT_EQ(p.vid_dvij, 0);
        EXPECT_EQ(p.stanz_form, 1);
        EXPECT_EQ(p.stanz_nazn, 2);
    }
}

TEST_F(Insertion, TheNewRecordAndItsSecond)
{
    // A passenger number gets a passenger consist of the given coaches; the second of its minute is
    // the last draw.
    r({37});
    ASSERT_TRUE(Dobav_Poezd(w, queue(1), 601, 0, 40, 2, 1, 10, nullptr));
    const TRec_Poezd& p = queue(1).GetItem(0);
    EXPECT_EQ(p.nom, 601);
    EXPECT_EQ(p.tip_sost, 2);
    EXPECT_EQ(p.dlina_sost, 2680);
    EXPECT_EQ(p.sek_ocheredi, 37);
    EXPECT_EQ(w.model.Poezd.Count(), 1);
    EXPECT_EQ(r.asked.back(), 60);
}

TEST_F(Insertion, NoMoreTrainsThanTheSnapshotCanHold)
{
    for (int k = 0; k < kMaxTrains; ++k) w.model.Poezd.add().nom = static_cast<uint16_t>(3000 + k);
    EXPECT_FALSE(Dobav_Poezd(w, queue(0), 2101, 0, 30, 1, 2, 0, nullptr));
    EXPECT_FALSE(Dobav_Poezd(w, queue(0), 2103, 0, 30, 1, 2, 0, nullptr));
    EXPECT_EQ(queue(0).Count(), 0);
    EXPECT_EQ(w.model.Poezd.Count(), kMaxTrains);
    // Told once, not with every refused train.
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Ошибка данных: Поезд не поставлен в очередь: в модели уже 255 "
                                                    "поездов, больше не сохранить"});
    // The formation menu refuses as well; a waiting train already counted is still re-inserted.
    FormationOutcome result{};
    Formir_Sostav(w, 1, 1, 1, 0, 1, 2, 0, 1, nullptr, &result);
    EXPECT_EQ(result, FormationOutcome::Refused);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Ошибка!: Формирование невозможно, т.к. в модели уже 255 поездов"});
    TRec_Poezd& last = w.model.Poezd.GetItem(kMaxTrains - 1);
    EXPECT_TRUE(Dobav_Poezd(w, queue(0), last.nom, 0, 30, 1, 2, 0, &last));
    EXPECT_EQ(queue(0).Count(), 1);
}

TEST_F(Insertion, CountsAndStamps)
{
    waiting(0, 2001, {kHeadwayMinutes, kQueueHeld});
    waiting(0, 2003, {16, kQueueHeld});
    waiting(0, 601, {24, kQueueMoving}).tip_sost = 2;
    waiting(0, 2005, {32, kQueueHeld});
    EXPECT_EQ(Kol_V_Zatore(queue(0)), 2);
    EXPECT_EQ(Kol_Po_Vidu(queue(0), 1), 1);
    EXPECT_EQ(Kol_Po_Vidu(queue(0), 0), 3);
    queue(0).GetItem(1).vid_dvij = 1;  // placed already: not stamped
    Pronumerovat(queue(0), 5);
    EXPECT_EQ(queue(0).GetItem(0).nom_ocheredi, 5);
    EXPECT_EQ(queue(0).GetItem(3).poz_ocheredi, 3);
    EXPECT_EQ(queue(0).GetItem(1).nom_ocheredi, 0);
}

// ---- Delay length and the deviation from the plan. ------------------------------------------------

TEST(VichDlitZaderjki, DrawsWithinTheBudget)
{
    struct Case {
        int budget;
        std::vector<int> script;
        int expected;
        std::vector<int> asked;
    };
    const Case cases[] = {
        {-5, {}, 10, {}},
        {0, {0}, 10, {2}},  // R(0) is 0 without a draw
        {0, {1}, 11, {2}},
        {100, {9, 1}, 92, {10, 2}},
        {100, {0, 0}, 10, {10, 2}},
        {90, {3, 0}, 19, {9, 2}},  // √90 = 9.49 rounds to 9
        {42, {5, 1}, 36, {6, 2}},  // √42 = 6.48 rounds to 6
    };
    for (const Case& c : cases) {
        ScriptedDraws r;
        r.script.assign(c.script.begin(), c.script.end());
        EXPECT_EQ(Vich_Dlit_Zaderjki(c.budget), c.expected) << c.budget;
        EXPECT_EQ(r.asked, c.asked) << c.budget;
    }
}

class Deviation : public QueueTest {
protected:
    void SetUp() override
    {
        LineFixture f = straightLine();
        // 2001 due at 12:00, 2003 at 23:50, 2005 at 00:20; 601 at 07:00 on odd days with an exception.
        f[Block::Plan_Form] = {1200, 2001, 0, 0, 1, 2, 0, 0, 0, 0,          2350, 2003, 0, 0, 1, 2, 0, 0, 0, 0,
                               20,   2005, 0, 0, 1, 2, 0, 0, 0, 0,          700,  601,  0, 0, 1, 2, 4, 0, 0, 1,
                               1,    131,  kEnd};
        load(f);
    }
};

TEST_F(Deviation, AgainstThePlanTimeAcrossMidnight)
{
    struct Case {
        int nom, h, m, mdv, expected;
    };
    const Case cases[] = {
        {2001, 10, 0, 100, -20},  // it would reach the entry 20 minutes before its time: early
        {2001, 10, 0, 140, 20},   // 20 minutes late
        {2001, 11, 53, 0, -5},    // 7 minutes early: rounded to 5
        {2001, 11, 48, 0, -10},   // 12 minutes early
        {2003, 0, 30, 0, 40},     // 23:50 yesterday: 40 minutes late (d = 1400 - 1440)
        {2005, 23, 0, 0, -80},    // 00:20 tomorrow, 80 minutes early (d = -1360 + 1440)
        {2005, 20, 0, 0, 1180},   // ... but at 20:00 it is taken as 00:20 of today, long gone
        {2005, 3, 0, 0, 160},
        {601, 6, 0, 60, 0},
        {2007, 6, 0, 60, 1},  // not in the plan
    };
    for (const Case& c : cases) {
        TRec_Poezd p;
        p.nom = static_cast<uint16_t>(c.nom);
        p.min_do_vhoda = static_cast<uint16_t>(c.mdv);
        w.clock.Vrem_Chas = c.h;
        w.clock.Vrem_Min = c.m;
        EXPECT_EQ(Vich_Otkl_Graf(w, p), c.expected) << c.nom << " at " << c.h << ":" << c.m;
    }
}

// ---- The queue step on the demo line: queue 3 enters at 312 from beyond Сургут. ---------------------

class QueueStep : public QueueTest {
protected:
    void SetUp() override
    {
        DataFile d;
        uint8_t flag = 0;
        ASSERT_TRUE(readDataFile(kDemo, d, flag));
        load(std::move(d));
        w.clock.Vrem_Chas = 8;
        w.clock.Den = 10;
        w.clock.Mes = 6;
        w.settings.Sr_Opozd_Pass = 0;
        w.settings.Sr_Opozd_Gruz = 0;
        port.whileOpen = [this] {
            if (whileDialog) whileDialog();
            port.destinations = {answer};
        };
    }
    static constexpr size_t kSurgut = 3;
    int entry() { return queue(kSurgut).sekz_vhoda; }
    int answer = 15;
    std::function<void()> whileDialog;
    TestPort port{w, TestPort::Boxes::LeaveToTest};
};

TEST_F(QueueStep, EachTrainActsInItsOwnSecondOnly)
{
    TRec_Poezd& a = waiting(kSurgut, 2001, {20}, 17);
    w.clock.Vrem_Sek = 17;
    w.clock.Vrem_Des = 1;
    Dvij_Ochered(w, int(kSurgut));
    EXPECT_EQ(a.min_do_vhoda, 20);
    minuteOf(int(kSurgut), 16);
    EXPECT_EQ(a.min_do_vhoda, 20);
    minuteOf(int(kSurgut), 17);
    EXPECT_EQ(a.min_do_vhoda, 19);
    EXPECT_EQ(a.sost_ocheredi, kQueueMoving);
}

TEST_F(QueueStep, HiddenCountdownThenJoinsTheFrontPart)
{
    TRec_Poezd& a = waiting(kSurgut, 2001, {30}, 5);
    TRec_Poezd& b = waiting(kSurgut, 2003, {25, kQueueMoving, 0, 3}, 5);
    minuteOf(int(kSurgut), 5);
    EXPECT_EQ(b.min_do_ocheredi, 2);
    EXPECT_EQ(b.min_do_vhoda, 25);  // its minutes to the entry do not run while hidden
    minuteOf(int(kSurgut), 5);
    EXPECT_EQ(b.min_do_ocheredi, 1);
    // It joins in front of the train due later; the second of its minute is drawn again (after the
    // delay draw of 2001, visited first).
    r({0, 44});
    minuteOf(int(kSurgut), 5);
    EXPECT_EQ(numbers(kSurgut), (std::vector<int>{2003, 2001}));
    EXPECT_EQ(b.min_do_ocheredi, 0);
    EXPECT_EQ(b.sek_ocheredi, 44);
    EXPECT_EQ(a.min_do_vhoda, 30 - 3);
    // 2001 is now within the headway of 2003 and closes up to it in its next minute.
    minuteOf(int(kSurgut), 5);
    EXPECT_EQ(a.min_do_vhoda, 25 + kHeadwayMinutes);
    EXPECT_EQ(a.sost_ocheredi, kQueueHeld);
}

TEST_F(QueueStep, PlacedWhenItsMinutesRunOutAndTheEntryIsFree)
{
    TRec_Poezd& a = waiting(kSurgut, 2001, {1}, 3);
    TRec_Poezd& b = waiting(kSurgut, 2003, {9}, 3);
    minuteOf(int(kSurgut), 3);
    EXPECT_EQ(a.min_do_vhoda, 0);
    EXPECT_EQ(a.vid_dvij, 0);
    minuteOf(int(kSurgut), 3);
    EXPECT_EQ(a.vid_dvij, 1);
    EXPECT_EQ(a.sekz_gol, entry());
    EXPECT_EQ(a.napr, 0);
    EXPECT_EQ(a.min_do_vhoda, 0);
    EXPECT_EQ(a.sek_ocheredi, 0);
    EXPECT_EQ(numbers(kSurgut), std::vector<int>{2003});
    // The next train is visited in the same pass from position 0: the entry is now occupied.
    EXPECT_EQ(b.min_do_vhoda, kHeadwayMinutes);
    EXPECT_EQ(b.sost_ocheredi, kQueueHeld);
    EXPECT_EQ(&w.model.Poezd.GetItem(w.model.Poezd.Count() - 1), &a);
    EXPECT_TRUE(takeBoxes().empty());
}

TEST_F(QueueStep, HeldAtAnOccupiedEntryAndTheTrainsBehindCloseUp)
{
    sekz(entry()).sost = 1;
    const int start[] = {3, 10, 14, 40};
    std::vector<TRec_Poezd*> t;
    for (int k = 0; k < 4; ++k) t.push_back(&waiting(kSurgut, 2001 + 2 * k, {start[k]}, 9));
    minuteOf(int(kSurgut), 9);
    EXPECT_EQ(t[0]->min_do_vhoda, 8);
    EXPECT_EQ(t[1]->min_do_vhoda, 16);
    EXPECT_EQ(t[2]->min_do_vhoda, 24);
    EXPECT_EQ(t[3]->min_do_vhoda, 39);
    EXPECT_EQ(Kol_V_Zatore(queue(kSurgut)), 3);
    for (int m = 0; m < 20; ++m) minuteOf(int(kSurgut), 9);
    EXPECT_EQ(t[3]->min_do_vhoda, 32);
    EXPECT_EQ(Kol_V_Zatore(queue(kSurgut)), 4);
    for (TRec_Poezd* p : t) EXPECT_EQ(p->vid_dvij, 0);
    // Once the entry is free the first counts down again; the others stay at the headway.
    sekz(entry()).sost = 0;
    minuteOf(int(kSurgut), 9);
    EXPECT_EQ(t[0]->min_do_vhoda, 7);
    EXPECT_EQ(t[0]->sost_ocheredi, kQueueMoving);
    EXPECT_EQ(t[1]->min_do_vhoda, 15);
    for (int m = 0; m < 7; ++m) minuteOf(int(kSurgut), 9);
    EXPECT_EQ(t[0]->min_do_vhoda, 0);
    minuteOf(int(kSurgut), 9);
    EXPECT_EQ(t[0]->vid_dvij, 1);
    EXPECT_EQ(queue(kSurgut).Count(), 3);
}

TEST_F(QueueStep, HeldAtAnOccupiedStartTheTrainsBehindMakeAJam)
{
    // Queue 5 enters at Ингуягун's track 1 (322); with the loop's throat taken a train starts on
    // track 2 (321), which is occupied: the entry is free, the start is not.
    constexpr size_t kInguyagun = 5;
    ASSERT_EQ(queue(kInguyagun).sekz_vhoda, 322);
    sekz(323).sost = 1;
    sekz(321).sost = 1;
    std::vector<TRec_Poezd*> t;
    for (int k = 0; k < 12; ++k) t.push_back(&waiting(kInguyagun, 2001 + 2 * k, {3 * k}, 9));
    for (int m = 0; m < 12 * kHeadwayMinutes; ++m) minuteOf(int(kInguyagun), 9);
    for (TRec_Poezd* p : t) EXPECT_EQ(p->vid_dvij, 0);
    EXPECT_EQ(t[0]->min_do_vhoda, 0);
    EXPECT_EQ(t[0]->sost_ocheredi, kQueueHeld);
    EXPECT_EQ(t[11]->min_do_vhoda, 11 * kHeadwayMinutes);
    EXPECT_EQ(Kol_V_Zatore(queue(kInguyagun)), 12);
    // The plan's scan sees the jam.
    w.clock.Timer1 = true;
    w.clock.Vrem_Min = 10;
    w.clock.Vrem_Sek = 0;
    w.clock.Vrem_Des = 1;
    Obrab_Plan_Form(w);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Error: " + jamText(w, 13)});
    EXPECT_FALSE(w.clock.Timer1);
    // Once track 2 is free the first train is placed there at its next minute.
    sekz(321).sost = 0;
    minuteOf(int(kInguyagun), 9);
    EXPECT_EQ(t[0]->vid_dvij, 1);
    EXPECT_EQ(t[0]->sekz_gol, 321);
    EXPECT_EQ(queue(kInguyagun).Count(), 11);
}

TEST_F(QueueStep, ACancelledDestinationKeepsTheTrainInItsQueue)
{
    TRec_Poezd& a = waiting(kSurgut, 2001, {0}, 0);
    a.stanz_nazn = 0;
    answer = 0;
    minuteOf(int(kSurgut), 0);
    EXPECT_EQ(numbers(kSurgut), std::vector<int>{2001});
    EXPECT_EQ(a.vid_dvij, 0);
    EXPECT_EQ(a.min_do_vhoda, 0);
    EXPECT_EQ(sekz(entry()).sost, 0);
    // A minute later the dialog is answered: the train enters for Пурпе.
    answer = 15;
    minuteOf(int(kSurgut), 0);
    EXPECT_EQ(a.vid_dvij, 1);
    EXPECT_EQ(a.stanz_nazn, 15);
    EXPECT_EQ(queue(kSurgut).Count(), 0);
}

TEST_F(QueueStep, StepsInsideThePlacementLeaveTheQueueWhole)
{
    // The train to be placed waits for its destination; meanwhile the queue steps on and another train
    // is queued due at once.
    TRec_Poezd& a = waiting(kSurgut, 2001, {0}, 0);
    a.stanz_nazn = 0;
    TRec_Poezd& b = waiting(kSurgut, 2003, {5}, 0);
    bool once = true;
    whileDialog = [&] {
        if (!once) return;
        once = false;
        Dvij_Ochered(w, int(kSurgut));  // the nested step of the same second
        ASSERT_TRUE(Dobav_Poezd(w, queue(kSurgut), 2005, 0, 0, 19, 1, 0, nullptr));
    };
    minuteOf(int(kSurgut), 0);
    EXPECT_EQ(a.vid_dvij, 1);
    // 2003 was held behind the train being placed, 2005 was put behind 2003, and the placed train
    // was taken out, not the train at the front.
    EXPECT_EQ(numbers(kSurgut), (std::vector<int>{2003, 2005}));
    EXPECT_EQ(b.min_do_vhoda, kHeadwayMinutes);
    EXPECT_EQ(b.sost_ocheredi, kQueueHeld);
    EXPECT_EQ(queue(kSurgut).GetItem(1).min_do_vhoda, 2 * kHeadwayMinutes);
}

TEST_F(QueueStep, ASnapshotTakenWhileItsDestinationIsAskedRestoresTheTrainWaitingAtTheEntry)
{
    TRec_Poezd& a = waiting(kSurgut, 2001, {0}, 0);
    a.stanz_nazn = 0;
    waiting(kSurgut, 2003, {5}, 0);
    // The second's snapshot is rebuilt while the dialog is open.
    std::vector<uint8_t> taken;
    whileDialog = [&] {
        if (!taken.empty()) return;
        Sohr_Modeli(w, false);
        taken = w.snapshot.Potok_Sohr;
    };
    minuteOf(int(kSurgut), 0);
    ASSERT_EQ(a.vid_dvij, 1);
    ASSERT_FALSE(taken.empty());

    StagedSnapshot staged;
    ASSERT_EQ(parseSnapshot(w, taken, staged), SnapshotFault::None);
    applySnapshot(w.model, staged);
    ASSERT_EQ(numbers(kSurgut), (std::vector<int>{2001, 2003}));
    TRec_Poezd& restored = queue(kSurgut).GetItem(0);
    EXPECT_EQ(restored.min_do_vhoda, 0);
    // Its next minute places it, and the train behind follows in its turn.
    answer = 15;
    minuteOf(int(kSurgut), restored.sek_ocheredi);
    EXPECT_EQ(restored.vid_dvij, 1);
    EXPECT_EQ(numbers(kSurgut), std::vector<int>{2003});
}

TEST_F(QueueStep, OffTheBuiltInLineAWaitingTrainNeverEnters)
{
    w.data.Kod_Uchastka = 2;
    waiting(kSurgut, 2001, {0}, 0);
    minuteOf(int(kSurgut), 0);
    EXPECT_EQ(queue(kSurgut).Count(), 0);
    EXPECT_EQ(w.model.Poezd.Count(), 0);
    EXPECT_EQ(sekz(entry()).sost, 0);
}

// ---- Delays. --------------------------------------------------------------------------------------

TEST_F(QueueStep, WhenADelayStarts)
{
    struct Case {
        const char* what;
        int perDayPass, perDayGruz;
        int tip, form, mdv;
        std::vector<int> script;  // the delay's draws
        int opozd, state;
    };
    // 60 × 1 hour − the deviation 1 (2011 is not in the plan) = 59: a = R(8), then R(2), then R(5).
    const Case cases[] = {
        {"no delays per day: never", 0, 0, 0, 19, 30, {0, 0, 0, 0}, 0, kQueueMoving},
        {"freight, drawn below its rate", 0, 1, 0, 19, 30, {0, 3, 1, 1}, 9 + 1 + 10, kQueueDelayedMayBeOvertaken},
        {"keeps its place with R(5) = 0", 0, 1, 0, 19, 30, {0, 0, 0, 0}, 10, kQueueDelayedKeepsPlace},
        {"freight, drawn at its rate: not delayed", 0, 1, 0, 19, 30, {1}, 0, kQueueMoving},
        {"a passenger consist uses the passenger rate", 0, 10, 2, 19, 30, {0}, 0, kQueueMoving},
        {"... and is delayed by it", 1, 0, 2, 19, 30, {0, 2, 0, 3}, 14, kQueueDelayedMayBeOvertaken},
        {"formed at the queue's own station: never", 10, 10, 0, 12, 30, {0, 0, 0, 0}, 0, kQueueMoving},
        {"within the headway of the entry: never", 10, 10, 0, 19, 9, {0, 0, 0, 0}, 0, kQueueMoving},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue(kSurgut).items.clear();
        w.model.Poezd.clear();
        w.settings.Sr_Opozd_Pass = c.perDayPass;
        w.settings.Sr_Opozd_Gruz = c.perDayGruz;
        w.settings.Max_Opozd_Pass = 1;
        w.settings.Max_Opozd_Gruz = 1;
        TRec_Poezd& p = waiting(kSurgut, 2011, {c.mdv});
        p.tip_sost = static_cast<uint8_t>(c.tip);
        p.stanz_form = static_cast<uint8_t>(c.form);
        r.script.assign(c.script.begin(), c.script.end());
        r.asked.clear();
        minuteOf(int(kSurgut), 0);
        EXPECT_EQ(p.opozd_min, c.opozd);
        EXPECT_EQ(p.sost_ocheredi, c.state);
        if (c.form != 12 && c.mdv - 1 > kHeadwayMinutes) {
            ASSERT_FALSE(r.asked.empty());
            EXPECT_EQ(r.asked[0], 1440);  // one train of the kind in the queue
        }
    }
}

TEST_F(QueueStep, ADelayedTrainAndTheTrainBehindIt)
{
    // State 1: overtaken as soon as the train behind is not later; state 2: keeps its place.
    for (int state : {int(kQueueDelayedMayBeOvertaken), int(kQueueDelayedKeepsPlace)}) {
        SCOPED_TRACE(state);
        queue(kSurgut).items.clear();
        w.model.Poezd.clear();
        TRec_Poezd& a = waiting(kSurgut, 2001, {30, state, 3});
        waiting(kSurgut, 2003, {30});
        minuteOf(int(kSurgut), 0);
        EXPECT_EQ(a.min_do_vhoda, 30);  // a delayed train does not advance
        if (state == kQueueDelayedMayBeOvertaken) {
            EXPECT_EQ(numbers(kSurgut), (std::vector<int>{2003, 2001}));
            // Visited again at its new place in the same pass, its delay ran twice.
            EXPECT_EQ(a.opozd_min, 1);
        } else {
            EXPECT_EQ(numbers(kSurgut), (std::vector<int>{2001, 2003}));
            EXPECT_EQ(a.opozd_min, 2);
            // The train behind closes up to the headway of the delayed train.
            EXPECT_EQ(queue(kSurgut).GetItem(1).min_do_vhoda, 30 + kHeadwayMinutes);
            EXPECT_EQ(queue(kSurgut).GetItem(1).sost_ocheredi, kQueueHeld);
        }
    }
}

}  // namespace
}  // namespace vorn::test
