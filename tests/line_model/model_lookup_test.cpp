// The model's look-ups and their messages, the lists' index checks and the train list's ownership.
#include "line_model/model_fixture.h"
#include "simulation/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace vorn;

namespace {

// Starts each test from a freshly built small line, widened to three stations, with an empty train
// list. The tests add trains or set task fields by hand, run the look-ups against the shared world
// w and read the recorded boxes. A box stays in the record until takeBox or a clear removes it, so
// one of them has to come between two calls whose messages are to be told apart.
class ModelLookup : public test::ModelTest {
protected:
    void SetUp() override
    {
        test::LineFixture f = test::smallLine();
        f.header[1] = 3;
        f.stanz.resize(3);
        f.gorl = {{1, 0, 0}, {1, 1, 0}, {2, 1, 0}};
        f.podhod = {{1, 1, 1, 1}};
        // The three leading zeros are the lamp counts, so each record after them is just section,
        // switch and station. Section 2 stands twice, with stations 1 and 2, and section 7 names
        // station 3, which the load accepts only because the station count was raised to 3.
        f[Block::Str] = {0, 0, 0, /**/ 2, 1, 1, /**/ 7, 1, 3, /**/ 2, 1, 2, 0xFFFF};
        load(f);
    }
    // Appends to the list, so the order of the calls gives the trains their indices 0, 1, 2. Kind
    // 0 makes a waiting train, and the tail section stays 0 unless the test sets it.
    TRec_Poezd& train(int nom, int vid, int head)
    {
        TRec_Poezd& p = w.model.Poezd.add();
        p.nom = static_cast<uint16_t>(nom);
        p.vid_dvij = static_cast<uint8_t>(vid);
        p.sekz_gol = static_cast<uint16_t>(head);
        return p;
    }
};

TEST_F(ModelLookup, SwitchAndStationOfASwitchSection)
{
    // The first entry of the section counts.
    EXPECT_EQ(VichNomStr(w, 2), 1);
    EXPECT_EQ(VichNomStanz(w, 2), 1);
    EXPECT_EQ(VichNomStanz(w, 7), 3);
    EXPECT_EQ(takeBox(), "");

    // 419 is 1A3 in hex, the form the message prints. The section lies beyond the line's 0..9, yet
    // the answer is 0 with a box, not a DataError.
    EXPECT_EQ(VichNomStr(w, 419), 0);
    EXPECT_EQ(takeBox(), "Ошибка!: п/п Strel.VichNomStr - секция 01A3H не относится к стрелке");
    EXPECT_EQ(VichNomStanz(w, 3), 0);
    EXPECT_EQ(takeBox(), "Ошибка!: п/п Strel.VichNomStanz - секция 0003H не относится к стрелке");
}

TEST_F(ModelLookup, ADataErrorPausesARunningSimulationFirst)
{
    w.clock.Timer1 = true;
    // The order shows only while the box is up: after the call, a clock stopped too late would
    // look the same.
    boxes.whileOpen = [&](const platform::BoxRequest&) { EXPECT_FALSE(w.clock.Timer1); };
    VichNomStr(w, 3);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].modality, platform::BoxModality::System);
    EXPECT_EQ(w.clock.Label_pause, "Пауза");

    // A stopped simulation stays stopped.
    boxes.shown.clear();
    // A pause that toggled would start the clock here.
    VichNomStr(w, 3);
    EXPECT_FALSE(w.clock.Timer1);
}

TEST_F(ModelLookup, DepartureTaskLookUp)
{
    TRec_Zadan_DSP& z = w.model.Zadan_DSP.GetItem(1);  // station 1, direction 1
    z.put = 3;
    z.napr_poezd = 1;
    // Station, throat direction and track must match together; each of the next three calls
    // changes one of them.
    EXPECT_TRUE(Find_Zadan(w.model, 1, 1, 3));
    EXPECT_FALSE(Find_Zadan(w.model, 1, 1, 2));
    EXPECT_FALSE(Find_Zadan(w.model, 1, 0, 3));
    EXPECT_FALSE(Find_Zadan(w.model, 2, 1, 3));
    z.napr_poezd = 0;  // a reception task for the throat is no departure task
    EXPECT_FALSE(Find_Zadan(w.model, 1, 1, 3));
}

TEST_F(ModelLookup, TrainLookUpsSkipQueuedTrains)
{
    train(2001, 0, 3);  // waiting in a queue
    train(2002, 1, 3);
    TRec_Poezd& tail = train(2003, 2, 4);
    tail.sekz_hv = 5;
    train(2001, 1, 6);

    EXPECT_EQ(w.model.Poezd.Count(), 4);
    EXPECT_EQ(w.model.Poezd.Kol_Poezd(), 3);
    // Index 0 has the same head section but is waiting, so the search goes on to index 1. Indices
    // count the queued trains too, which is why the last train is found at 3 although Kol_Poezd is
    // 3.
    EXPECT_EQ(w.model.Poezd.Find_index_sekz(3), 1);
    EXPECT_EQ(w.model.Poezd.Find_index_sekz(5), -1);  // only a train's tail is there
    EXPECT_EQ(w.model.Poezd.Find_index_sekz(6), 3);
    EXPECT_EQ(Find_index_nom_poezd(w, 2001), 3);  // the queued 2001 is not on the line
    EXPECT_EQ(Find_index_nom_poezd(w, 2003), 2);
    EXPECT_EQ(takeBox(), "");
}

TEST_F(ModelLookup, AnUnknownTrainNumberIsReportedAndFindsNoTrain)
{
    train(2002, 1, 3);
    w.clock.Timer1 = true;
    EXPECT_EQ(Find_index_nom_poezd(w, 1234), -1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    EXPECT_EQ(boxes.shown[0].icon, platform::BoxIcon::Error);
    EXPECT_EQ(boxes.shown[0].modality, platform::BoxModality::Application);
    EXPECT_EQ(boxes.shown[0].text, "п/п Poezd.Find_index_nom_poezd - не найден номер поезда 1234");
    EXPECT_FALSE(w.clock.Timer1);
}

TEST_F(ModelLookup, ListsRefuseIndicesOutsideThem)
{
    Model& m = w.model;
    EXPECT_THROW(m.Lamp.GetItem(-1), DataError);
    EXPECT_THROW(m.Lamp.GetItem(20), DataError);
    EXPECT_NO_THROW(m.Lamp.GetItem(19));
    EXPECT_THROW(m.Sekzii.GetItem(10), DataError);
    EXPECT_THROW(m.Pereg.GetItem(0), DataError);
    EXPECT_THROW(m.Zadan_DSP.GetItem(3), DataError);
    EXPECT_THROW(m.Poezd.GetItem(0), DataError);
    EXPECT_THROW(m.gorlPut(16), DataError);
    try {
        // Three stations use items 1..3, so 4 is the first index past the end. FAIL catches a call
        // that returns normally, which would otherwise pass unseen.
        m.Stanz.GetItem(4);
        FAIL();
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "Индекс списка Stanz вне границ (4)");
    }
}

TEST_F(ModelLookup, TrainsKeepTheirAddressWhileTheListChanges)
{
    TRec_Poezd& a = train(1, 0, 0);
    TRec_Poezd& b = train(2, 0, 0);
    TRec_Poezd& c = train(3, 0, 0);
    w.model.Ocheredi.at(0).items = {&a, &c};

    // The order a, b, c becomes b, c, a. The queue holds plain pointers, so neither this move nor
    // the removal of b may relocate a record.
    w.model.Poezd.moveToEnd(0);  // a placed train goes to the end
    EXPECT_EQ(w.model.Poezd.indexOf(&a), 2);
    EXPECT_EQ(&w.model.Poezd.GetItem(0), &b);
    w.model.Poezd.remove(0);
    EXPECT_EQ(w.model.Ocheredi[0].GetItem(0).nom, 1);
    EXPECT_EQ(w.model.Ocheredi[0].GetItem(1).nom, 3);
    EXPECT_EQ(w.model.Poezd.indexOf(&b), -1);
    EXPECT_THROW(w.model.Ocheredi[0].GetItem(2), DataError);
}

// Trains come and go in numbers beyond any block of the list's storage: the others keep their
// address, their record and their order, and a new train gets a zero-filled record and an identity
// of its own.
TEST_F(ModelLookup, TrainsKeepTheirRecordsWhileOthersComeAndGo)
{
    TPoezd& sp = w.model.Poezd;
    struct Kept {
        TRec_Poezd* p;
        uint16_t nom;
        uint32_t ident;
    };
    std::vector<Kept> kept;
    std::set<uint32_t> idents;
    const auto add = [&](uint16_t nom) {
        TRec_Poezd& p = sp.add();
        EXPECT_EQ(p.nom, 0);
        EXPECT_EQ(p.koord, 0);
        EXPECT_TRUE(idents.insert(p.ident).second) << "identity " << p.ident << " given twice";
        p.nom = nom;
        p.koord = 10 * nom;
        kept.push_back({&p, nom, p.ident});
    };
    for (uint16_t k = 1; k <= 100; ++k) add(k);
    for (int round = 0; round < 3; ++round) {
        // Every third train leaves, then as many come, and one is placed at the end.
        for (size_t k = kept.size(); k-- > 0;)
            if (k % 3 == 0) {
                // The walk runs from the back so that an erase does not shift the places still to
                // be visited. The list removes by index, hence the look-up by address first.
                sp.remove(sp.indexOf(kept[k].p));
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
            }
        for (int k = 0; k < 40; ++k) add(static_cast<uint16_t>(1000 * (round + 1) + k));
        sp.moveToEnd(0);
        // Repeats moveToEnd(0) on the expected order, so both sequences can be compared place by
        // place.
        std::rotate(kept.begin(), kept.begin() + 1, kept.end());
        ASSERT_EQ(sp.Count(), static_cast<int>(kept.size()));
        for (size_t k = 0; k < kept.size(); ++k) {
            const TRec_Poezd& p = sp.GetItem(static_cast<int>(k));
            EXPECT_EQ(&p, kept[k].p) << "place " << k;
            EXPECT_EQ(p.nom, kept[k].nom);
            EXPECT_EQ(p.koord, 10 * kept[k].nom);
            EXPECT_EQ(sp.findIdent(kept[k].ident), kept[k].p);
        }
    }
    sp.clear();
    EXPECT_EQ(sp.Count(), 0);
    // The set of identities outlives the clear, so this train must get one that none of the
    // earlier trains had.
    add(7);
    EXPECT_EQ(sp.GetItem(0).nom, 7);
}

}  // namespace
