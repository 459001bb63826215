// The driver-command dialog without its window on the demo line: the candidate list near the station
// and its order by number, every check of the order with its box, the radio dialogue with the order's
// number and text, and a train that leaves the line while the dialogue runs.
#include "console/driver_dialog.h"

#include "simulation/duty_officers/demo_world.h"

#include <optional>

namespace vorn::test {
namespace {

// Each test runs on its own demo line. nearChumpas() puts trains at the station, open() builds the
// dialog's state from the trains as they stand, and giveDriverOrder() then acts on that state, so
// trains must be placed and altered before open(). The outcome is read from the trains' own fields
// and from said(), which returns the boxes shown since it was last asked.
class DriverDialog : public ::testing::Test {
protected:
    // A passenger train standing at Чумпас (station 6) in direction 0, bound for Нижневартовск-I.
    TRec_Poezd& nearChumpas(int nom, int vid = 2)
    {
        const TRec_Stanzii& st = d().w.model.Stanz.GetItem(6);
        TRec_Poezd& p = d().train(nom, 0, 0, 1, vid);
        // Ten times the middle of the station's two values: 100 and 120 would give 1100.
        p.koord = (st.ost_lok0 + st.ost_lok1) * 10 / 2;
        // A non-zero tr_st is the stop that the order moves; with 0 the order is refused, as the
        // case "no stop here" shows.
        p.tr_st = 120;
        return p;
    }
    DriverDialogState open()
    {
        DriverDialogState s;
        s.Tag = 6;
        buildDriverLists(d().w, s);
        return s;
    }
    DemoWorld& d() { return *fresh; }
    // An optional, so that a test can replace the whole world with emplace(). References into the
    // old world dangle after that.
    std::optional<DemoWorld> fresh{std::in_place};
};

TEST_F(DriverDialog, NoTrainNearby)
{
    TRec_Poezd& far = nearChumpas(602);
    // 50000 is too far for the list, while the 20000 of the case "passed the stop" still leaves
    // the train in it.
    far.koord += 50000;
    const DriverDialogState s = open();
    EXPECT_FALSE(s.trainChoice);
    EXPECT_FALSE(s.shuntingChoice);
    EXPECT_FALSE(s.okEnabled);
    EXPECT_EQ(s.selected, -1);
}

TEST_F(DriverDialog, TrainsListedByNumberAndTheRowGivesItsTrain)
{
    // Items 0 to 3 of Poezd are 1234, 23, 415 and 7, in order of creation. The list is sorted by
    // number instead, and without 1234 its row 2 is 415.
    for (int nom : {1234, 23, 415, 7}) nearChumpas(nom);
    d().w.model.Poezd.GetItem(0).vid_dvij = 0;  // waiting in a queue: never listed
    DriverDialogState s = open();
    EXPECT_EQ(s.numbers, (std::vector<uint16_t>{7, 23, 415}));
    EXPECT_EQ(s.selected, 0);
    EXPECT_TRUE(s.okEnabled);
    s.selected = 2;
    s.station = 5;
    giveDriverOrder(d().w, s);
    EXPECT_EQ(d().w.model.Poezd.GetItem(2).stanz_perenos, 5) << "train 415";
    EXPECT_EQ(d().w.model.Poezd.GetItem(1).stanz_perenos, 0);
}

TEST_F(DriverDialog, EveryCheckWithItsBox)
{
    struct Case {
        const char* name;
        int nom, vid;
        std::function<void(TRec_Poezd&)> setup;
        int station;
        std::string text;
    };
    // The names are kept as strings of their own because the loop below destroys the world they
    // were read from.
    const std::string chumpas = Imya_Stanz(d().w.data, 6, 1);
    const std::string langepas = Imya_Stanz(d().w.data, 5, 1);
    // Each case breaks one condition of an order that would otherwise pass. In direction 0 the
    // stations ahead of 6 have lower numbers: 5 can be chosen, 8 lies behind, and 3 is refused
    // because the scheduled stop at 5 comes before it.
    const Case cases[] = {
        {"freight", 2002, 1, nullptr, 5, "У грузовых поездов и локомотивов резервом\rнет промежуточных тех. стоянок."},
        {"suburban", 6102, 2, nullptr, 5, "У пригородных поездов нет\rпромежуточных тех. стоянок."},
        {"moved elsewhere", 602, 2, [](TRec_Poezd& p) { p.stanz_perenos = 3; }, 5, "Приказ на отмену тех. стоянки уже дан."},
        {"passed the stop", 602, 2, [](TRec_Poezd& p) { p.koord += 20000; }, 5, "602-й уже проследовал стоянку по " + chumpas},
        {"no stop here", 602, 2, [](TRec_Poezd& p) { p.tr_st = 0; }, 5,
         "У 602-го нет тех. стоянки по " + chumpas + "\rили поезд опаздывает"},
        {"no station chosen", 602, 2, nullptr, 0, "Необходимо выбрать станцию."},
        {"its own station", 602, 2, nullptr, 6, "Указанной станции нет по ходу движения поезда"},
        {"behind the train", 602, 2, nullptr, 8, "Указанной станции нет по ходу движения поезда"},
        {"over a scheduled stop", 602, 2, nullptr, 3,
         "Неверно выбрана станция для переноса тех. стоянки,\rт.к. есть графиковая стоянка по " + langepas},
    };
    for (const Case& c : cases) {
        fresh.emplace();  // a fresh line per case, with its own boxes
        TRec_Poezd& p = nearChumpas(c.nom, c.vid);
        // An empty std::function tests false; calling it would throw. The change is made before
        // open(), so the lists are built from the altered train.
        if (c.setup) c.setup(p);
        DriverDialogState s = open();
        s.station = c.station;
        giveDriverOrder(d().w, s);
        // Exactly one box: the first failed check ends the order, with no radio dialogue after it.
        EXPECT_EQ(d().said(), std::vector<std::string>{"Ошибка!: " + c.text}) << c.name;
        EXPECT_EQ(p.stanz_perenos, c.name == std::string("moved elsewhere") ? 3 : 0) << c.name;
    }
}

TEST_F(DriverDialog, TheRadioDialogueAndTheOrder)
{
    TRec_Poezd& p = nearChumpas(602);
    p.do_ost = 900;
    d().w.clock.Vrem_Chas = 7;
    d().w.clock.Vrem_Min = 5;
    // The order takes the next number, and after 255 that is 0, which is both spoken in the text
    // and stored.
    d().w.Nom_Prikaz = 255;
    DriverDialogState s = open();
    s.station = 5;
    giveDriverOrder(d().w, s);
    const std::string T = "Время 7 час. 05 мин. Машинисту поезда №602, приказ №0. Технологическая стоянка по " +
                          Imya_Stanz(d().w.data, 6, 1) + " отменяется. Переносится на " + Imya_Stanz(d().w.data, 5, 2) +
                          ". ДНЦ ___________.";
    EXPECT_EQ(d().said(), (std::vector<std::string>{"Рация: Машинист поезда №602!", "Рация: Слушаю машинист 602-го.",
                                                  "Рация: Запишите приказ. " + T, "Рация: Понятно. " + T,
                                                  "Рация: Верно. Выполняйте."}));
    EXPECT_EQ(d().w.Nom_Prikaz, 0);
    EXPECT_EQ(p.stanz_perenos, 5);
    EXPECT_EQ(p.tr_st, 0);
    EXPECT_EQ(p.do_ost, 0);
    // Once moved, the stop is not moved again from here.
    s.station = 4;
    giveDriverOrder(d().w, s);
    EXPECT_EQ(d().said(), std::vector<std::string>{"Ошибка!: Приказ на отмену тех. стоянки уже дан."});
}

TEST_F(DriverDialog, TheTrainLeavesWhileTheDialogueRuns)
{
    nearChumpas(602);
    DriverDialogState s = open();
    s.station = 5;
    // The callback runs while a box is open. The prefix test matches only the third of the five
    // boxes, so the train goes after the order's text was first spoken and before the order could
    // be entered on it.
    d().boxes.whileOpen = [&](const platform::BoxRequest& b) {
        if (b.text.rfind("Запишите", 0) == 0) d().w.model.Poezd.remove(0);
    };
    giveDriverOrder(d().w, s);
    EXPECT_EQ(d().said().size(), 5u) << "the dialogue ends as it began";
    EXPECT_EQ(d().w.model.Poezd.Count(), 0);
    // Gone before OK: nothing is said at all.
    nearChumpas(601);
    // The earlier state was built for 602, so the lists are built anew for 601, which is removed
    // before the order is given.
    s = open();
    s.station = 5;
    d().w.model.Poezd.remove(0);
    giveDriverOrder(d().w, s);
    EXPECT_TRUE(d().said().empty());
}

}  // namespace
}  // namespace vorn::test
