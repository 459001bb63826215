// The task dialog without its window on the demo line: its opening for the five staffed stations, the
// coupling of the junction side and the track buttons, the dispatch of "OK" to the exact operation,
// the pre-check refusals and questions, the cancel of a station's tasks and the task list.
#include "console/task_dialog.h"

#include "simulation/duty_officers/demo_world.h"

namespace vorn::test {
namespace {

using D = TaskDirection;
using Op = TaskCall::Op;

// Drives the task dialog through a plain TaskDialogState and the demo world, with no window.
// openTaskDialog fills the state for a station, the click functions change it, and taskCallFor
// turns it into an operation with arguments, or refuses with a spoken message. The OK and cancel
// handlers are then checked by what they leave in the world's task records, which taskListText
// reads back as text. Table cases build a fresh DemoWorld each time, so a task set in one case
// cannot block another.
TEST(TaskDialog, OpeningForEachStation)
{
    struct Case {
        int station;
        const char* caption;
        const char* usedTracks;  // one letter per track button: x used, . not
        int checkedTrack;
        const char* directions;  // x enabled
        D checked;
        bool panel;
        int width, ok, cancel, close, bevel, label1;
    };
    // Station 7 is the one row with the side panel, and its layout moves to make room: the window
    // and the bevel both widen by 175 (310 to 485, 275 to 450), and the three buttons shift right
    // by 85 (OK from 118 to 203). At station 12 the first track button is unused, so its string
    // starts with a dot.
    const Case cases[] = {
        {1, "Задание для ДСП Нижневартовск-I", "xxxxxxxxxxx", 1, "x...x.", D::PriemCh, false, 310, 118, 30, 206, 275, 110},
        {3, "Задание для ДСП Мегион", "xxxxxx.....", 4, "xxxxxx", D::PriemCh, false, 310, 118, 30, 206, 275, 110},
        {5, "Задание для ДСП Лангепас", "xxxxxxx....", 4, "xxxxxx", D::PriemCh, false, 310, 118, 30, 206, 275, 110},
        {7, "Задание для ДСП Ульт-Ягун", "xxxxxxxx...", 4, "xxxxxx", D::PriemCh, true, 485, 203, 115, 291, 450, 192},
        {12, "Задание для ДСП Сургут", ".xxxxxxxxxx", 3, "xx.x..", D::OtprCh, false, 310, 118, 30, 206, 275, 110},
    };
    for (const Case& c : cases) {
        DemoWorld d;
        TaskDialogState s;
        openTaskDialog(d.w, s, c.station);
        EXPECT_EQ(s.Tag, c.station);
        EXPECT_EQ(s.caption, c.caption);
        for (int i = 0; i < kTrackButtons; ++i) {
            const bool used = c.usedTracks[i] == 'x';
            EXPECT_EQ(s.trackEnabled[size_t(i)], used) << c.station << " " << trackButtonName(i);
            // An unused track button must be disabled and also have an empty caption; a used one
            // must have text. Checking both ways catches a button that is enabled without a label.
            EXPECT_EQ(s.trackCaption[size_t(i)].empty(), !used) << c.station << " " << trackButtonName(i);
        }
        // The checked track is a button place counted from 0, not a track number; trackCodeOf
        // translates it for the station.
        EXPECT_EQ(s.track, c.checkedTrack) << c.station;
        for (int i = 0; i < kTaskDirections; ++i) EXPECT_EQ(s.directionEnabled[size_t(i)], c.directions[i] == 'x') << c.station;
        EXPECT_EQ(s.direction, c.checked) << c.station;
        EXPECT_EQ(s.sidePanelShown, c.panel) << c.station;
        EXPECT_EQ(std::vector<int>({s.width, s.okLeft, s.cancelLeft, s.closeLeft, s.bevelWidth, s.label1Left}),
                  std::vector<int>({c.width, c.ok, c.cancel, c.close, c.bevel, c.label1}))
            << c.station;
        EXPECT_EQ(s.taskList, "нет");
    }
    // Track codes behind the captions: station 1's " IA" is 101, station 12's "17A" is 117.
    EXPECT_EQ(trackCodeOf(1, 1), 101);
    EXPECT_EQ(trackCodeOf(12, 10), 117);
    // Station 3 uses places 0 to 5, so place 6 is its first unused button. Code 0 means that there
    // is no track behind the place.
    EXPECT_EQ(trackCodeOf(3, 6), 0);
    EXPECT_EQ(trackCodeOf(2, 4), 0) << "not a staffed station";
}

TEST(TaskDialog, JunctionSideAndTrackButtons)
{
    DemoWorld d;
    TaskDialogState s;
    openTaskDialog(d.w, s, 7);
    EXPECT_FALSE(s.sideEnabled) << "receive even: no side to choose";
    clickTrack(s, 3);  // track 2
    clickSide(s, true);
    EXPECT_FALSE(s.sideNoyab) << "a disabled side button does not take a click";
    // Sending even can lead to either side of the junction, so this direction enables the side
    // buttons that receiving even had switched off.
    clickDirection(s, D::OtprCh);
    EXPECT_TRUE(s.sideEnabled);
    clickSide(s, true);
    EXPECT_EQ(s.track, kTrackButton1) << "track 2 does not serve the branch: I is checked";
    // Places 0 to 3 are closed for the branch side. The track checked before, place 3, is among
    // them, which is why the check had to move.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(s.trackEnabled[size_t(i)]);
    clickTrack(s, 0);
    // A click on a disabled track button is ignored, so the check stays on I.
    EXPECT_EQ(s.track, kTrackButton1);
    // Another direction of the same group keeps the branch side and its tracks.
    clickDirection(s, D::ProhNCh);
    EXPECT_FALSE(s.trackEnabled[0]);
    clickSide(s, false);
    // Going back to the other side opens the same four places again.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s.trackEnabled[size_t(i)]);
    clickSide(s, true);
    // The branch side is chosen at this point, so the change to receiving even must lift the track
    // limits as well as disable the side buttons.
    clickDirection(s, D::PriemCh);
    EXPECT_FALSE(s.sideEnabled);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s.trackEnabled[size_t(i)]) << "receiving even serves every track";
    // Reopened for station 7 the Nizhnevartovsk side is checked again.
    openTaskDialog(d.w, s, 3);
    openTaskDialog(d.w, s, 7);
    EXPECT_FALSE(s.sideNoyab);
}

TEST(TaskDialog, OkLeadsToTheStationsOperation)
{
    struct Case {
        int station;
        D dir;
        bool noyab;
        int track;  // button place
        Op op;
        std::vector<int> args;
    };
    // Departure starts with the station and then 0 for even or 1 for odd; at station 7 an even
    // departure also carries 6, or 12 for the branch. Reception starts with a task record and ends
    // with the direction. PassThrough starts with the record of the reception from the same
    // direction, then the opposite record, and ends with that reception's last three values: at
    // station 3 even, reception {9, 79, 80, 0} gives pass-through {9, 8, ..., 79, 80, 0}.
    const Case cases[] = {
        {1, D::OtprNCh, false, 1, Op::Departure, {1, 1, 0, 0, 0}},
        {1, D::PriemCh, false, 4, Op::Reception, {0, 17, 18, 0}},
        {3, D::OtprCh, false, 4, Op::Departure, {3, 0, 0, 0, 0}},
        {3, D::PriemNCh, false, 4, Op::Reception, {8, 69, 70, 1}},
        {3, D::OtprNCh, false, 4, Op::Departure, {3, 1, 0, 0, 0}},
        {3, D::PriemCh, false, 4, Op::Reception, {9, 79, 80, 0}},
        {3, D::ProhCh, false, 4, Op::PassThrough, {9, 8, 11, 255, 1, 71, 79, 80, 0}},
        {3, D::ProhNCh, false, 4, Op::PassThrough, {8, 9, 12, 255, 2, 78, 69, 70, 1}},
        {5, D::OtprCh, false, 4, Op::Departure, {5, 0, 0, 0, 0}},
        {5, D::PriemNCh, false, 4, Op::Reception, {10, 109, 110, 1}},
        {5, D::OtprNCh, false, 4, Op::Departure, {5, 1, 0, 0, 0}},
        {5, D::PriemCh, false, 4, Op::Reception, {11, 137, 138, 0}},
        {5, D::ProhCh, false, 4, Op::PassThrough, {11, 10, 13, 255, 3, 111, 137, 138, 0}},
        {5, D::ProhNCh, false, 4, Op::PassThrough, {10, 11, 14, 255, 4, 136, 109, 110, 1}},
        {7, D::OtprNCh, false, 4, Op::Departure, {7, 1, 0, 0, 0}},
        {7, D::PriemCh, false, 4, Op::Reception, {3, 205, 206, 0}},
        {7, D::OtprCh, false, 4, Op::Departure, {7, 0, 6, 0, 0}},
        {7, D::PriemNCh, false, 4, Op::Reception, {1, 181, 182, 1}},
        {7, D::ProhCh, false, 4, Op::PassThrough, {3, 1, 1, 2, 5, 183, 205, 206, 0}},
        {7, D::ProhNCh, false, 4, Op::PassThrough, {1, 3, 3, 255, 6, 193, 181, 182, 1}},
        {7, D::OtprCh, true, 4, Op::Departure, {7, 0, 12, 0, 0}},
        {7, D::PriemNCh, true, 4, Op::Reception, {2, 349, 350, 1}},
        {7, D::ProhCh, true, 4, Op::PassThrough, {3, 2, 1, 2, 11, 184, 205, 206, 0}},
        {7, D::ProhNCh, true, 4, Op::PassThrough, {2, 3, 3, 255, 6, 193, 349, 350, 1}},
        {12, D::OtprCh, false, 3, Op::Departure, {12, 0, 0, 0, 0}},
        {12, D::PriemNCh, false, 3, Op::Reception, {4, 298, 299, 1}},
        {12, D::PriemCh, false, 3, Op::Reception, {5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        DemoWorld d;
        TaskDialogState s;
        openTaskDialog(d.w, s, c.station);
        // The order of clicks matters. The direction decides whether the side buttons take a
        // click, and choosing the branch side can move the checked track, so the track is clicked
        // last.
        clickDirection(s, c.dir);
        clickSide(s, c.noyab);
        clickTrack(s, c.track);
        const auto call = taskCallFor(d.w, s);
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(call.has_value()) << c.station << " " << int(c.dir);
        EXPECT_EQ(*call, (TaskCall{c.op, c.args})) << c.station << " " << int(c.dir) << " " << c.noyab;
        // These cases meet no obstacle, so the call must come back without a refusal or a
        // question.
        EXPECT_TRUE(d.said().empty());
    }
}

TEST(TaskDialog, PreChecksRefuseOrAskBeforeAnyOperation)
{
    // The flag called tells whether taskCallFor still returns a call. Messages alone do not decide
    // it: a question answered with OK is spoken and yet lets the operation through.
    struct Case {
        const char* name;
        int station;
        D dir;
        bool noyab;
        int track;
        std::function<void(DemoWorld&)> setup;
        std::vector<platform::BoxAnswer> answers;
        std::vector<std::string> said;
        bool called;
    };
    using A = platform::BoxAnswer;
    const std::string q = "\r\nОтправить состав после его освобождения?";
    // A reception conflicts with a task on the same track code. At station 1 place 1 has code 101,
    // so record 6 with put 101 and napr_poezd 1 triggers the odd message; at station 3 napr_poezd
    // 0 gives the even one. At station 7, records 1 and 2 belong to the two sides of the junction:
    // a branch task on track 5 blocks place 6 for the other side but leaves place 4 open.
    const Case cases[] = {
        {"station 1 receives not onto track I", 1, D::PriemCh, false, 10, {}, {}, {"Селектор: На I-й путь принимать нельзя"}, false},
        {"station 1 put-out already bound there", 1, D::PriemCh, false, 1, [](DemoWorld& d) { d.zadan(6).put = 101; d.zadan(6).napr_poezd = 1; },
         {}, {"Селектор: На данный путь уже есть задание на прием нечетного"}, false},
        {"station 1 second park behind an occupied track I", 1, D::PriemCh, false, 1, [](DemoWorld& d) { d.occupy(1, 0); }, {},
         {"Селектор: I-й путь занят"}, false},
        {"station 1 sends from the second park over an occupied I: OK", 1, D::OtprNCh, false, 1,
         [](DemoWorld& d) { d.occupy(1, 1); }, {A::Ok}, {"Селектор: I-й путь занят" + q}, true},
        {"station 1 sends over a locked I: Cancel", 1, D::OtprNCh, false, 1, [](DemoWorld& d) { d.sekz(1).sost = 2; },
         {A::Cancel}, {"Селектор: I-й путь под маршрутом" + q}, false},
        {"station 3 even reception already there", 3, D::PriemNCh, false, 4,
         [](DemoWorld& d) { d.zadan(9).put = 1; d.zadan(9).napr_poezd = 0; }, {}, {"Селектор: На данный путь уже есть задание на прием четного"}, false},
        {"station 7 branch task on track 5 blocks track 3 this side", 7, D::OtprCh, false, 6,
         [](DemoWorld& d) { d.zadan(2).put = 5; }, {}, {"Селектор: Выполняется задание на(с) Ноябрьск(а)"}, false},
        {"but not track I", 7, D::OtprCh, false, 4, [](DemoWorld& d) { d.zadan(2).put = 5; }, {}, {}, true},
        {"station 7 this side's task on 5 blocks the branch's I", 7, D::PriemNCh, true, 4,
         [](DemoWorld& d) { d.zadan(1).put = 5; }, {}, {"Селектор: Выполняется задание на(с) Нижневартовск(а)"}, false},
        {"station 12 odd reception already there", 12, D::PriemCh, false, 3,
         [](DemoWorld& d) { d.zadan(4).put = 101; d.zadan(4).napr_poezd = 1; }, {}, {"Селектор: На данный путь уже есть задание на прием нечетного"}, false},
    };
    for (const Case& c : cases) {
        DemoWorld d;
        if (c.setup) c.setup(d);
        // Answers are queued beforehand because the question is asked and answered inside
        // taskCallFor.
        for (A a : c.answers) d.boxes.answerNext(a);
        TaskDialogState s;
        openTaskDialog(d.w, s, c.station);
        clickDirection(s, c.dir);
        clickSide(s, c.noyab);
        clickTrack(s, c.track);
        EXPECT_EQ(taskCallFor(d.w, s).has_value(), c.called) << c.name;
        EXPECT_EQ(d.said(), c.said) << c.name;
    }
}

TEST(TaskDialog, OkRunsTheOperationWithTheDialogsTrack)
{
    DemoWorld d;
    d.train(2002, 0, 77, 1);  // Мегион, track 3
    TaskDialogState s;
    openTaskDialog(d.w, s, 3);
    clickDirection(s, D::OtprCh);
    clickTrack(s, 5);
    ButtonOkClick(d.w, s);
    EXPECT_EQ(d.said(), std::vector<std::string>{"Селектор: Задание принято"});
    // The record holds track code 3, not the button place 5 that was clicked. Even departures from
    // station 3 go into record 8, which is also the record for its odd receptions.
    EXPECT_EQ(d.zadan(8).put, 3);
    // The line end belongs to the entry of record 8, so it stays even when nothing follows.
    EXPECT_EQ(taskListText(d.w, 3), "Отправить четный с 3-го пути\n\r");
}

TEST(TaskDialog, CancelClearsTheStationsTasksAndWithdrawsTheHaulTurn)
{
    DemoWorld d;
    TaskDialogState s;
    openTaskDialog(d.w, s, 3);
    ButtonOtmenaClick(d.w, s);
    // With no task set, cancelling changes nothing and says so with a text of its own.
    EXPECT_EQ(d.said(), std::vector<std::string>{"Селектор: Текущих заданий нет"});
    d.zadan(8).put = 3;
    d.zadan(8).taimer_zapros = 7;
    d.zadan(5).put = 101;  // Сургут's: untouched
    // Here 0 is a requested direction, so a withdrawn turn cannot be shown by 0; cancelling must
    // set 2 and also clear the change timer.
    d.w.model.Pereg.GetItem(2).napr_zad = 0;
    d.w.model.Pereg.GetItem(2).taimer_smeny = 3;
    ButtonOtmenaClick(d.w, s);
    // The earlier message is absent here, so said() hands over what was spoken since it was last
    // read.
    EXPECT_EQ(d.said(), std::vector<std::string>{"Селектор: Все задания отменены"});
    EXPECT_EQ(d.zadan(8).put, 0);
    EXPECT_EQ(d.zadan(8).taimer_zapros, 0);
    EXPECT_EQ(d.zadan(5).put, 101);
    EXPECT_EQ(d.w.model.Pereg.GetItem(2).napr_zad, 2);
    EXPECT_EQ(d.w.model.Pereg.GetItem(2).taimer_smeny, 0);
}

TEST(TaskDialog, TaskListTexts)
{
    // zi is the task record, put the track code, and np the train direction, 0 for even and 1 for
    // odd.
    struct Task { int zi, put, np; };
    struct Case {
        int station;
        std::vector<Task> tasks;
        std::string text;
    };
    // One record covers one end of a station, so its direction decides the wording: at station 3,
    // record 8 with np 1 receives an odd train and with np 0 sends an even one. Two records with
    // the same track and direction merge into a single pass-through line. Codes above 100 are
    // printed with the letter, so 103 becomes 3А, while 5 becomes 5-й.
    const Case cases[] = {
        {3, {}, "нет"},
        {3, {{9, 1, 0}, {8, 1, 0}}, "Напроход четный по I-му пути\n\r"},
        {3, {{8, 4, 1}, {9, 2, 1}}, "Принять нечетный на 4-й путь\n\rОтправить нечетный со 2-го пути"},
        {3, {{8, 4, 1}, {9, 4, 0}}, "нет"},  // the same track with two directions lists neither
        {5, {{11, 3, 0}}, "Принять четный на 3-й путь"},
        {1, {{0, 101, 0}, {6, 103, 1}, {7, 5, 1}},
         "Принять четный на IА путь\n\rВыставить из тупика нечетный на 3А путь\n\rВыставить из тупика нечетный на 5-й путь"},
        {7, {{3, 5, 1}, {2, 5, 1}}, "Напроход нечетный по 5-му пути с Ноябрьска\n\r"},
        {7, {{1, 2, 0}, {3, 3, 0}}, "Отправить четный со 2-го пути на Нижневартовск\n\rПринять четный на 3-й путь"},
        {12, {{4, 101, 0}, {5, 103, 0}}, "Отправить четный с IА пути\n\rПринять четный на 3А путь"},
    };
    for (const Case& c : cases) {
        DemoWorld d;
        for (const Task& t : c.tasks) {
            // Records are written directly, past the dialog's checks, which allows contradictory
            // pairs such as one track with two directions.
            d.zadan(t.zi).put = uint8_t(t.put);
            d.zadan(t.zi).napr_poezd = uint8_t(t.np);
        }
        EXPECT_EQ(taskListText(d.w, c.station), c.text) << c.station;
    }
}

}  // namespace
}  // namespace vorn::test
