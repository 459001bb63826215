// The duty-officer task operations on the demo line: every refusal of a departure as one table of
// model state and exact message, the silent and storing modes, the questions of a reception and a
// pass-through with their countdowns, and a throat taken while a question is open.
#include "simulation/duty_officers/task_operations.h"

#include "simulation/duty_officers/demo_world.h"

#include <functional>

namespace vorn::test {
namespace {

// Station 3 (Мегион): throat 8 towards haul 2 (direction 0), throat 9 towards haul 3. Track 3 is
// section 77; the left throat is 50 (group 11) and 71, the right one 51 (group 12) and 78.
constexpr int kTrack3 = 77;

// Each row gets a world of its own: `setup` brings it into one state, then the same order is
// given, an even departure from track 3 through throat 8. The message also decides the other
// checks: only "Задание принято" goes with a true result and a new task in throat 8.
struct DepartureCase {
    const char* name;
    std::function<void(DemoWorld&)> setup;
    const char* message;  // the refusal, or "Задание принято"
};

TEST(DepartureTask, EveryRefusalAndTheAcceptance)
{
    const DepartureCase cases[] = {
        {"throat busy", [](DemoWorld& d) { d.train(2002, 0, kTrack3, 1); d.zadan(8).put = 4; }, "Задание уже выполняется"},
        {"track free", [](DemoWorld&) {}, "Нечего отправлять с 3-го пути"},
        {"shunting", [](DemoWorld& d) { d.occupy(kTrack3, 0, true); }, "3-й путь занят маневровым"},
        {"odd train on it", [](DemoWorld& d) { d.train(2001, 1, kTrack3, 12); }, "3-й путь занят нечетным"},
        {"exit signal open",
         [](DemoWorld& d) {
             d.train(2002, 0, kTrack3, 1);
             // Group 11 laid for track 3 together with an open exit signal means that the route is
             // set and the train still stands. The next row keeps the group but occupies throat
             // section 50 instead of opening the signal, and the answer changes to "already sent".
             d.w.model.Gorl_Put[11] = 3;
             d.setLamp(Lamp_Svetofor(d.w, kTrack3, 0), 3);
         },
         "Маршрут с 3-го пути уже открыт"},
        {"already leaving",
         [](DemoWorld& d) {
             d.train(2002, 0, kTrack3, 1);
             d.occupy(50, 0);
             d.w.model.Gorl_Put[11] = 3;
         },
         "Поезд уже отправлен с 3-го пути"},
        {"locked, the arriving train ends here",
         [](DemoWorld& d) {
             // The locked track carries no train itself, so the refusal names the one found
             // further back, on section 79 beyond the right throat. Its destination 3 is this very
             // station, so it will not travel on.
             d.sekz(kTrack3).sost = 2;
             d.train(2002, 0, 79, 3);
         },
         "2002-й находится на конечной станции."},
        {"arriving at its end", [](DemoWorld& d) { d.train(2002, 0, kTrack3, 3).skorost = 50; },
         "2002-й прибывает на конечную станцию."},
        {"locked, nothing behind but an occupied section without a train",
         [](DemoWorld& d) {
             // The same lock, but section 79 is occupied without a train entered there. With no
             // number to name, the answer is that of an empty track.
             d.sekz(kTrack3).sost = 2;
             d.occupy(79, 0);
         },
         "Нечего отправлять с 3-го пути"},
        {"odd number sent even", [](DemoWorld& d) { d.train(2001, 0, kTrack3, 1); }, "2001-й должен следовать в нечетном направлении."},
        {"haul taken by an odd train",
         [](DemoWorld& d) {
             d.train(2002, 0, kTrack3, 1);
             // No section of the haul is occupied here: lamp 700 in state 1 is enough for haul 2
             // to count as taken by an odd train.
             d.setLamp(700, 1);
         },
         "Перегон занят нечетным"},
        {"opposing route on the haul",
         [](DemoWorld& d) {
             d.train(2002, 0, kTrack3, 1);
             // Haul 2 is directed towards the station and its section 52 is locked but empty, so
             // the refusal speaks of an opposing route and not of a train.
             d.w.model.Pereg.GetItem(2).napr = 1;
             d.sekz(52).sost = 2;
         },
         "Перегон занят встречным маршрутом"},
        {"accepted", [](DemoWorld& d) { d.train(2002, 0, kTrack3, 1); }, "Задание принято"},
    };
    for (const DepartureCase& c : cases) {
        DemoWorld d;
        c.setup(d);
        // The "throat busy" row stores track 4 before the call, so a refusal is compared with this
        // copy and not with zero.
        const TRec_Zadan_DSP before = d.zadan(8);
        // The first draw, 7 under a bound of 16, gives the countdown 5 + 7 = 12. The second, 4
        // under a bound of 10, becomes the tenth of a second in which the task is worked.
        d.draws({7, 4});
        const bool ok = Vsp_Zadan_DSP_otpr(d.w, 3, 0, 0, 0, 0, TaskDialogChoice{3, 3, true, false});
        EXPECT_EQ(d.said(), std::vector<std::string>{std::string("Селектор: ") + c.message}) << c.name;
        const bool accepted = std::string(c.message) == "Задание принято";
        EXPECT_EQ(ok, accepted) << c.name;
        if (accepted) {
            EXPECT_EQ(d.zadan(8).put, 3);
            EXPECT_EQ(d.zadan(8).napr_poezd, 0);
            EXPECT_EQ(d.zadan(8).taimer_vypoln, 12);
            EXPECT_EQ(d.zadan(8).faza, 4);
            EXPECT_EQ(d.draws.asked, (std::vector<int>{16, 10}));
        } else {
            EXPECT_EQ(d.zadan(8).put, before.put) << c.name;
        }
    }
}

TEST(DepartureTask, TheBuiltInLinesBranchRules)
{
    // `nazn` is the train's destination. Two hauls leave this station in direction 0, so the
    // caller has to pass the haul, where the table above could pass 0.
    struct Case { int haul, nazn; const char* message; };
    const Case cases[] = {
        {6, 14, "2002-й должен следовать на север."},
        {12, 3, "2002-й должен следовать в сторону Нижневартовска."},
        {12, 14, "Задание принято"},
    };
    for (const Case& c : cases) {
        DemoWorld d;
        d.train(2002, 0, 189, c.nazn);  // Ульт-Ягун, track I
        Vsp_Zadan_DSP_otpr(d.w, 7, 0, c.haul, 0, 0, TaskDialogChoice{7, 1, true, false});
        EXPECT_EQ(d.said(), std::vector<std::string>{std::string("Селектор: ") + c.message}) << c.haul;
        // The haul selects the throat: 6 is throat 1, 12 throat 2.
        if (std::string(c.message) == "Задание принято") {
            EXPECT_EQ(d.zadan(2).put, 1);
        }
    }
}

// The calls share one world and build on each other, so their order matters: the silent check must
// leave throat 8 empty for the store that follows, and the stored task then blocks the last check.
TEST(DepartureTask, SilentCheckAndStoreWithoutChecks)
{
    DemoWorld d;
    d.train(2002, 0, kTrack3, 1);
    EXPECT_TRUE(Vsp_Zadan_DSP_otpr(d.w, 3, 0, 0, 1, 3));
    EXPECT_EQ(d.zadan(8).put, 0) << "mode 1 stores nothing";
    d.setLamp(700, 1);  // the haul taken
    EXPECT_FALSE(Vsp_Zadan_DSP_otpr(d.w, 3, 0, 0, 1, 3));
    // Mode 2 passes over the state of the track as well: it stores track 4 although the only train
    // stands on track 3.
    EXPECT_TRUE(Vsp_Zadan_DSP_otpr(d.w, 3, 0, 0, 2, 4)) << "mode 2 stores even onto a taken haul";
    EXPECT_EQ(d.zadan(8).put, 4);
    EXPECT_FALSE(Vsp_Zadan_DSP_otpr(d.w, 3, 0, 0, 1, 3)) << "a throat with a task";
    EXPECT_TRUE(d.said().empty());
    // A station without a throat that way is refused, silently in the officers' modes.
    EXPECT_FALSE(Vsp_Zadan_DSP_otpr(d.w, 2, 0, 0, 1, 1));
    EXPECT_FALSE(Vsp_Zadan_DSP_otpr(d.w, 2, 0, 0, 2, 1));
    // The same missing throat throws in mode 0, the dialog's mode, where the two officers' modes
    // above just return false.
    EXPECT_THROW(Vsp_Zadan_DSP_otpr(d.w, 2, 0, 0, 0, 0, TaskDialogChoice{2, 1}), DataError);
    // A throat without its haul is a data error that pauses: throat 5 of Сургут has none.
    EXPECT_FALSE(Vsp_Zadan_DSP_otpr(d.w, 12, 1, 0, 1, 101));
    // Silence covers refusals only. A data error is reported even in mode 1, and it stops the
    // simulation timer.
    EXPECT_EQ(d.said(), std::vector<std::string>{"Ошибка данных: Data_Gorl_Stanz нет указан номер перегона "});
    EXPECT_FALSE(d.w.clock.Timer1);
}

TEST(ReceptionTask, QuestionsRefusalsAndCountdowns)
{
    // `answers` are queued for the question boxes in the order they open, and `said` lists the
    // questions and the final messages together, so a question too many or too few fails the row.
    struct Case {
        const char* name;
        std::function<void(DemoWorld&)> setup;
        std::vector<platform::BoxAnswer> answers;
        std::vector<std::string> said;
        int countdownBound;  // the draw's bound, 0 when nothing is stored
    };
    using A = platform::BoxAnswer;
    const std::string q = "\r\nПринять состав после его освобождения?";
    // The countdown's bound depends on approach section 69: 76 while it is free, 16 once it is
    // occupied. The scripted draw 12 fits both and gives 5 + 12 = 17. An OK does not settle
    // everything: the shunting row agrees to wait and is still refused, because the movement on
    // the track has the other direction.
    const Case cases[] = {
        {"free track, approach free", [](DemoWorld&) {}, {}, {"Селектор: Задание принято"}, 76},
        {"free track, approach taken", [](DemoWorld& d) { d.occupy(69, 1); }, {}, {"Селектор: Задание принято"}, 16},
        {"train of the direction, OK", [](DemoWorld& d) { d.train(2001, 1, kTrack3, 12); }, {A::Ok},
         {"Селектор: 3-й путь занят" + q, "Селектор: Задание принято"}, 76},
        {"train of the direction, Cancel", [](DemoWorld& d) { d.train(2001, 1, kTrack3, 12); }, {A::Cancel},
         {"Селектор: 3-й путь занят" + q}, 0},
        {"train of the other direction", [](DemoWorld& d) { d.train(2002, 0, kTrack3, 1); }, {},
         {"Селектор: 3-й путь занят четным"}, 0},
        {"shunting of the other direction", [](DemoWorld& d) { d.occupy(kTrack3, 0, true); }, {A::Ok},
         {"Селектор: 3-й путь занят маневровым" + q, "Селектор: 3-й путь занят четным"}, 0},
        {"locked", [](DemoWorld& d) { d.sekz(kTrack3).sost = 2; }, {A::Ok},
         {"Селектор: 3-й путь под маршрутом" + q, "Селектор: Задание принято"}, 76},
        {"throat busy", [](DemoWorld& d) { d.zadan(8).put = 2; }, {}, {"Селектор: Задание уже выполняется"}, 0},
    };
    for (const Case& c : cases) {
        DemoWorld d;
        c.setup(d);
        for (A a : c.answers) d.boxes.answerNext(a);
        d.draws({12, 3});
        // Receive an odd train at Мегион from haul 2 onto track 3 (the dialog's arguments).
        Vsp_Zadan_DSP_priem(d.w, TaskDialogChoice{3, 3}, 8, 69, 70, 1);
        EXPECT_EQ(d.said(), c.said) << c.name;
        if (c.countdownBound != 0) {
            EXPECT_EQ(d.draws.asked, (std::vector<int>{c.countdownBound, 10})) << c.name;
            EXPECT_EQ(d.zadan(8).put, 3) << c.name;
            EXPECT_EQ(d.zadan(8).napr_poezd, 1) << c.name;
            EXPECT_EQ(d.zadan(8).taimer_vypoln, 17) << c.name;
            EXPECT_EQ(d.zadan(8).faza, 3) << c.name;
        } else {
            // A refusal must come before the random numbers are drawn, otherwise it would shift
            // the sequence for later tasks.
            EXPECT_TRUE(d.draws.asked.empty()) << c.name;
        }
    }
}

// The throat is free when the order begins, so a check made only before the question would
// overwrite the officer's task. It has to be repeated after the answer.
TEST(ReceptionTask, ThroatTakenWhileTheQuestionIsOpen)
{
    DemoWorld d;
    d.train(2001, 1, kTrack3, 12);
    // The simulated duty officer gives the throat a task while the box is open.
    d.boxes.whileOpen = [&](const platform::BoxRequest& b) {
        // The condition picks the question alone; the message box that follows must not write the
        // task again.
        if (b.buttons == platform::BoxButtons::OkCancel) d.zadan(8).put = 6;
    };
    Vsp_Zadan_DSP_priem(d.w, TaskDialogChoice{3, 3}, 8, 69, 70, 1);
    const auto s = d.said();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1], "Селектор: Задание уже выполняется");
    EXPECT_EQ(d.zadan(8).put, 6);
}

TEST(PassThroughTask, BothThroatsAndTheExitCountdown)
{
    DemoWorld d;
    // The draws are used in this order: 3 for the entry countdown (5 + 3 = 8), 2 for the entry's
    // tenth, 9 for the exit's tenth. The exit countdown is not drawn and starts at 5.
    d.draws({3, 2, 9});
    // Through Мегион in direction 0 on track I: entry throat 9, exit throat 8 (group 11), haul 2.
    Vsp_Zadan_DSP_proh(d.w, TaskDialogChoice{3, 1}, 9, 8, 11, 255, 1, 71, 79, 80, 0);
    EXPECT_EQ(d.said(), std::vector<std::string>{"Селектор: Задание принято"});
    EXPECT_EQ(d.draws.asked, (std::vector<int>{76, 10, 10}));
    EXPECT_EQ(d.zadan(9).put, 1);
    EXPECT_EQ(d.zadan(9).napr_poezd, 0);
    EXPECT_EQ(d.zadan(9).taimer_vypoln, 8);
    EXPECT_EQ(d.zadan(8).put, 1);
    EXPECT_EQ(d.zadan(8).napr_poezd, 0);
    EXPECT_EQ(d.zadan(8).taimer_vypoln, 5);
    EXPECT_EQ(d.zadan(8).faza, 9);
    // A second one finds the throats busy.
    Vsp_Zadan_DSP_proh(d.w, TaskDialogChoice{3, 1}, 9, 8, 11, 255, 1, 71, 79, 80, 0);
    // `said` hands out the messages and forgets them, so only the second order's answer is left
    // here.
    EXPECT_EQ(d.said(), std::vector<std::string>{"Селектор: Задание уже выполняется"});
}

TEST(PassThroughTask, TrackStatesAndTheExitHaul)
{
    using A = platform::BoxAnswer;
    struct Case {
        const char* name;
        std::function<void(DemoWorld&)> setup;
        std::vector<std::string> said;
    };
    const std::string q = "\r\nПринять состав напроход после его освобождения?";
    // A pass-through is stricter than a reception: a standing train of the same direction or a
    // locked track is refused without a question. The question comes only when the train is
    // already leaving, which the second row shows by group 11 laid for track 1 and throat section
    // 50 occupied.
    const Case cases[] = {
        {"a train of the direction standing", [](DemoWorld& d) { d.train(2002, 0, 76, 1); }, {"Селектор: I-й путь занят"}},
        {"a train of the direction leaving through the set group",
         [](DemoWorld& d) {
             d.train(2002, 0, 76, 1);
             d.w.model.Gorl_Put[11] = 1;
             d.occupy(50, 0);
         },
         {"Селектор: I-й путь занят" + q, "Селектор: Задание принято"}},
        {"locked", [](DemoWorld& d) { d.sekz(76).sost = 2; }, {"Селектор: I-й путь под маршрутом"}},
        {"exit haul taken by an odd train", [](DemoWorld& d) { d.setLamp(700, 1); }, {"Селектор: Перегон занят нечетным"}},
    };
    for (const Case& c : cases) {
        DemoWorld d;
        c.setup(d);
        // The OK is queued for every row, though only the leaving train brings up a question; in
        // the others it stays unused.
        d.boxes.answerNext(A::Ok);
        Vsp_Zadan_DSP_proh(d.w, TaskDialogChoice{3, 1}, 9, 8, 11, 255, 1, 71, 79, 80, 0);
        EXPECT_EQ(d.said(), c.said) << c.name;
    }
}

}  // namespace
}  // namespace vorn::test
