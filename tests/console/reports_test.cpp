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
        LineFixture f = pryamayaLiniya();
        f.podhod = {{1, 1, 1, 1}, {2, 0, 14, 2}, {2, 0, 14, 1}};
        f[Block::Plan_Form] = std::move(plan);
        load(f);
        // The reports ask only the variant of the line; the straight line has none of the built-in
        // line's throats, so it is read as another variant and then named the built-in one.
        w.data.Kod_Uchastka = variant;
    }
    TRec_Poezd& onLine(int nom, int ves, int dlina, int form, int nazn)
    {
        TRec_Poezd& p = w.model.Poezd.add();
        p.vid_dvij = 1;
        p.nom = static_cast<uint16_t>(nom);
        p.ves = static_cast<uint8_t>(ves);
        p.dlina_sost = static_cast<uint16_t>(dlina);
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

}  // namespace
}  // namespace vorn::test
