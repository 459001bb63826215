// The traffic of a day: the plan's running dates, the plan scan with its horizon, duplicate guard and
// jam check, the return working of a passenger train that left the line, and the unscheduled trains.
#include "simulation/traffic/traffic_plan.h"

#include "line_model/data_blocks.h"
#include "simulation/traffic/approach_queues.h"
#include "simulation/trains/train_fixture.h"

namespace vorn::test {
namespace {

const std::string kDemo = std::string(VORN_SOURCE_DIR) + "/data/Data.dat";

// Puts a one-block plan on the straight line. A test loads the plan, sets the clock with at() and
// then calls the scan, because the load also sets the date to 10 June and starts the timer.
class PlanTest : public TrainTest {
protected:
    void loadWithPlan(std::vector<uint16_t> plan, std::vector<uint16_t> threadsEven = {kEnd})
    {
        LineFixture f = straightLine();
        f[Block::Plan_Form] = std::move(plan);
        f[Block::Graf_Pass_Ch] = std::move(threadsEven);
        load(f);
        w.clock.Den = 10;
        w.clock.Mes = 6;
        w.clock.Timer1 = true;
    }
    TOchered_Form& queue(size_t q) { return w.model.Ocheredi.at(q); }
    // The defaults, second 0 and tenth 1, are the instant at which the scan acts. The tests
    // therefore give only hour and minute, and the minute has to be a multiple of ten.
    void at(int h, int m, int s = 0, int tenth = 1)
    {
        w.clock.Vrem_Chas = h;
        w.clock.Vrem_Min = m;
        w.clock.Vrem_Sek = s;
        w.clock.Vrem_Des = tenth;
    }
    ScriptedDraws r;
};

// ---- Runs on date. --------------------------------------------------------------------------------

TEST_F(PlanTest, RunsOnDate)
{
    // One record per rule: number, first and last date, periodicity, list.
    struct Rec {
        // Dates are day times 100 plus month, so 1505 is 15 May and 110 is 1 October. A plain
        // numeric comparison of two such values does not follow the calendar.
        uint16_t nom, from, to, per;
        // The meaning depends on the periodicity: for 1 and 2 the entries are exceptions to the
        // odd or even rule, for 3 and 4 they are the running days themselves.
        std::vector<uint16_t> list;
    };
    const Rec recs[] = {
        {601, 0, 0, 0, {}},             // 0 daily all year
        {603, 1505, 3009, 0, {}},       // 1 summer
        {605, 1512, 1501, 0, {}},       // 2 over the New Year
        {607, 1006, 1006, 0, {}},       // 3 first = last: wraps, so all year
        {609, 0, 0, 1, {131}},          // 4 odd days, not on the 31st
        {611, 0, 0, 1, {101}},          // 5 odd days, not on the 1st after a month of 31 days
        {613, 0, 0, 2, {1}},            // 6 even days, and the 1st after a month of 31 days
        {615, 0, 0, 3, {101, 2512}},    // 7 listed dates
        {617, 0, 0, 4, {1, 15}},        // 8 listed days of the month
        {619, 1505, 3009, 2, {}},       // 9 summer, even days
        {621, 0, 0, 5, {}},             // 10 no such periodicity
        {623, 1505, 0, 0, {}},          // 11 first date only
        {625, 1505, 3009, 3, {1606}},   // 12 range and dates together
        {627, 0, 0, 1, {}},             // 13 odd days, no exceptions
    };
    std::vector<uint16_t> plan;
    for (const Rec& r : recs) {
        // Ten fixed words open each record: time, number, five more words, first date, last date,
        // periodicity.
        plan.insert(plan.end(), {700, r.nom, 0, 0, 1, 2, 8, r.from, r.to, r.per});
        // A daily record ends after its ten words. With another periodicity a count follows, even
        // a count of 0, and then that many entries. Writing a count for periodicity 0 would shift
        // the start of each later record.
        if (r.per != 0) {
            plan.push_back(static_cast<uint16_t>(r.list.size()));
            plan.insert(plan.end(), r.list.begin(), r.list.end());
        }
    }
    plan.push_back(kEnd);
    loadWithPlan(plan);
    const std::vector<uint32_t> pos = planFormRecords(w.data);
    // The cases below index pos by record number, so a wrong count must end the test here instead
    // of reading past the vector.
    ASSERT_EQ(pos.size(), std::size(recs));

    const std::string head = "Ошибка!: Ошибка в блоке [Data_Plan_Form] - \r\n";
    struct Case {
        int rec, date;
        bool runs;
        std::string error;
    };
    const Case cases[] = {
        {0, 101, true, ""},     {0, 3112, true, ""},
        {1, 1405, false, ""},   {1, 1505, true, ""},     {1, 3009, true, ""},    {1, 110, false, ""},
        {2, 2012, true, ""},    {2, 101, true, ""},      {2, 1501, true, ""},    {2, 1601, false, ""},
        {2, 1412, false, ""},   {3, 101, true, ""},      {3, 1006, true, ""},
        {4, 3101, false, ""},   {4, 3103, false, ""},    {4, 2901, true, ""},    {4, 3004, false, ""},
        {4, 102, true, ""},
        {5, 102, false, ""},    {5, 103, true, ""},      {5, 302, true, ""},     {5, 3101, true, ""},
        {6, 102, true, ""},     {6, 103, false, ""},     {6, 202, true, ""},
        {7, 101, true, ""},     {7, 2512, true, ""},     {7, 2612, false, ""},
        {8, 103, true, ""},     {8, 1507, true, ""},     {8, 1607, false, ""},
        {9, 1605, true, ""},    {9, 1505, false, ""},    {9, 1410, false, ""},
        {13, 102, true, ""},    {13, 3101, true, ""},
        {10, 1606, false, head + "неверно указана периодичность курсирования\r\nу поезда №621"},
        {11, 1606, false, head + "нет даты начала или конца курсирования\r\nу поезда №623"},
        {12, 1606, false, head + "указан диапазон курсирования и формирование по датам\r\nу поезда №625"},
    };
    for (const Case& c : cases) {
        // A date error leaves the timer stopped, so it is started again for each case. Otherwise
        // the second error case would find it stopped by the first and prove nothing.
        w.clock.Timer1 = true;
        EXPECT_EQ(Kursir_V_Den(w, pos[size_t(c.rec)], c.date), c.runs) << "record " << c.rec << " date " << c.date;
        const auto shown = takeBoxes();
        if (c.error.empty()) {
            EXPECT_TRUE(shown.empty()) << c.rec;
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{c.error});
            EXPECT_FALSE(w.clock.Timer1) << "a date error pauses the simulation";
        }
    }
}

// ---- The plan scan. -------------------------------------------------------------------------------

TEST_F(PlanTest, ScanInstantAndTheTwelveHourHorizon)
{
    // 2001 due at 12:05 at queue 0.
    loadWithPlan({1205, 2001, 0, 0, 1, 2, 0, 0, 0, 0, kEnd});
    at(0, 0);
    Obrab_Plan_Form(w);
    EXPECT_EQ(queue(0).Count(), 0) << "t = 725 is beyond the horizon";
    // At 00:10 the train is 715 minutes away and inside the horizon, so only the wrong instant can
    // keep it out. The tuples hold minute, tenth, second, while at() takes the second before the
    // tenth.
    for (auto [m, tenth, s] : {std::tuple{10, 0, 0}, {10, 2, 0}, {11, 1, 0}, {10, 1, 1}}) {
        at(0, m, s, tenth);
        Obrab_Plan_Form(w);
        EXPECT_EQ(queue(0).Count(), 0) << m << " " << tenth << " " << s;
    }
    r({1});
    at(0, 10);
    Obrab_Plan_Form(w);
    ASSERT_EQ(queue(0).Count(), 1);
    // 12:05 is minute 725, and at 00:10 that leaves 715. The expected wait is three minutes
    // shorter, 712.
    EXPECT_EQ(queue(0).GetItem(0).min_do_vhoda, 715 - 2 - 1);
    EXPECT_EQ(queue(0).GetItem(0).nom, 2001);
    EXPECT_EQ(r.asked.front(), 2);
    // Scanned again while it waits: not queued twice.
    at(0, 20);
    // At 00:20 the train is still inside the horizon, 705 minutes away, so the count stays at 1
    // only because the scan finds it already waiting.
    Obrab_Plan_Form(w);
    EXPECT_EQ(queue(0).Count(), 1);
}

TEST_F(PlanTest, ADueTrainHasAtLeastAMinuteToGo)
{
    // Due in two minutes, the train would get 2 - 3 = -1 by the reckoning of the previous test.
    // The wait is raised to 1 instead.
    loadWithPlan({1202, 2001, 0, 0, 1, 2, 0, 0, 0, 0, kEnd});
    r({1});
    at(12, 0);
    Obrab_Plan_Form(w);
    ASSERT_EQ(queue(0).Count(), 1);
    EXPECT_EQ(queue(0).GetItem(0).min_do_vhoda, 1);
}

TEST_F(PlanTest, APassengerTrainAfterMidnightRunsOnTomorrowsDate)
{
    // 601 due at 00:03, odd days only: the scan at 12:10 looks at tomorrow's date.
    loadWithPlan({3, 601, 0, 0, 1, 2, 8, 0, 0, 1, 0, kEnd});
    // 00:03 is 713 minutes after 12:10, so it is inside the horizon but on the next day. On the
    // 10th tomorrow is the 11th, odd, and the train runs; on the 11th tomorrow is the 12th and it
    // does not.
    for (auto [dayNumber, queued] : {std::pair{10, true}, {11, false}}) {
        // The queue holds pointers to trains in Poezd, so it is emptied before the trains are. The
        // trains have to go too, or the duplicate guard could still see 601 from the round before.
        queue(0).items.clear();
        w.model.Poezd.clear();
        w.clock.Den = dayNumber;
        w.clock.Mes = 6;
        at(12, 10);
        Obrab_Plan_Form(w);
        EXPECT_EQ(queue(0).Count(), queued ? 1 : 0) << dayNumber;
    }
    // 31 January is followed by 1 February: odd, so it runs.
    queue(0).items.clear();
    w.model.Poezd.clear();
    // This checks the change of month: simply adding one to the day would give 32, an even day,
    // and the train would not be queued.
    w.clock.Den = 31;
    w.clock.Mes = 1;
    at(12, 10);
    Obrab_Plan_Form(w);
    EXPECT_EQ(queue(0).Count(), 1);
}

TEST_F(PlanTest, NotQueuedAgainWithinAnHourOfEnteringTheLine)
{
    loadWithPlan({1000, 2001, 0, 0, 1, 2, 0, 0, 0, 0, kEnd});
    TRec_Poezd& onLine = w.model.Poezd.add();
    onLine.nom = 2001;
    onLine.vid_dvij = 1;
    for (auto [minutes, queued] : {std::pair{0, false}, {59, false}, {60, true}}) {
        // Only the queue is emptied here. Clearing Poezd as well would destroy the train that
        // onLine refers to.
        queue(0).items.clear();
        // The limit is exclusive: 59 minutes on the line still block the plan's train of the same
        // number, 60 no longer do.
        onLine.min_na_linii = static_cast<uint8_t>(minutes);
        at(9, 50);
        Obrab_Plan_Form(w);
        EXPECT_EQ(queue(0).Count(), queued ? 1 : 0) << minutes;
    }
}

TEST_F(PlanTest, JamAtTheEleventhHeldTrain)
{
    loadWithPlan({1000, 2001, 0, 0, 1, 2, 0, 0, 0, 0, kEnd});
    for (int held : {10, 11}) {
        SCOPED_TRACE(held);
        queue(1).items.clear();
        queue(0).items.clear();
        w.model.Poezd.clear();
        // The held trains stand in queue 1 while the plan's train belongs to queue 0, so the jam
        // check has to look beyond the queue being fed. Their numbers are odd from 3001 and never
        // equal 2001.
        for (int k = 0; k < held; ++k) {
            TRec_Poezd& p = w.model.Poezd.add();
            p.nom = static_cast<uint16_t>(3001 + 2 * k);
            p.sost_ocheredi = kQueueHeld;
            p.min_do_vhoda = static_cast<uint16_t>(8 * (k + 1));
            // The queue stores the address, so this relies on later calls of Poezd.add() leaving
            // the earlier trains where they are.
            queue(1).items.push_back(&p);
        }
        w.clock.Timer1 = true;
        at(9, 50);
        Obrab_Plan_Form(w);
        if (held == 10) {
            EXPECT_TRUE(takeBoxes().empty());
            EXPECT_EQ(queue(0).Count(), 1);
        } else {
            EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Error: Затор на подходе к ст.(р-зд.) Вторая"});
            EXPECT_FALSE(w.clock.Timer1);
            EXPECT_EQ(queue(0).Count(), 0) << "the scan ends at the jam";
        }
    }
}

TEST_F(PlanTest, APlanWithoutItsEndMark)
{
    // The walk stays inside the block: the records before the fault are queued, then the message.
    const std::vector<uint16_t> good = {1000, 2001, 0, 0, 1, 2, 0, 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<uint16_t> tail;
    };
    const Case cases[] = {
        {"no end mark", {}},
        {"a list longer than the block", {1000, 2003, 0, 0, 1, 2, 0, 0, 0, 3, 40, 1, 2}},
        {"a record cut short", {1000, 2003, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> plan = good;
        plan.insert(plan.end(), c.tail.begin(), c.tail.end());
        loadWithPlan(plan);
        at(9, 50);
        Obrab_Plan_Form(w);
        EXPECT_EQ(queue(0).Count(), 1);
        EXPECT_EQ(takeBoxes(),
                  std::vector<std::string>{"Error: Ошибка в блоке данных [Data_Plan_Form] - не найден конец блока"});
        EXPECT_FALSE(w.clock.Timer1);
    }
}

// ---- Passenger turnover. --------------------------------------------------------------------------

TEST_F(PlanTest, ReturnWorkingAfterATrainLeftTheLine)
{
    // 602 arrives at station 1 (queue 0's station) at 09:00 by its thread; its return working 601 is
    // due at the record's time with the record's origin.
    struct Case {
        const char* what;
        // hhmm is the planned time of the return working; h and m are the clock when 602 leaves
        // the line.
        int variant, origin, hhmm, h, m;
        // H is the expected min_do_ocheredi and F the expected min_do_vhoda. With a minimum in
        // force the wait is split evenly between them: from Когалым 10:30 is only 90 minutes off,
        // less than 8 hours, so a day is added and 1530 gives 765 each. From Пурпе 720 minutes
        // satisfy the 11 hours and give 360 each. From Новый Уренгой 960 becomes 2400, so 1200
        // each.
        int H, F;
    };
    const Case cases[] = {
        {"on time, no minimum", 1, 1, 1030, 9, 0, 0, 90},
        {"an hour late", 1, 1, 1030, 10, 0, 0, 30},
        {"later than its return: at least a minute", 1, 1, 1030, 11, 0, 0, 1},
        {"left four hours early: taken as late", 1, 1, 1030, 5, 0, 0, 1},
        {"from Когалым: 8 hours at least, half of it hidden", 1, 31, 1030, 9, 0, 765, 765},
        {"from Пурпе: 11 hours", 1, 15, 2100, 9, 0, 360, 360},
        {"from Новый Уренгой: a day", 1, 18, 100, 9, 0, 1200, 1200},
        {"the minima are the built-in line's only", 2, 31, 1030, 9, 0, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fourth word of the record, 602, is what ties the return working to the arriving
        // train. The second block is the thread of 602, with its arrival at 900.
        loadWithPlan({uint16_t(c.hhmm), 601, 0, 602, uint16_t(c.origin), 19, 8, 0, 0, 0, kEnd},
                     {602, 0, 0, 0, 1, 1, 1, 2, 0, 800, 1, 900, 0, kEnd});
        w.data.Kod_Uchastka = static_cast<uint16_t>(c.variant);
        at(c.h, c.m);
        Oborot_Pass(w, 602);
        ASSERT_EQ(queue(0).Count(), 1);
        const TRec_Poezd& p = queue(0).GetItem(0);
        EXPECT_EQ(p.nom, 601);
        EXPECT_EQ(p.min_do_ocheredi, c.H);
        EXPECT_EQ(p.min_do_vhoda, c.F);
        EXPECT_EQ(p.stanz_form, c.origin);
        EXPECT_EQ(p.stanz_nazn, 19);
    }
    // A freight train and a passenger train without a turnover record queue nothing.
    Oborot_Pass(w, 2002);
    Oborot_Pass(w, 604);
    EXPECT_EQ(queue(0).Count(), 1);
}

// ---- Unscheduled freight trains on the demo line. -------------------------------------------------

class Unscheduled : public TrainTest {
protected:
    // Loads the demo line and sets the two rates. A stream produces a train when its draw out of
    // 86400 is below its rate: Avt_Form_Nij serves streams 1 and 2, Avt_Form_Sever streams 3 and
    // 4. The tenth must be 0, or no stream draws at all.
    void SetUp() override
    {
        DataFile d;
        uint8_t flag = 0;
        ASSERT_TRUE(readDataFile(kDemo, d, flag));
        load(std::move(d));
        w.settings.Avtom_Formir = true;
        w.settings.Avt_Form_Nij = 2;
        w.settings.Avt_Form_Sever = 5;
        w.clock.Vrem_Des = 0;
    }
    int total()
    {
        int n = 0;
        for (const TOchered_Form& q : w.model.Ocheredi) n += q.Count();
        return n;
    }
    ScriptedDraws r;
};

TEST_F(Unscheduled, FourStreamsWithScriptedDraws)
{
    // Stream 1 drawn (1 < 2): type R(4) = 2 → 8; wagons, number and second. Stream 2 not (2 < 2 fails).
    // Stream 3 drawn (4 < 5): type R(4) = 3 → 9, then the origin R(4) = 1 → Пурпе. Stream 4 not.
    r({1, 2, 0, 0, 0, 2, 4, 3, 1, 0, 0, 0, 5});
    Avtom_Formir(w);
    // The order of the draws is part of what is tested, since the script is handed out in
    // sequence. The number is drawn from 50 at first and from 49 for the second train, because
    // 2801 is then taken; a draw of 0 therefore gives 2803.
    EXPECT_EQ(r.asked, (std::vector<int>{86400, 4, 16, 50, 60, 86400, 86400, 4, 4, 16, 49, 60, 86400}));
    ASSERT_EQ(w.model.Ocheredi[1].Count(), 1);
    ASSERT_EQ(w.model.Ocheredi[5].Count(), 1);
    EXPECT_EQ(w.model.Ocheredi[3].Count(), 0);
    const TRec_Poezd& a = w.model.Ocheredi[1].GetItem(0);
    EXPECT_EQ(a.stanz_form, 1);
    EXPECT_EQ(a.stanz_nazn, 19);
    EXPECT_EQ(a.tip_sost, 8);
    EXPECT_EQ(a.min_do_vhoda, 720);
    EXPECT_EQ(a.nom, 2801);
    const TRec_Poezd& b = w.model.Ocheredi[5].GetItem(0);
    EXPECT_EQ(b.stanz_form, 15);
    EXPECT_EQ(b.stanz_nazn, 19);
    EXPECT_EQ(b.tip_sost, 9);
    EXPECT_EQ(b.nom, 2803);

    // Streams 2 and 4 towards the line's end at Нижневартовск and the north.
    r.asked.clear();
    // Stream 2: type 0 (its weight drawn too); stream 4: type R(4) = 3 → 6, destination 3 → Новый Уренгой.
    r({5, 0, 0, 0, 0, 0, 0, 5, 0, 3, 3, 0, 0, 0, 0});
    // The two fives switch off the other streams: 5 < 2 fails for stream 1 and 5 < 5 fails for
    // stream 3. Streams 2 and 4 draw 0 and both feed queue 3, in that order.
    Avtom_Formir(w);
    ASSERT_EQ(w.model.Ocheredi[3].Count(), 2);
    const TRec_Poezd& c = w.model.Ocheredi[3].GetItem(0);
    const TRec_Poezd& d = w.model.Ocheredi[3].GetItem(1);
    EXPECT_EQ(c.stanz_form, 19);
    EXPECT_EQ(c.stanz_nazn, 1);
    EXPECT_EQ(c.tip_sost, 0);
    EXPECT_EQ(d.stanz_nazn, 18);
    EXPECT_EQ(d.tip_sost, 6);
    // Trains in this direction get even numbers, while the two of the first call were odd.
    EXPECT_EQ(c.nom % 2, 0);
}

TEST_F(Unscheduled, NothingWithoutTheSettingOffTheLineOrOutsideTenthZero)
{
    struct Case {
        const char* what;
        bool on;
        int mainLineRate, northRate, variant, tenth;
        bool draws;
    };
    const Case cases[] = {
        {"setting off", false, 10, 10, 1, 0, false},
        {"another line variant", true, 10, 10, 2, 0, false},
        {"tenth 1", true, 10, 10, 1, 1, false},
        {"on, both rates 0: drawn, never queued", true, 0, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.settings.Avtom_Formir = c.on;
        w.settings.Avt_Form_Nij = c.mainLineRate;
        w.settings.Avt_Form_Sever = c.northRate;
        w.data.Kod_Uchastka = static_cast<uint16_t>(c.variant);
        w.clock.Vrem_Des = c.tenth;
        // Emptied for each case, so that draws of an earlier case are not counted in this one.
        r.asked.clear();
        // At a rate of 10 in 86400 a hundred calls would rarely queue a train anyway, so an empty
        // line alone shows little. The check that no draw was even asked for is the one that
        // proves a stream was off.
        for (int s = 0; s < 100; ++s) Avtom_Formir(w);
        EXPECT_EQ(total(), 0);
        EXPECT_EQ(r.asked.empty(), !c.draws);
    }
}

TEST_F(Unscheduled, LoadCheckOfTheQueuesTheStreamsFeed)
{
    uint8_t flag = 0;
    EXPECT_TRUE(checkTrafficQueues(w.data, w.model, flag));
    // Five queues leave indices 0 to 4, but stream 3 feeds queue 5, so the check must refuse the
    // data and raise the flag.
    w.model.Ocheredi.resize(5);
    EXPECT_FALSE(checkTrafficQueues(w.data, w.model, flag));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Ошибка!: Неверный формат блока данных Data_Podhod_Form в data.dat"});
    // The same short list passes for another line variant, because the streams run on variant 1
    // only and need no queues elsewhere.
    w.data.Kod_Uchastka = 2;
    EXPECT_TRUE(checkTrafficQueues(w.data, w.model, flag));
}

}  // namespace
}  // namespace vorn::test
