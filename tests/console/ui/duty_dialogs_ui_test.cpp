// The task and driver-command dialogs on their widgets: opened by the station keys with Shift, the
// window mirroring the dialog's buttons, "OK" hiding it before the task operation speaks, a message
// closing it, the list refreshed by the duty officers, and the two never open together.
#include "console/ui/duty_dialogs.h"

#include "console/console_keys.h"
#include "console/ui/driver_dialog_window.h"
#include "console/ui/task_dialog_window.h"
#include "platform/hint_delay.h"
#include "platform/qt/application.h"
#include "simulation/duty_officers/demo_world.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <climits>

namespace vorn::test {
namespace {

// Passes the port's dialog calls on to the two windows as the main window does.
class DialogsPort : public Port {
public:
    DutyDialogs d;
    void openTaskDialog(int s) override
    {
        d.driver->close();
        d.task->openFor(s);
    }
    void closeTaskDialog() override { d.task->close(); }
    void taskListChanged() override { d.task->refreshTaskList(); }
    void openDriverDialog(int s) override { d.driver->openFor(s); }
};

class DutyDialogsUi : public ::testing::Test {
protected:
    DutyDialogsUi() : app(argc, argv)
    {
        dialogs.task = new TaskDialogWindow(d.w);
        dialogs.driver = new DriverDialogWindow(d.w);
        port.d = dialogs;
        d.w.setPort(&port);
    }
    ~DutyDialogsUi() override
    {
        d.w.setPort(nullptr);
        delete dialogs.task;
        delete dialogs.driver;
    }
    void shiftKey(KeyboardKey k)
    {
        performAction(d.w, hotKeyAction(k, true, false, false), true);
        releaseOnSchemeOrWindow(d.w);
    }

    int argc = 1;
    char arg0[8] = "vorn";
    char* argv[2] = {arg0, nullptr};
    platform::Application app;
    DemoWorld d;
    DutyDialogs dialogs;
    DialogsPort port;
};

TEST_F(DutyDialogsUi, ShiftF7OpensUltYagunsTaskDialog)
{
    TaskDialogWindow& t = *dialogs.task;
    shiftKey(KeyboardKey::F7);
    ASSERT_TRUE(t.isVisible());
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Задание для ДСП Ульт-Ягун"));
    EXPECT_EQ(t.width(), 477);
    EXPECT_EQ(t.trackButton(5)->text(), QStringLiteral("5"));
    EXPECT_FALSE(t.trackButton(8)->isEnabled());
    EXPECT_TRUE(t.directionButton(TaskDirection::PriemCh)->isChecked());
    EXPECT_EQ(t.okButton()->x(), 203);
    EXPECT_EQ(t.taskList()->text(), QStringLiteral("нет"));
    // The branch side takes tracks 8, 6, 4 and 2 away.
    t.directionButton(TaskDirection::OtprCh)->click();
    ASSERT_TRUE(t.sideButton(true)->isEnabled());
    t.trackButton(3)->click();
    t.sideButton(true)->click();
    EXPECT_FALSE(t.trackButton(3)->isEnabled());
    EXPECT_TRUE(t.trackButton(kTrackButton1)->isChecked());
    // "OK": hidden first, then the duty officer's answer.
    bool visibleWhileSaid = true;
    d.boxes.whileOpen = [&](const platform::BoxRequest&) { visibleWhileSaid = t.isVisible(); };
    t.okButton()->click();
    EXPECT_FALSE(visibleWhileSaid);
    EXPECT_EQ(d.said(), std::vector<std::string>{"Селектор: Нечего отправлять с I-го пути"});
}

TEST_F(DutyDialogsUi, MovingOverCancelBringsTheHintDelayBack)
{
    TaskDialogWindow& t = *dialogs.task;
    shiftKey(KeyboardKey::F3);
    auto* cancel = t.findChild<QPushButton*>(QStringLiteral("ButtonOtmena"));
    ASSERT_NE(cancel, nullptr);
    platform::setHintDelay(INT_MAX);  // as a graph window leaves it
    QMouseEvent over(QEvent::MouseMove, QPointF(2, 2), cancel->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(cancel, &over);
    EXPECT_EQ(platform::hintDelay(), 500);
}

TEST_F(DutyDialogsUi, TheListFollowsTheTasksAndAMessageClosesTheDialog)
{
    TaskDialogWindow& t = *dialogs.task;
    shiftKey(KeyboardKey::F3);
    ASSERT_TRUE(t.isVisible());
    d.zadan(8).put = 3;
    d.zadan(8).napr_poezd = 0;
    d.w.port().taskListChanged();
    EXPECT_EQ(t.taskList()->text(), QStringLiteral("Отправить четный с 3-го пути\n"));
    // Reopened for station 5 it retitles and lists station 5's tasks.
    shiftKey(KeyboardKey::F5);
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Задание для ДСП Лангепас"));
    EXPECT_EQ(t.taskList()->text(), QStringLiteral("нет"));
    Soobshenie(d.w, "проверка", 0, 0, 0);
    EXPECT_FALSE(t.isVisible());
}

TEST_F(DutyDialogsUi, DriverDialogAndTaskDialogNeverOpenTogether)
{
    // A passenger train at Урьевский (station 4): F4 has no Shift variant, a right click opens it.
    const TRec_Stanzii& st = d.w.model.Stanz.GetItem(4);
    TRec_Poezd& p = d.train(602, 0, 0, 1, 2);
    p.koord = (st.ost_lok0 + st.ost_lok1) * 10 / 2;
    shiftKey(KeyboardKey::F1);
    ASSERT_TRUE(dialogs.task->isVisible());
    d.w.console.Pravyi_Klik = 1;
    pressStationKey(d.w, 4, false);
    d.w.console.Pravyi_Klik = 0;
    DriverDialogWindow& m = *dialogs.driver;
    ASSERT_TRUE(m.isVisible());
    EXPECT_FALSE(dialogs.task->isVisible());
    EXPECT_EQ(m.listPoezd()->count(), 1);
    EXPECT_EQ(m.listPoezd()->item(0)->text().trimmed(), QStringLiteral("602"));
    EXPECT_EQ(m.stationCombo()->count(), 13);
    EXPECT_TRUE(m.okButton()->isEnabled());
    shiftKey(KeyboardKey::F1);
    EXPECT_FALSE(m.isVisible());
}

}  // namespace
}  // namespace vorn::test
