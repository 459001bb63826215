// The main window's exception handler under the real event loop: a fault inside a step is shown once
// and the simulation pauses, instead of the timer meeting it again every 100 ms.
#include "console/ui/main_window.h"
#include "platform/message_box.h"
#include "platform/qt/application.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorn {
namespace {

TEST(AppErrorUi, FaultInAStepPausesAndIsShownOnce)
{
    int argc = 1;
    char arg0[8] = "vorn";
    char* argv[2] = {arg0, nullptr};
    platform::Application app(argc, argv);
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard(boxes);
    ConsoleState w;
    MainWindow win(w, "/nonexistent-vorn-folder");  // the line fails to load; the window still runs the timer
    boxes.shown.clear();

    w.scheduler.setRoutines({{"faulty", [](World&) { throw std::runtime_error("сбой шага"); }}});
    startSimulation(w);
    QEventLoop loop;
    QTimer::singleShot(700, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Программная ошибка");
    // No working folder was loaded, so no crash snapshot could be written, and the box says so.
    EXPECT_EQ(boxes.shown[0].text, "сбой шага\r\n\r\nДанные не удалось записать в save-err.sav");
    EXPECT_FALSE(w.clock.Timer1);
    EXPECT_FALSE(win.simulationTimer().active());
    EXPECT_EQ(win.labelPause()->text(), QStringLiteral("Пауза"));
}

}  // namespace
}  // namespace vorn
