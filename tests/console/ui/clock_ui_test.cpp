// The simulation timer under real Qt: a message box opened inside a step lets the clock run on at
// real time; the main window's pause and speed keys and its "Пауза" label.
#include "console/ui/main_window.h"
#include "console/ui/sim_timer.h"
#include "platform/qt/modal.h"
#include "platform/qt/qt_message_boxes.h"
#include "simulation/messages.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace vorn {
namespace {

class QtTest : public ::testing::Test {
protected:
    QtTest() : app(argc, argv) {}
    int argc = 1;
    char arg0[8] = "vorn";
    char* argv[2] = {arg0, nullptr};
    QApplication app;
};

int tenths(const World& w) { return (w.clock.Vrem_Min * 60 + w.clock.Vrem_Sek) * 10 + w.clock.Vrem_Des; }

TEST_F(QtTest, BoxOpenedInAStepDoesNotStopTheClock)
{
    World w;
    SimulationTimer timer(w);
    platform::QtMessageBoxes boxes;
    platform::setModalHook([&](bool open) { timer.boxOpenChanged(open); });
    platform::ScopedMessageBoxes guard(boxes);
    struct Window : Port {
        SimulationTimer& timer;
        explicit Window(SimulationTimer& t) : timer(t) {}
        void timerChanged() override { timer.sync(); }
    } window(timer);
    w.setPort(&window);

    int asked = 0, atOpen = 0, atClose = 0;
    qint64 openMs = 0;
    w.scheduler.setRoutines([&] {
        auto list = stepRoutines();
        list.push_back({"asks once", [&](World& ww) {
                            if (asked || ww.clock.Vrem_Sek < 1) return;
                            ++asked;  // before the box: the steps inside it must not ask again
                            atOpen = tenths(ww);
                            QElapsedTimer open;
                            open.start();
                            Soobshenie(ww, " ответьте", 0, 0, 0);
                            openMs = open.elapsed();
                            atClose = tenths(ww);
                        }});
        return list;
    }());

    // The trainee reads the box for 800 ms, then presses OK.
    QElapsedTimer seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!seen.isValid()) seen.start();
        if (seen.elapsed() >= 800) box->button(QMessageBox::Ok)->click();
    });
    closer.start(10);

    QEventLoop loop;
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);  // safety net
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (atClose != 0 && tenths(w) >= atClose + 3) loop.quit();
    });
    done.start(10);
    startSimulation(w);
    EXPECT_TRUE(timer.active());
    loop.exec();

    EXPECT_EQ(asked, 1);
    ASSERT_GE(openMs, 800);
    // The clock went on by the real time the box stayed open.
    EXPECT_NEAR(atClose - atOpen, openMs / 100.0, 2.5);
    EXPECT_EQ(timer.boxTimers(), 0);  // the box's pacing timer went with it
    w.setPort(nullptr);
    platform::setModalHook(nullptr);
}

TEST_F(QtTest, PauseAndSpeedKeysAndTheirLabel)
{
    platform::RecordingMessageBoxes boxes;  // the empty folder's missing data file
    platform::ScopedMessageBoxes guard(boxes);
    ConsoleState w;
    MainWindow window(w, "/nonexistent");
    auto action = [&](const char* name) {
        auto* a = window.findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    EXPECT_EQ(action("ActionP")->shortcut(), QKeySequence(Qt::Key_P));
    EXPECT_EQ(action("ActionPlus")->shortcut(), QKeySequence(Qt::Key_Equal));
    EXPECT_EQ(action("ActionMinus")->shortcut(), QKeySequence(Qt::Key_Minus));
    QLabel* label = window.labelPause();
    ASSERT_NE(label, nullptr);

    startSimulation(w);
    EXPECT_TRUE(window.simulationTimer().active());
    action("ActionPlus")->trigger();
    action("ActionPlus")->trigger();
    EXPECT_EQ(label->text(), "x 3");
    action("ActionP")->trigger();
    EXPECT_EQ(label->text(), "Пауза");
    EXPECT_FALSE(window.simulationTimer().active());
    action("ActionMinus")->trigger();
    action("ActionPlus")->trigger();
    EXPECT_EQ(label->text(), "Пауза");
    action("ActionP")->trigger();
    EXPECT_EQ(label->text(), "");
    EXPECT_TRUE(window.simulationTimer().active());
    EXPECT_EQ(w.clock.Uskor_Vrem, 0);

    // Switched off (while the settings window shows), the keys do nothing.
    window.setActionsEnabled(false);
    action("ActionP")->trigger();
    EXPECT_TRUE(w.clock.Timer1);
    window.setActionsEnabled(true);
    action("ActionP")->trigger();
    EXPECT_FALSE(w.clock.Timer1);
}

}  // namespace
}  // namespace vorn
