// The simulated duty officers on the demo line: the put-outs at Сургут and Нижневартовск-I with their
// texts, the reports on and off, the readiness question answered Yes and No, the ends of stand with
// their exit routes, a train that leaves while its question is open, and every train of a tenth
// served however many step in it.
#include "simulation/duty_officers/simulated_officers.h"

#include "line_model/builtin_line.h"
#include "line_model/data_blocks.h"
#include "line_model/track_codes.h"
#include "simulation/duty_officers/demo_world.h"
#include "simulation/duty_officers/duty_line.h"

#include <functional>

#include <optional>
#include <vector>

namespace vorn::test {
namespace {

using namespace builtin;

class SimulatedOfficers : public ::testing::Test {
protected:
    // Simulated seconds, every tenth of each.
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i)
            for (int t = 0; t < 10; ++t) {
                d().w.clock.Vrem_Des = t;
                Avtom_DSP(d().w);
            }
    }
    DemoWorld& d() { return *fresh; }
    std::optional<DemoWorld> fresh{std::in_place};
};

TEST_F(SimulatedOfficers, SurgutPutsOutItsOwnFreightTrain)
{
    TRec_Poezd& p = d().train(2802, 0, kSurgutTrackI, 1);
    p.stanz_form = 12;
    p.tip_sost = 0;
    p.dlina_sost = 7070;  // 50.5 wagons: 50
    // Armed for 5 + 2 seconds in tenth 3; then the track drawn, the task's countdown and tenth.
    d().draws({2, 3, 0, 4, 6});
    seconds(6);
    EXPECT_TRUE(d().said().empty());
    seconds(1);
    const auto s = d().said();
    ASSERT_EQ(s.size(), 1u);
    const int put = d().zadan(kSurgutPutOut).put;
    ASSERT_NE(put, 0);
    EXPECT_EQ(s[0], "Селектор: Диспетчер, по Сургуту выставляю \r" + ConvertTipSostav(0) + " " + Put_Str(put, "на *-й") +
                        "\r\rДлина - 50 у.в., вес - 3000 т.");
    EXPECT_EQ(d().zadan(kSurgutPutOut).napr_poezd, 0);
    EXPECT_EQ(d().zadan(kSurgutPutOut).taimer_vypoln, 9);
    EXPECT_EQ(d().zadan(kSurgutPutOut).faza, 6);
    EXPECT_EQ(d().zadan(kSurgutPutOut).sost_avtom, 0);
    seconds(20);
    EXPECT_TRUE(d().said().empty()) << "the throat holds its task: not armed again";
}

TEST_F(SimulatedOfficers, SurgutOffersAnArrivingTrainAndRemembersARefusal)
{
    d().train(602, 0, kSurgutTrackI, 1, 2).stanz_form = 19;
    d().boxes.answerNext(platform::BoxAnswer::Cancel);
    seconds(11);
    auto s = d().said();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].rfind("Селектор: Диспетчер, 602-й на I-м пути по Сургуту, принимаю ", 0), 0u) << s[0];
    EXPECT_EQ(d().zadan(kSurgutPutOut).put, 0);
    EXPECT_EQ(d().zadan(kSurgutPutOut).sost_avtom, 253);
    seconds(60);
    EXPECT_TRUE(d().said().empty()) << "no further question while a track is free";
    // With every track taken the refusal turns into waiting; a freed track arms the question again.
    for (int sec : {301, 302, 303, 304, 305, 306, 307, 308, 315, 316}) d().occupy(sec, 1);
    seconds(1);
    EXPECT_EQ(d().zadan(kSurgutPutOut).sost_avtom, 254);
    d().sekz(301).sost = 0;
    seconds(12);
    s = d().said();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], "Селектор: Диспетчер, 602-й на I-м пути по Сургуту, принимаю на IА путь");
    EXPECT_EQ(d().zadan(kSurgutPutOut).put, 101);
}

TEST_F(SimulatedOfficers, NoTrackIsSaidOnceAndWaitedFor)
{
    d().train(2001, 1, kFirstParkStub, 19).tip_sost = 2;
    for (int sec = 1; sec <= 7; ++sec) d().occupy(sec, 0);
    seconds(30);
    EXPECT_EQ(d().said(), std::vector<std::string>{"Селектор: Диспетчер, " + ConvertVidSostav(1) +
                                                  " по Нижневартовску-I выставлять некуда"});
    EXPECT_EQ(d().zadan(kFirstParkPutOut).sost_avtom, 254);
    d().sekz(4).sost = 0;
    seconds(12);
    const auto s = d().said();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].rfind("Селектор: Диспетчер, по Нижневартовску-I выставляю \r" + ConvertTipSostav(2) + " на 4-й путь", 0), 0u) << s[0];
    EXPECT_EQ(d().zadan(kFirstParkPutOut).put, 4);
    EXPECT_EQ(d().zadan(kFirstParkPutOut).napr_poezd, 1);
}

TEST_F(SimulatedOfficers, TheTrainLeavesWhileItsPutOutIsSaid)
{
    // Сургут's question of an arriving train, and Нижневартовск-I's put-out with an OK box: the
    // train is gone once the box is answered. No task is given for it, and the throat arms again for
    // the next train.
    struct Case {
        const char* what;
        int zi, section, napr, nom, vid;
    };
    const Case cases[] = {
        {"Сургут", kSurgutPutOut, kSurgutTrackI, 0, 602, 2},
        {"Нижневартовск-I", kFirstParkPutOut, kFirstParkStub, 1, 2001, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh.emplace();
        auto standing = [&](int nom) -> TRec_Poezd& {
            TRec_Poezd& p = d().train(nom, c.napr, c.section, c.napr == 0 ? 1 : 19, c.vid);
            p.stanz_form = 19;
            return p;
        };
        standing(c.nom);
        d().boxes.whileOpen = [&](const platform::BoxRequest&) {
            d().w.model.Poezd.clear();
            d().sekz(c.section).sost = 0;
        };
        seconds(11);
        EXPECT_EQ(d().said().size(), 1u);
        EXPECT_EQ(d().zadan(c.zi).put, 0) << "no task for a train that is gone";
        EXPECT_EQ(d().zadan(c.zi).sost_avtom, 0);
        d().boxes.whileOpen = nullptr;
        standing(c.nom + 2);
        d().occupy(c.section, c.napr);
        seconds(11);
        EXPECT_EQ(d().said().size(), 1u) << "the next train is put out";
        EXPECT_NE(d().zadan(c.zi).put, 0);
    }
}

TEST_F(SimulatedOfficers, ReportsOnAndOff)
{
    for (bool on : {true, false}) {
        // A fresh line per case: its own boxes, its own draws.
        fresh.emplace();
        d().w.settings.Dokl = on;
        TRec_Poezd& p = d().train(2001, 1, 214, 12);  // on haul 7
        p.dokl_taimer = 3;
        p.dokl_min = 7;
        p.dokl_vid = 2;
        seconds(3);
        EXPECT_EQ(d().said(), on ? std::vector<std::string>{"Селектор: 2001-й проследовал в 7 мин."} : std::vector<std::string>{});
        EXPECT_EQ(p.dokl_vid, 0);
        EXPECT_EQ(p.dokl_taimer, 0);
    }
}

TEST_F(SimulatedOfficers, EveryTrainOfTheTenthIsServedHoweverManyThereAre)
{
    // Below and beyond the 256 trains of a list a step looks at in place: each train of kinds 1, 2 and
    // 4 in the tenth has its report timer counted down once; a shunting movement, a waiting train and
    // the trains of the next tenth are not.
    for (int stepping : {3, 64, 65, 150, 230, 240, 300}) {
        fresh.emplace();
        std::vector<TRec_Poezd*> now, other;
        for (int k = 0; k < stepping; ++k) {
            now.push_back(&d().train(2001 + 2 * k, 1, 214, 12, k % 3 == 2 ? 4 : 1 + k % 2));
            other.push_back(k % 10 == 0 ? &d().train(3001 + 2 * k, 1, 214, 12) : nullptr);
            if (other.back()) other.back()->faza = 1;
        }
        TRec_Poezd& shunting = d().train(4999, 1, 214, 12, 3);
        TRec_Poezd& waiting = d().w.model.Poezd.add();  // in a queue: kind 0, tenth 0
        for (TRec_Poezd* p : now) p->dokl_taimer = 5;
        for (TRec_Poezd* p : other)
            if (p) p->dokl_taimer = 5;
        shunting.dokl_taimer = 5;
        waiting.dokl_taimer = 5;
        d().w.clock.Vrem_Des = 0;
        Avtom_DSP(d().w);
        for (size_t k = 0; k < now.size(); ++k) EXPECT_EQ(now[k]->dokl_taimer, 4) << stepping << " stepping, train " << k;
        for (TRec_Poezd* p : other) {
            if (p) {
                EXPECT_EQ(p->dokl_taimer, 5) << stepping << " stepping";
            }
        }
        EXPECT_EQ(shunting.dokl_taimer, 5) << stepping << " stepping";
        EXPECT_EQ(waiting.dokl_taimer, 5) << stepping << " stepping";
    }
}

TEST_F(SimulatedOfficers, TheFirstParksPutOutWaitsWhileAPassengerTrainComesInOnTheHaul)
{
    struct Case {
        const char* name;
        int kind;  // of the train on haul 1's first block section, 0 none
        int napr;
        bool putOut;
    };
    for (const Case& c : {Case{"haul free", 0, 0, true}, Case{"freight coming in", 1, 0, true},
                          Case{"passenger coming in", 2, 0, false}, Case{"passenger going away", 2, 1, true}}) {
        fresh.emplace();
        const BlockView hauls(d().w.data, Block::Graph_Peregon);
        const int haulSection = hauls.at(hauls.begin() + 11);
        ASSERT_NE(haulSection, 0);
        d().train(2803, 1, kFirstParkStub, 1);
        if (c.kind != 0) d().train(c.kind == 2 ? 602 : 2602, c.napr, haulSection, 12, c.kind);
        seconds(12);
        EXPECT_EQ(d().said().size(), c.putOut ? 1u : 0u) << c.name;
        EXPECT_EQ(d().zadan(kFirstParkPutOut).put != 0, c.putOut) << c.name;
    }
}

TEST_F(SimulatedOfficers, ReadyToDepartAskedAndSentOnYesLeftStandingOnNo)
{
    for (bool yes : {true, false}) {
        // A fresh line per case: its own boxes, its own draws.
        fresh.emplace();
        TRec_Poezd& p = d().train(2001, 1, 77, 12);  // Мегион, track 3
        p.tr_st = 600;
        p.stoyanka = 301;
        d().draws({0});  // the report due in 5 seconds
        if (!yes) d().boxes.answerNext(platform::BoxAnswer::No);
        seconds(1);
        EXPECT_EQ(p.dokl_vid, 3);
        seconds(5);
        const auto s = d().said();
        ASSERT_EQ(s.size(), 1u);
        // Мегион's duty officer is a man, named with his station.
        EXPECT_EQ(s[0], "Селектор: Диспетчер, дежурный " + Imya_Stanz(d().w.data, 3, 0) +
                            ", 2001-й к отправлению готов.\n\rОтправить с 3-го пути?");
        EXPECT_EQ(d().w.model.Stanz.GetItem(3).dsp_zanyat, 0);
        EXPECT_EQ(d().zadan(9).put, yes ? 3 : 0);
        EXPECT_EQ(p.dokl_vid, yes ? 4 : 6);
        if (!yes) {
            EXPECT_GE(p.dokl_taimer, 60);
        }
    }
}

TEST_F(SimulatedOfficers, AYesThatCameTooLateIsToldWhy)
{
    // The model runs while the question is open: when the departure is no longer possible on Yes,
    // nothing is stored and the refusal is told as the task dialog tells it.
    struct Case {
        const char* what;
        std::function<void(DemoWorld&)> meanwhile;
        std::string told;
    };
    const Case cases[] = {
        {"the trainee gave the throat a task", [](DemoWorld& d) { d.zadan(9).put = 5; }, "Задание уже выполняется"},
        {"an opposing route onto the haul",
         [](DemoWorld& d) {
             const int haul = d.zadan(9).pereg;
             d.w.model.Pereg.GetItem(haul).napr = 0;
             d.occupy(haulRecord(d.w, haul).lastBlock, 0);
         },
         "Перегон занят встречным маршрутом"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh.emplace();
        TRec_Poezd& p = d().train(2001, 1, 77, 12);  // Мегион, track 3
        p.tr_st = 600;
        p.stoyanka = 301;
        d().draws({0});  // the report due in 5 seconds
        d().boxes.answerNext(platform::BoxAnswer::Yes);
        bool once = true;
        d().boxes.whileOpen = [&](const platform::BoxRequest&) {
            if (once) c.meanwhile(d());
            once = false;
        };
        seconds(6);
        const auto s = d().said();
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[1], "Селектор: " + c.told);
        EXPECT_EQ(d().zadan(9).put, c.what == cases[0].what ? 5 : 0);
        EXPECT_EQ(p.dokl_vid, 5);
        EXPECT_GE(p.dokl_taimer, 60);
        EXPECT_EQ(d().w.model.Stanz.GetItem(3).dsp_zanyat, 0);
    }
}

TEST_F(SimulatedOfficers, AShortStandIsReportedReadyAtOnce)
{
    // Two minutes of stand: "more than tr_st - 300 seconds" holds from the first second.
    TRec_Poezd& p = d().train(2001, 1, 77, 12);
    p.tr_st = 120;
    seconds(1);
    EXPECT_EQ(p.dokl_vid, 3);
}

TEST_F(SimulatedOfficers, TheSecondParksPutOutNamesTheTrain)
{
    TRec_Poezd& p = d().train(2801, 1, kSecondParkStub, 19);
    p.tip_sost = 1;
    seconds(12);
    const auto s = d().said();
    ASSERT_EQ(s.size(), 1u);
    const int put = d().zadan(kSecondParkPutOut).put;
    EXPECT_GT(put, 100);
    EXPECT_EQ(s[0], "Селектор: Диспетчер, по Нижневартовску-I выставляю \r" + ConvertTipSostav(1) + " №2801 " +
                        Put_Str(put, "на *-й"));
}

TEST_F(SimulatedOfficers, EndsOfStand)
{
    struct Case {
        const char* name;
        int nom, napr, head, nazn;
        std::vector<int> locked;
        int lamp;
    };
    const Case cases[] = {
        {"an odd train at Сургут on IА leaves through 314", 2001, 1, 301, 19, {kSurgutThroat, kSurgutExitViaFarThroat}, kSurgutFarThroatLamp},
        {"an odd train at Сургут on 2А leaves through 313", 2001, 1, 304, 19, {kSurgutExit}, kSurgutExitLamp},
        {"an even train ending at Сургут is turned first", 2002, 0, 304, 12, {kSurgutExit}, kSurgutExitLamp},
        {"at Нижневартовск-I's first park through 15", 2002, 0, 3, 1, {kFirstParkStub, kFirstParkBeyond}, kFirstParkLamp},
        {"at Нижневартовск-I's second park through 19", 2002, 0, 12, 1, {kSecondParkBeyond, kSecondParkStub}, kSecondParkLamp},
        {"anywhere else the stand just ends", 2002, 0, 77, 1, {}, 0},
    };
    for (const Case& c : cases) {
        // A fresh line per case: its own boxes, its own draws.
        fresh.emplace();
        TRec_Poezd& p = d().train(c.nom, c.napr, c.head, c.nazn);
        p.tr_st = 10;
        p.stoyanka = 11;
        p.dokl_vid = 3;  // keeps the readiness report out of the way
        seconds(1);
        EXPECT_EQ(p.tr_st, 0) << c.name;
        EXPECT_EQ(p.napr, c.napr == 0 && c.head >= 300 ? 1 : c.napr) << c.name;
        for (int s : c.locked) EXPECT_EQ(d().sekz(s).sost, 2) << c.name << " " << s;
        if (c.lamp) {
            EXPECT_EQ(d().lamp(c.lamp), 3) << c.name;
        }
    }
    EXPECT_EQ(conventionalWagons(7070), 50);
    EXPECT_EQ(conventionalWagons(7210), 52);  // 51.5 to the even 52
    EXPECT_EQ(conventionalWagons(7071), 51);
}

}  // namespace
}  // namespace vorn::test
