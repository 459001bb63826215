// The duty officers carry out their throat tasks on the demo line: the reception route when a train
// approaches, the departure with its permission request, the haul's turn and the countdown, the
// junction rule of Ульт-Ягун, the passing loop of Ингуягун, and the tasks they stop with a word.
#include "simulation/duty_officers/task_execution.h"

#include "simulation/duty_officers/demo_world.h"

#include <optional>
#include "simulation/duty_officers/duty_line.h"
#include "simulation/interlocking/field_timers.h"

namespace vorn::test {
namespace {

class TaskExecution : public ::testing::Test {
protected:
    // A task worked in tenth 0.
    void task(int zi, int put, int napr, int countdown)
    {
        TRec_Zadan_DSP& z = d().zadan(zi);
        z.put = uint8_t(put);
        z.napr_poezd = uint8_t(napr);
        z.taimer_vypoln = uint8_t(countdown);
        z.faza = 0;
    }
    // Simulated seconds at tenth 0: the haul directions, then the tasks.
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            d().w.clock.Vrem_Des = 0;
            Smena_Napr(d().w);
            Zadan_DSP_Takt(d().w);
        }
    }
    DemoWorld& d() { return *fresh; }
    std::optional<DemoWorld> fresh{std::in_place};
};

TEST_F(TaskExecution, ReceptionCountsWhileATrainApproachesAndSetsTheRoute)
{
    // Мегион, throat 8: odd trains from haul 2 onto track 3 (inner 50, outer 71, signal 288).
    task(8, 3, 1, 3);
    d().w.model.Pereg.GetItem(2).napr = 1;
    seconds(5);
    EXPECT_EQ(d().zadan(8).taimer_vypoln, 3) << "no train in the three sections beyond 71";
    EXPECT_EQ(d().w.model.Gorl_Put[11], 3) << "the throat's group is laid for the track at once";
    d().train(2001, 1, 67, 12);  // four sections out: not yet
    seconds(2);
    EXPECT_EQ(d().zadan(8).taimer_vypoln, 3);
    d().w.model.Poezd.clear();
    d().sekz(67).sost = 0;
    d().train(2001, 1, 69, 12);
    d().w.model.Pereg.GetItem(2).napr = 0;  // the haul directed away: it waits
    seconds(2);
    EXPECT_EQ(d().zadan(8).taimer_vypoln, 3);
    d().w.model.Pereg.GetItem(2).napr = 1;
    seconds(3);
    EXPECT_EQ(d().zadan(8).taimer_vypoln, 0);
    EXPECT_EQ(d().lamp(288), 0);
    seconds(1);
    EXPECT_EQ(d().lamp(288), 3);
    for (int s : {71, 50, 77}) EXPECT_EQ(d().sekz(s).sost, 2) << s;
    EXPECT_EQ(d().zadan(8).put, 0) << "the task is done";
    EXPECT_TRUE(d().said().empty());
}

TEST_F(TaskExecution, DepartureAsksForPermissionThenTurnsTheHaulAndSendsTheTrain)
{
    // Мегион, throat 9: track 3 towards haul 3 (51 with group 12, 78, first block 79).
    task(9, 3, 1, 10);
    d().train(2001, 1, 77, 12);
    d().w.model.Pereg.GetItem(3).napr = 0;
    const int P = permissionLamp(d().w, 3, 1);
    ASSERT_NE(P, 0);
    d().draws({0});  // the request counter starts at 30
    seconds(29);
    EXPECT_TRUE(d().said().empty());
    d().draws({0, 1});  // the plain form, "жду"
    seconds(1);
    EXPECT_EQ(d().said(), std::vector<std::string>{"Селектор: Диспетчер, жду разрешение на отправление нечетного по " +
                                                  Imya_Stanz(d().w.data, 3, 1)});
    EXPECT_EQ(d().zadan(9).taimer_zapros, 0);
    d().draws({60});  // the next request 90 s on
    seconds(89);
    EXPECT_TRUE(d().said().empty());
    d().draws({1, 0});  // the named form, "дайте"
    seconds(1);
    EXPECT_EQ(d().said(), std::vector<std::string>{"Селектор: Диспетчер, дежурный " + Imya_Stanz(d().w.data, 3, 0) +
                                                    ", дайте разрешение на отправление нечетного."});
    EXPECT_EQ(d().lamp(Lamp_Svetofor(d().w, 77, 1)), 0) << "never sent without the permission";

    d().setLamp(P, 2);
    int sent = 0;
    for (int s = 1; s <= 30 && sent == 0; ++s) {
        seconds(1);
        if (d().lamp(Lamp_Svetofor(d().w, 77, 1)) == 3) sent = s;
    }
    // The countdown of 10 reaches 5 in five seconds, the haul turns in four more, then the rest.
    EXPECT_EQ(sent, 14);
    EXPECT_EQ(d().w.model.Pereg.GetItem(3).napr, 1);
    EXPECT_EQ(d().w.model.Gorl_Put[12], 3);
    for (int s : {51, 78, 79}) EXPECT_EQ(d().sekz(s).sost, 2) << s;
    EXPECT_EQ(d().lamp(P), 0) << "the permission lamp goes out with the signal";
    EXPECT_EQ(d().zadan(9).put, 0);
}

TEST_F(TaskExecution, DepartureOfATrainAtItsEndIsStoppedWithAWord)
{
    task(9, 3, 1, 5);
    d().train(2001, 1, 77, 3);
    seconds(1);
    EXPECT_EQ(d().said(), std::vector<std::string>{"Селектор: 2001-й прибывает на конечную станцию."});
    EXPECT_EQ(d().zadan(9).taimer_vypoln, 255);
    seconds(3);
    EXPECT_TRUE(d().said().empty()) << "said once; the task stays stopped";
    EXPECT_EQ(d().zadan(9).put, 3);
}

TEST_F(TaskExecution, ADepartureBehindNoHaulIsStoppedAndReportedOnce)
{
    // Сургут's far throat has no haul: a departure stored there is a data error, not a silent stall.
    task(5, 101, 1, 5);
    d().train(2001, 1, 301, 19);
    for (int i = 0; i < 3; ++i) Otpr_Zadan(d().w, 5);
    EXPECT_EQ(d().said(), std::vector<std::string>{"Ошибка данных: Data_Gorl_Stanz нет указан номер перегона "});
    EXPECT_EQ(d().zadan(5).taimer_vypoln, 255);
    EXPECT_FALSE(d().w.clock.Timer1) << "the simulation is paused for it";
}

TEST_F(TaskExecution, UltYagunFromHaul7RefusesATrackThatCannotLeadNorth)
{
    d().w.model.Pereg.GetItem(7).napr = 0;
    task(3, 2, 0, 0);
    d().train(2002, 0, 205, 14);  // bound for Ноябрьск
    seconds(1);
    EXPECT_EQ(d().said(), std::vector<std::string>{"Селектор: Диспетчер, 2002-й со 2-го пути на север не отправить."});
    EXPECT_EQ(d().zadan(3).taimer_vypoln, 255);
    EXPECT_EQ(d().lamp(309), 0);
}

TEST_F(TaskExecution, JunctionOrderAndTheOtherThroatsGroup)
{
    const int order[10] = {0, 5, 4, 7, 3, 6, 2, 8, 1, 0};
    for (int t = 0; t <= 9; ++t) {
        EXPECT_EQ(Por_Put(t), order[t]) << t;
        if (order[t] != 0) {
            EXPECT_EQ(Put_Por(order[t]), t) << t;
        }
    }
    EXPECT_EQ(Put_Por(0), 0);
    EXPECT_EQ(Put_Por(9), 0);

    // Throat 1 receives on track 3 (order 7): the branch group on track 7 (order 8) lies beyond it.
    struct Case { int slot2; bool throatFree; int slot2After; bool acts; };
    const Case cases[] = {{7, true, 7, true}, {1, true, 7, true}, {1, false, 1, false}};
    for (const Case& c : cases) {
        // A fresh line per case: its own boxes, its own draws.
        fresh.emplace();
        task(1, 3, 1, 9);
        d().w.model.Gorl_Put[2] = uint8_t(c.slot2);
        if (!c.throatFree) d().occupy(195, 0);
        seconds(1);
        EXPECT_EQ(d().w.model.Gorl_Put[2], c.slot2After) << c.slot2;
        // Acting, the reception lays its own group for the track.
        EXPECT_EQ(d().w.model.Gorl_Put[1], c.acts ? 3 : 0) << c.slot2;
    }
}

TEST_F(TaskExecution, PassingLoopLetsTheTrainOnTrack2Out)
{
    d().w.model.Pereg.GetItem(12).napr = 0;
    d().train(3401, 1, 321, 19);
    seconds(1);
    EXPECT_EQ(d().w.model.Pereg.GetItem(12).napr_zad, 1) << "the branch is turned first";
    d().w.model.Pereg.GetItem(12).napr = 1;
    d().w.model.Pereg.GetItem(12).napr_zad = 2;
    seconds(1);
    EXPECT_EQ(d().w.model.Strel.GetItem(24).polog, 1);
    for (int s : {323, 324, 325}) EXPECT_EQ(d().sekz(s).sost, 2) << s;
    EXPECT_EQ(d().lamp(609), 3);
    d().occupy(323, 1);
    seconds(1);
    EXPECT_EQ(d().lamp(609), 0) << "out behind the train";
    // Free again, the switch goes back to normal.
    for (int s : {321, 323, 324, 325}) d().sekz(s).sost = 0;
    d().w.model.Poezd.clear();
    seconds(1);
    EXPECT_EQ(d().w.model.Strel.GetItem(24).polog, 0);
}

TEST_F(TaskExecution, NothingActsOnAnotherLineVariant)
{
    // The same departure through whole model steps: carried out on the built-in line (the haul turned,
    // the signal opened, the train sent), stored and never carried out on another variant.
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        fresh.emplace();
        task(9, 3, 1, 10);
        TRec_Poezd& p = d().train(2001, 1, 77, 12);
        p.rasst_gol = 500;
        p.rasst_hv = uint16_t(p.rasst_gol + p.dlina_sost);
        d().w.model.Pereg.GetItem(3).napr = 0;
        d().setLamp(permissionLamp(d().w, 3, 1), 2);
        d().w.data.Kod_Uchastka = uint16_t(variant);
        d().w.settings.Dokl = false;  // its arrival is not reported: any box would be a data message
        d().w.scheduler.setRoutines(stepRoutines());
        bool opened = false;
        for (int i = 0; i < 600; ++i) {
            modelStep(d().w);
            opened = opened || d().lamp(Lamp_Svetofor(d().w, 77, 1)) == 3;
        }
        for (const std::string& m : d().said()) ADD_FAILURE() << m;
        if (variant == 1) {
            EXPECT_TRUE(opened);
            EXPECT_EQ(d().zadan(9).put, 0) << "carried out";
            EXPECT_EQ(d().w.model.Pereg.GetItem(3).napr, 1);
        } else {
            EXPECT_FALSE(opened);
            EXPECT_EQ(d().zadan(9).put, 3) << "stored, never carried out";
            EXPECT_EQ(d().w.model.Pereg.GetItem(3).napr, 0);
        }
    }
}

}  // namespace
}  // namespace vorn::test
