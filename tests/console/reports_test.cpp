// The three reports: their texts, columns and window sizes for small fixtures of trains, queues and
// plan records, and the check of two trains of one thread formed on the same day.
#include "console/reports.h"

#include "line_model/texts.h"
#include "simulation/trains/train_fixture.h"

namespace vorn::test {
namespace {

class ReportTest : public TrainTest {
protected:
    // The straight line with a queue of approaching trains and one of local formation, and a plan.
    void loadLine(std::vector<uint16_t> plan = {0xFFFF}, int variant = 2)
    {
        LineFixture f = straightLine();
        f.podhod = {{1, 1, 1, 1}, {2, 0, 14, 2}, {2, 0, 14, 1}};
        f[Block::Plan_Form] = std::move(plan);
        load(f);
        // The reports ask only the variant of the line; the straight line has none of the built-in
        // line's throats, so it is read as another variant and then named the built-in one.
        w.data.Kod_Uchastka = variant;
    }
    TRec_Poezd& onLine(int nom, int ves, int length, int form, int nazn)
    {
        TRec_Poezd& p = w.model.Poezd.add();
        p.vid_dvij = 1;
        p.nom = static_cast<uint16_t>(nom);
        p.ves = static_cast<uint8_t>(ves);
        p.dlina_sost = static_cast<uint16_t>(length);
        p.stanz_form = static_cast<uint8_t>(form);
        p.stanz_nazn = static_cast<uint8_t>(nazn);
        return p;
    }
    TRec_Poezd& queued(size_t q, int nom, int mdv)
    {
        TRec_Poezd& p = w.model.Poezd.add();
        p.nom = static_cast<uint16_t>(nom);
        p.ves = 40;
        p.dlina_sost = 7000;
        p.stanz_form = 1;
        p.stanz_nazn = 2;
        p.min_do_vhoda = static_cast<uint16_t>(mdv);
        w.model.Ocheredi.at(q).items.push_back(&p);
        return p;
    }
};

TEST_F(ReportTest, TrainsReportOfAnEmptySection)
{
    loadLine();
    const Report r = reportTrains(w);
    EXPECT_EQ(r.caption, "Справка по составам");
    EXPECT_EQ(r.clientWidth, 558);
    EXPECT_EQ(r.clientHeight, 112);
    EXPECT_FALSE(r.verticalScrollBar);
    const std::vector<std::string> expected = {" НОМЕР   ВЕС   ДЛИНА   СТ. ФОРМИРОВАНИЯ   СТ. НАЗНАЧЕНИЯ",
                                               " " + std::string(59, '-'), " -----------------", " =================",
                                               " Всего на участке: 0"};
    EXPECT_EQ(r.lines, expected);
}

TEST_F(ReportTest, TrainsReportListsEvenNumbersThenOddByNumber)
{
    loadLine();
    onLine(2003, 50, 7000, 1, 2);
    onLine(2002, 40, 210, 2, 0);   // 1.5 wagons: 2; no destination
    onLine(602, 12, 350, 0, 1);    // 2.5 wagons: 2 (half to even); no origin
    onLine(1, 1, 140, 1, 1).vid_dvij = 3;
    w.model.Poezd.add().nom = 2004;  // waiting in a queue: not on the section
    const Report r = reportTrains(w);
    const std::vector<std::string> expected = {
        " НОМЕР   ВЕС   ДЛИНА   СТ. ФОРМИРОВАНИЯ   СТ. НАЗНАЧЕНИЯ",
        " " + std::string(59, '-'),
        "  602   1200       2                      Первая",
        " 2002   4000       2   Вторая             ",
        " -----------------",
        "    1    100       1   Первая             Первая",
        " 2003   5000      50   Первая             Вторая",
        " =================",
        " Всего на участке: 4"};
    EXPECT_EQ(r.lines, expected);
    EXPECT_EQ(r.clientHeight, (4 + 6) * 17 + 10);
}

TEST_F(ReportTest, ApproachesReportListsTrainsDueWithinThreeHours)
{
    // 2001 is in the plan at 10:10 and is expected at 10:20: ten minutes late.
    loadLine({1010, 2001, 0, 0, 1, 2, 0, 0, 0, 0, 0xFFFF});
    w.clock.Vrem_Chas = 10;
    w.clock.Vrem_Min = 0;
    w.clock.Den = 5;
    w.clock.Mes = 3;
    queued(0, 2001, 18);
    queued(0, 2003, 180);
    queued(0, 2005, 181);
    queued(0, 2007, 0xFFFF);  // being placed
    queued(1, 2002, 10);
    const Report r = reportApproaches(w, 1080);
    const std::vector<std::string> expected = {
        " ВЦ СВЕР   92 05.03 10-00 НОД08",
        " НАЛИЧИЕ НЕЧЕТНЫХ ПОЕЗДОВ НАЗНАЧЕНИЕМ НА СТ. ПЕРВАЯ",
        "",
        " НОМЕР   ВЕС   ДЛИНА   СТ. ФОРМИРОВАНИЯ   СТ. НАЗНАЧЕНИЯ    ДАТА   ВРЕМЯ   ОПОЗД ",
        " " + std::string(79, '-'),
        " 2001   4000      50   Первая             Вторая            05.03  10-20   00-10",
        " 2003   4000      50   Первая             Вторая            05.03  13-02   НЕГР.",
        "",
        "",
        // The third queue brings trains of direction 0 to the second station; none is waiting.
        " ВЦ СВЕР   92 05.03 10-00 НОД08",
        " НАЛИЧИЕ ЧЕТНЫХ ПОЕЗДОВ НАЗНАЧЕНИЕМ НА СТ. ВТОРАЯ",
        "",
        " НОМЕР   ВЕС   ДЛИНА   СТ. ФОРМИРОВАНИЯ   СТ. НАЗНАЧЕНИЯ    ДАТА   ВРЕМЯ   ОПОЗД ",
        " " + std::string(79, '-'),
        "",
        "",
        " ВЦ СВЕР   91 05.03 10-00 НОД08",
        " НАЛИЧИЕ ПОЕЗДОВ МЕСТНОГО ФОРМИРОВАНИЯ ПО СТ. ВТОРАЯ",
        "",
        " НОМЕР   ВЕС   ДЛИНА   СТ. НАЗНАЧЕНИЯ    ДАТА   ВРЕМЯ",
        " " + std::string(52, '-'),
        " 2002   4000      50   Вторая            05.03  10-12   НЕГР.",
        "",
        ""};
    EXPECT_EQ(r.lines, expected);
    EXPECT_EQ(r.clientWidth, 738);
    EXPECT_EQ(r.clientHeight, 24 * 17 + 10);
    EXPECT_FALSE(r.verticalScrollBar);
}

TEST_F(ReportTest, ApproachesReportRollsOverToTheNextYearAndScrollsWhenTall)
{
    loadLine();
    w.clock.Vrem_Chas = 23;
    w.clock.Vrem_Min = 59;
    w.clock.Den = 31;
    w.clock.Mes = 12;
    queued(0, 2001, 0);
    // A monitor of 170 pixels holds 7 lines: the report's 15 do not fit.
    const Report r = reportApproaches(w, 170);
    ASSERT_GE(r.lines.size(), 6u);
    EXPECT_NE(r.lines[5].find("01.01  00-01"), std::string::npos) << r.lines[5];
    EXPECT_TRUE(r.verticalScrollBar);
    EXPECT_EQ(r.clientHeight, 7 * 17 + 10);
    EXPECT_EQ(r.extraOuterWidth, 18);
}

// A plan record of an even passenger train of queue 2 running every day, or as `tail` says.
std::vector<uint16_t> planRecord(int nom, std::vector<uint16_t> dates = {0, 0, 0})
{
    std::vector<uint16_t> r = {800, static_cast<uint16_t>(nom), 2, 0, 1, 2, 2};
    r.insert(r.end(), dates.begin(), dates.end());
    return r;
}

TEST_F(ReportTest, CalendarsShowEveryDayOfTheYear)
{
    std::vector<uint16_t> plan = planRecord(602, {0, 0, 4, 1, 1});  // on the 1st of each month
    const auto odd = planRecord(601);                              // odd: not listed
    plan.insert(plan.end(), odd.begin(), odd.end());
    plan.push_back(0xFFFF);
    loadLine(plan, 1);
    const CalendarReport c = reportCalendars(w, 1080);
    const Report& r = c.report;
    EXPECT_EQ(r.caption, "Графики курсирования четных пассажирских поездов по ст. Сургут");
    EXPECT_EQ(r.clientWidth, 963);
    EXPECT_EQ(r.clientHeight, (1080 / 17 - 3) * 17 + 10);
    ASSERT_EQ(c.rows.size(), 1u);
    EXPECT_EQ(c.rows[0].nom, 602);
    ASSERT_EQ(c.rows[0].runs.size(), 365u);
    EXPECT_TRUE(c.rows[0].runs[0]);
    EXPECT_FALSE(c.rows[0].runs[1]);
    EXPECT_TRUE(c.rows[0].runs[31]);  // 1 February

    ASSERT_EQ(r.lines.size(), 1u + 4 + 12 + 2 + 2);
    EXPECT_EQ(r.lines[1], " поезд №602  Первая - Вторая");
    EXPECT_EQ(r.lines[3].rfind(" мес\\день  1  2  3", 0), 0u) << r.lines[3];
    const std::string january = r.lines[5], february = r.lines[6];
    EXPECT_EQ(utf8Length(january), 102u);
    EXPECT_EQ(utf8Length(february), 9u + 28 * 3);
    EXPECT_EQ(january.substr(january.size() - 6), "  .  .");
    EXPECT_NE(january.find("  Х  ."), std::string::npos);
    EXPECT_EQ(r.lines.back(), " Всего поездов: 1");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReportTest, CalendarsListNothingOnAnotherLine)
{
    std::vector<uint16_t> plan = planRecord(602);
    plan.push_back(0xFFFF);
    loadLine(plan, 2);
    const CalendarReport c = reportCalendars(w, 1080);
    EXPECT_FALSE(c.report.setCaption);
    EXPECT_TRUE(c.rows.empty());
    EXPECT_EQ(c.report.lines.back(), " Всего поездов: 0");
}

TEST_F(ReportTest, ARecordWithWrongDatesIsReportedOnce)
{
    std::vector<uint16_t> plan = planRecord(602, {101, 0, 0});  // a first date without a last
    plan.push_back(0xFFFF);
    loadLine(plan, 1);
    reportCalendars(w, 1080);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("нет даты начала или конца курсирования"), std::string::npos);
}

TEST_F(ReportTest, TwoTrainsOfOneThreadFormedOnTheSameDay)
{
    // 602 runs from 1 March, 604 in March only; both stand in the label of one even thread.
    std::vector<uint16_t> plan = planRecord(602, {103, 3112, 0});
    const auto second = planRecord(604, {103, 3103, 0});
    plan.insert(plan.end(), second.begin(), second.end());
    plan.push_back(0xFFFF);
    LineFixture f = straightLine();
    f.podhod = {{1, 1, 1, 1}, {2, 0, 14, 2}, {2, 0, 14, 1}};
    f[Block::Plan_Form] = plan;
    f[Block::Graf_Pass_Ch] = {602, 604, 0, 0, 1, 0, 0, 2, 0, 800, 1, 900, 0, 0xFFFF};
    load(f);
    w.data.Kod_Uchastka = 1;
    const CalendarReport c = reportCalendars(w, 1080);
    ASSERT_EQ(c.rows.size(), 2u);
    boxes.shown.clear();
    checkSameThreadCalendars(w, c.rows);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Ошибка!");
    EXPECT_EQ(boxes.shown[0].text, "Ошибка в блоке [Data_Plan_Form]\r\nформирование в один день (1 марта)\r\n"
                                   "у поездов №602 и №604");
}

TEST_F(ReportTest, APlanWithoutItsEndEndsTheReport)
{
    loadLine({800, 602, 2, 0, 1, 2, 2, 0, 0, 0}, 1);
    const CalendarReport c = reportCalendars(w, 1080);
    EXPECT_TRUE(c.rows.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Ошибка в блоке данных [Data_Plan_Form] - не найден конец блока");
}

}  // namespace
}  // namespace vorn::test
