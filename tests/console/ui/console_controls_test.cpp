// The console on the widgets: hot keys by physical key with auto-repeat left out, the buttons under
// the mouse, the clicks on the scheme, and the keys a modal dialog keeps.
#include "console/ui/console_controls.h"

#include "console/console_keys.h"
#include "diagram/ui/scheme_area.h"
#include "fixtures/test_port.h"
#include "platform/qt/application.h"
#include "simulation/interlocking/interlocking_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Sends synthetic key and mouse events to real widgets and checks what the console controls make
// of them in the world's state: the selected station, the pressed-button flag, the queued commands
// and the dialogs requested through the port. The fixture joins a main window, a scheme area and
// the controls to the world of the interlocking fixture. Presses and releases are sent as pairs in
// most steps, because a press leaves the button held until its release arrives.
class ConsoleControlsUi : public test::InterlockingTest {
protected:
    ConsoleControlsUi() : app(argc, argv)
    {
        // Both objects are children of main, which deletes them, so the raw pointers need no
        // cleanup.
        area = new SchemeArea(&main);
        controls = new ConsoleControls(w, &main, area);
        area->forEachButton([](int, QPushButton* b) { b->show(); });
        main.resize(640, 480);
        main.show();
    }
    void press(int key, Qt::KeyboardModifiers m = Qt::NoModifier, bool repeat = false, QWidget* to = nullptr)
    {
        QKeyEvent e(QEvent::KeyPress, key, m, QString(), repeat);
        // sendEvent delivers the event before it returns, so a test can check the result on the
        // next line.
        QApplication::sendEvent(to ? to : &main, &e);
    }
    void release(int key, bool repeat = false, QWidget* to = nullptr)
    {
        QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(to ? to : &main, &e);
    }
    void mouse(QWidget* wdg, QEvent::Type t, Qt::MouseButton b, QPoint p = {1, 1}, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // On a release Qt reports the button that changed but no longer counts it among those
        // held, hence NoButton for the state.
        QMouseEvent e(t, QPointF(p), wdg->mapToGlobal(QPointF(p)), b, t == QEvent::MouseButtonRelease ? Qt::NoButton : b, m);
        QApplication::sendEvent(wdg, &e);
    }

    int argc = 1;
    char arg0[8] = "vorn";
    char* argv[2] = {arg0, nullptr};
    // Member order matters: argc and argv must exist before the application that refers to them,
    // and main comes after it so that the widgets are destroyed first.
    platform::Application app;
    QWidget main;
    SchemeArea* area = nullptr;
    ConsoleControls* controls = nullptr;
};

TEST_F(ConsoleControlsUi, HotKeysActOnceWhileHeld)
{
    w.settings.Pokaz_Knopki = true;
    press(Qt::Key_F2);
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
    EXPECT_TRUE(area->button(18)->isDown());  // the button shows pressed
    // Auto-repeat sends releases and presses of its own: they change nothing.
    release(Qt::Key_F2, true);
    // A repeated press of another key must not replace the held F2 or queue a command.
    press(0x0419, Qt::NoModifier, true);
    EXPECT_EQ(w.console.Knopka_Najata, 1);
    EXPECT_TRUE(area->button(18)->isDown());
    release(Qt::Key_F2);
    EXPECT_EQ(w.console.Knopka_Najata, 0);
    EXPECT_FALSE(area->button(18)->isDown());
    // Й and Ц of the Russian layout are the keys Q and W.
    press(0x0419);
    release(0x0419);
    press(0x0426);
    release(0x0426);
    ASSERT_EQ(w.model.Spis_Komand.size(), 1u);
    // Two route buttons pressed in turn make one command, from 11 to 21.
    EXPECT_EQ(w.model.Spis_Komand[0].nach, 11);
    EXPECT_EQ(w.model.Spis_Komand[0].kon, 21);
}

TEST_F(ConsoleControlsUi, KeysAreKeptFromTheConsoleWhenTheyMustBe)
{
    controls->setEnabled(false);
    press(Qt::Key_F2);
    EXPECT_EQ(w.diagram.Tek_Stanz, 0);
    controls->setEnabled(true);
    {
        QDialog modal(&main);
        modal.setModal(true);
        modal.show();
        ASSERT_TRUE(QApplication::activeModalWidget());
        press(Qt::Key_F2, Qt::NoModifier, false, &modal);
        // sendEvent goes straight to the main window, past the blocking Qt applies to real input,
        // so the controls themselves must ignore the key while a modal dialog is open.
        press(Qt::Key_F2);
        EXPECT_EQ(w.diagram.Tek_Stanz, 0);
    }
    // Another window of the system: its keys reach the console unless it takes them itself.
    QWidget other;
    // The function names the keys the window keeps for itself: true for F3 holds it back, while F2
    // goes on to the console.
    controls->routeFrom(&other, [](const QKeyEvent& e) { return e.key() == Qt::Key_F3; });
    press(Qt::Key_F3, Qt::NoModifier, false, &other);
    EXPECT_EQ(w.diagram.Tek_Stanz, 0);
    press(Qt::Key_F2, Qt::NoModifier, false, &other);
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
    release(Qt::Key_F2, false, &other);
    EXPECT_EQ(w.console.Knopka_Najata, 0);
    // PgUp is switched off while another window is active.
    controls->setPgUpEnabled(false);
    press(Qt::Key_PageUp);
    EXPECT_EQ(w.diagram.Podsvet_Vkl, 0);
    controls->setPgUpEnabled(true);
    press(Qt::Key_PageUp);
    EXPECT_EQ(w.diagram.Podsvet_Vkl, 1);
    release(Qt::Key_PageUp);
    EXPECT_EQ(w.diagram.Podsvet_Vkl, 0);
    QWidget stranger;  // not a window of the console's
    press(Qt::Key_F1, Qt::NoModifier, false, &stranger);
    // F1 from an unregistered window has no effect, so the station stays at 2 from the earlier F2.
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
}

TEST_F(ConsoleControlsUi, ButtonsAndSchemeUnderTheMouse)
{
    QPushButton* b = area->button(19);
    mouse(b, QEvent::MouseButtonPress, Qt::RightButton);  // any mouse button selects
    EXPECT_EQ(w.diagram.Tek_Stanz, 3);
    EXPECT_TRUE(b->isDown());
    mouse(b, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_FALSE(b->isDown());
    EXPECT_EQ(w.console.Knopka_Najata, 0);

    std::vector<int> opened;
    test::TestPort port(w, test::TestPort::Boxes::LeaveToTest);
    // The port stands in for the windows; it notes which driver dialog was asked for without
    // opening one.
    port.onCall = [&](const test::TestPort::Call& c) {
        if (c.name == "openDriverDialog") opened.push_back(int(c.args[0]));
    };
    // Shift with a click asks for the driver dialog of the button's station. Button numbers run 16
    // above the stations here: 18 is 2, 19 is 3 and 25 is 9.
    mouse(area->button(25), QEvent::MouseButtonPress, Qt::LeftButton, {1, 1}, Qt::ShiftModifier);
    mouse(area->button(25), QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<int>{9});

    mouse(area->scheme(), QEvent::MouseButtonPress, Qt::LeftButton, {50, 150});
    EXPECT_EQ(w.diagram.Tek_Stanz, 1);
    mouse(area->scheme(), QEvent::MouseButtonRelease, Qt::LeftButton, {50, 150});
    // On the scheme the right button asks for the driver dialog of the station under the pointer,
    // 2 at x 150, whereas the left button at x 50 selected station 1.
    mouse(area->scheme(), QEvent::MouseButtonPress, Qt::RightButton, {150, 150});
    EXPECT_EQ(opened, (std::vector<int>{9, 2}));
    mouse(area->scheme(), QEvent::MouseButtonRelease, Qt::RightButton, {150, 150});
    EXPECT_EQ(w.console.Knopka_Najata, 0);
}

}  // namespace
}  // namespace vorn
