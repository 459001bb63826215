// A data error met inside a train's step leaves the train and the sections as they were, and is shown
// once however often the step meets it again. The data here is faulty in ways the start-up checks
// refuse; the tests build the model without them to reach the step with it.
#include "simulation/trains/movement.h"

#include "line_model/data_blocks.h"
#include "simulation/trains/train_fixture.h"

#include <functional>
#include <tuple>

namespace vorn::test {
namespace {

auto state(const TRec_Poezd& p)
{
    return std::make_tuple(p.sekz_gol, p.rasst_gol, p.sekz_hv, p.rasst_hv, p.koord, p.do_ost, p.skorost, p.stoyanka,
                           p.tr_st, p.napr, p.stanz_perenos);
}

class TrainStepTransaction : public TrainTest {
public:
    using TrainTest::poezd;
};

TEST_F(TrainStepTransaction, ADataErrorInsideTheStepChangesNothingAndIsShownOnce)
{
    struct Case {
        const char* what;
        std::function<void(LineFixture&)> data;          // the faulty data the model is built from
        std::function<void(World&)> after;               // a fault written into the data after the build
        std::function<TRec_Poezd&(TrainStepTransaction&)> train;
        std::vector<int> sections;                       // sections whose state must not change
        std::string message;                             // "caption: text"
    };
    const Case cases[] = {
        {"the head enters a section and the timetable has no end mark",
         [](LineFixture& f) { f[Block::Graf_Pass_N] = {951, 0, 0, 0, 2, 0, 0, 1, 0, 800}; },
         [](World&) {},
         [](TrainStepTransaction& t) -> TRec_Poezd& {
             TRec_Poezd& p = t.poezd(2, 1, 3, 100, 3, 1100, 1000, 150);
             p.koord = 1000;  // within 5 km of station 1's stop
             return p;
         },
         {3, 4}, "Ошибка!: Неверный формат блока данных Data_Graf_Pass_N в data.dat"},
        {"the tail leaves its section for one beyond the topology",
         [](LineFixture&) {},
         [](World& w) { w.data.Data[w.data.ind(Block::Sl_Sekz) + 13u * (11 - 1) + 4] = 40; },
         [](TrainStepTransaction& t) -> TRec_Poezd& { return t.poezd(1, 0, 10, 500, 11, 80, 580, 100); },
         {10, 11}, "Ошибка!: Неверный формат блока данных Data_Sl_Sekz в data.dat"},
        {"a passenger train turns over at its destination and the look-ahead of its new direction fails",
         [](LineFixture& f) { f[Block::Plan_Form] = {1030, 952, 0, 951, 2, 1, 6, 0, 0, 0, 0xFFFF}; },
         [](World& w) {
             w.clock.Vrem_Chas = 10;
             w.clock.Vrem_Min = 5;  // 25 minutes before the return train: it turns over now
             // No signal in front of the new head, and beyond it a section outside the topology.
             w.data.Data[w.data.ind(Block::Sl_Sekz) + 13u * (11 - 1) + 9] = 0;
             w.data.Data[w.data.ind(Block::Sl_Sekz) + 13u * (11 - 1) + 4] = 40;
         },
         [](TrainStepTransaction& t) -> TRec_Poezd& {
             TRec_Poezd& p = t.poezd(2, 1, 11, 3000, 11, 6000, 3000, 0);
             p.nom = 951;
             p.stanz_form = 1;
             p.stanz_nazn = 2;
             p.stoyanka = 1000;
             p.tr_st = 1200;
             return p;
         },
         {11}, "Ошибка данных: Индекс списка Sekzii вне границ (40)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w = World{};
        LineFixture f = straightLine();
        c.data(f);
        load(f);
        c.after(w);
        w.tracks.rebuild(w.data, w.model);  // the data was changed after the build
        TRec_Poezd& p = c.train(*this);
        const auto before = state(p);
        std::vector<TRec_Sekzii> sections;
        for (int s : c.sections) sections.push_back(sekz(s));

        w.clock.Vrem_Des = p.faza;
        w.clock.Timer1 = true;
        for (int round = 0; round < 3; ++round) {
            w.clock.Vrem_Des = p.faza;
            Dvij_Poezd(w);
            EXPECT_EQ(state(p), before) << "round " << round;
            for (size_t k = 0; k < c.sections.size(); ++k) {
                EXPECT_EQ(sekz(c.sections[k]).sost, sections[k].sost) << "section " << c.sections[k];
                EXPECT_EQ(sekz(c.sections[k]).napr, sections[k].napr) << "section " << c.sections[k];
            }
        }
        EXPECT_FALSE(w.clock.Timer1);  // the simulation paused for the box
        EXPECT_EQ(takeBoxes(), std::vector<std::string>{c.message});
    }
}

TEST_F(TrainStepTransaction, AReversalThatMeetsADataErrorChangesNothing)
{
    load(straightLine());
    TRec_Poezd& p = poezd(1, 1, 4, 9000, 3, 2000, 5000);
    // Section 3's next section in direction 1 lies beyond the section list: the walk from the new
    // head back to the new tail cannot be finished.
    w.data.Data[w.data.ind(Block::Sl_Sekz) + 13u * (3 - 1) + 1] = 40;
    w.tracks.rebuild(w.data, w.model);  // the data was changed after the build
    const auto before = state(p);
    EXPECT_THROW(Smena_Napr_Poezd(w, p), DataError);
    EXPECT_EQ(state(p), before);
    EXPECT_EQ(sekz(3).napr, 1);
    EXPECT_EQ(sekz(4).napr, 1);
}

}  // namespace
}  // namespace vorn::test
