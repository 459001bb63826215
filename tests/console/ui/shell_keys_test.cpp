// The main window's own keys on the demo line: each key's action, the switching of the keys when
// another window of the system is active, scrolling by the arrows and the wheel, the reports' window
// and the about box.
#include "console/ui/shell_keys.h"

#include "console/ui/console_controls.h"
#include "console/ui/driver_dialog_window.h"
#include "console/ui/duty_dialogs.h"
#include "console/ui/task_dialog_window.h"
#include "console/ui/main_menu.h"
#include "console/ui/main_window.h"
#include "console/ui/report_window.h"
#include "diagram/ui/scheme_area.h"
#include "graphs/ui/graph_setup.h"
#include "platform/message_box.h"
#include "simulation/clock.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace vorn {
namespace {

// Checks the main window's keys by triggering their actions or sending Qt events, then reading the
// model, the widgets or the recorded message boxes. The constructor registers the three graph
// windows and the reports' window with ShellKeys, which switches groups of keys as these windows
// become active or close. Activation is imitated by activate(), so the switching can be tested
// without relying on the desktop's focus. Tests that visit several windows activate the main
// window in between, to start each one with the keys on.
class ShellUi : public ::testing::Test {
protected:
    ShellUi() : app(argc, argv), guard(boxes), win(w, std::string(VORN_SOURCE_DIR) + "/data")
    {
        w.snapshot.dir.clear();  // the shipped folder gets no snapshot when a test closes the window
        keys = win.shellKeys();
        // The graph windows get a temporary folder for their pictures, apart from the shipped
        // data. They must be installed before the registrations below, which take the addresses of
        // windows held by graphs.
        graphs = graphs::installGraphs(w, pictures.path().toStdString(), win, win.mainMenu()->item(1),
                                       win.mainMenu()->item(2));
        keys->setGraphWindow(ShellKeys::Graph::GID, &graphs->Form_GID);
        keys->setGraphWindow(ShellKeys::Graph::Speed, &graphs->Form_Speed);
        keys->setGraphWindow(ShellKeys::Graph::GDP, &graphs->Form_GDP);
        // Parented to the main window, so Qt deletes it together with win and the fixture does
        // not.
        reports = new TForm_Spravka(&win);
        keys->setReportWindow(reports);
    }
    // Searches the whole tree under the main window, so it finds menu items such as "N19" as well
    // as the plain key actions; the result is null for an unknown name.
    QAction* action(const char* name) { return win.findChild<QAction*>(QString::fromLatin1(name)); }
    void activate(QWidget* window)
    {
        // sendEvent delivers the event before it returns, so the state of the keys can be checked
        // on the next line.
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(window, &e);
    }

    int argc = 1;
    char arg0[8] = "vorn";
    char* argv[2] = {arg0, nullptr};
    QApplication app;
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    // Declared before win, which works on it, and so destroyed after it. The graph windows,
    // declared later still, go before the main window and before their picture folder.
    ConsoleState w;
    MainWindow win;
    ShellKeys* keys = nullptr;
    QTemporaryDir pictures;
    std::unique_ptr<graphs::GraphWindows> graphs;
    TForm_Spravka* reports = nullptr;
};

TEST_F(ShellUi, EscClosesTheMainWindow)
{
    ASSERT_TRUE(win.loaded());
    // trigger() bypasses the keyboard, so the key binding is checked separately from what the
    // action does.
    EXPECT_EQ(action("ActionEsc")->shortcut(), QKeySequence(Qt::Key_Escape));
    win.show();
    ASSERT_TRUE(win.isVisible());
    action("ActionEsc")->trigger();
    EXPECT_FALSE(win.isVisible());  // the main window is closed: the program ends
}

TEST_F(ShellUi, TheDeveloperKeyJActsOnlyInTheDeveloperMode)
{
    ASSERT_TRUE(win.loaded());
    // Triggered first with the mode off: section 55 must stay free, which shows that the later
    // change comes from the mode and not from the key alone.
    action("ActionJ")->trigger();
    EXPECT_EQ(w.model.Sekzii.GetItem(55).zanyata, 0);
    w.Rejim_Razrab = 1;
    action("ActionJ")->trigger();
    EXPECT_EQ(w.model.Sekzii.GetItem(55).zanyata, 1);
    EXPECT_EQ(w.model.Sekzii.GetItem(55).napr, 0);
}

TEST_F(ShellUi, AnotherWindowSwitchesTheNavigationKeysOffUntilTheMainWindowIsActiveAgain)
{
    const char* navigation[] = {"ActionEsc", "ActionUp", "ActionDown", "ActionLeft", "ActionRight"};
    // graphKeysOff tells whether the window also takes Tab and Tilda away. The reports' window
    // does, while the graph windows leave both working.
    struct Case {
        QWidget* window;
        bool graphKeysOff;
    };
    const Case cases[] = {{&graphs->Form_GID, false}, {&graphs->Form_GDP, false}, {&graphs->Form_Speed, false},
                          {reports, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window->objectName().toStdString());
        activate(c.window);
        for (const char* n : navigation) EXPECT_FALSE(action(n)->isEnabled()) << n;
        EXPECT_EQ(action("ActionTab")->isEnabled(), !c.graphKeysOff);
        EXPECT_EQ(action("ActionTilda")->isEnabled(), !c.graphKeysOff);
        // The other keys stay as they were: pause and speed, the slash.
        EXPECT_TRUE(action("ActionP")->isEnabled());
        EXPECT_TRUE(action("ActionSlash")->isEnabled());
        activate(&win);
        for (const char* n : navigation) EXPECT_TRUE(action(n)->isEnabled()) << n;
        EXPECT_TRUE(action("ActionTab")->isEnabled());
    }
    // Closing the reports' window brings the graph keys back even before the main window is active.
    activate(reports);
    // Activated above without being closed, the window has both groups of keys off. Closing it
    // restores the graph keys, but Esc waits until the main window is active again.
    reports->show();
    reports->close();
    EXPECT_TRUE(action("ActionTab")->isEnabled());
    EXPECT_FALSE(action("ActionEsc")->isEnabled());
}

TEST_F(ShellUi, TheDutyDialogsKeepTheGraphKeysOffUntilTheyAreClosed)
{
    const DutyDialogs d = installDutyDialogs(w, win);
    // The casts give the list one element type, as the two dialogs are of different classes.
    for (QWidget* dialog : {static_cast<QWidget*>(d.task), static_cast<QWidget*>(d.driver)}) {
        dialog->show();
        activate(dialog);
        EXPECT_FALSE(action("ActionEsc")->isEnabled());
        EXPECT_FALSE(action("ActionTab")->isEnabled());
        // Hiding sends no close event, so the keys stay off after it. The dialog is then shown
        // again and closed, and that is what brings Tab and Tilda back.
        dialog->hide();  // what OK does
        EXPECT_FALSE(action("ActionTab")->isEnabled());
        dialog->show();
        dialog->close();
        EXPECT_TRUE(action("ActionTab")->isEnabled());
        EXPECT_TRUE(action("ActionTilda")->isEnabled());
        // Turns the navigation keys on again, so the second dialog does not pass on what the first
        // left switched off.
        activate(&win);
    }
}

TEST_F(ShellUi, PgUpOfAnotherWindowDoesNotSwitchTheHighlightOn)
{
    // The duty dialogs pass every key but Esc on to the console: PgUp pressed in one of them would
    // reach the highlight, were it not switched off while the dialog is active.
    const DutyDialogs d = installDutyDialogs(w, win);
    win.show();
    w.clock.Timer1 = true;
    auto key = [](QWidget* to, QEvent::Type t, int k) {
        QKeyEvent e(t, k, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    };
    activate(&win);
    key(&win, QEvent::KeyPress, Qt::Key_F2);
    key(&win, QEvent::KeyRelease, Qt::Key_F2);
    ASSERT_EQ(w.diagram.Tek_Stanz, 2);
    key(&win, QEvent::KeyPress, Qt::Key_PageUp);
    ASSERT_EQ(w.diagram.Podsvet_Vkl, 1) << "PgUp of the main window lights the highlight";
    key(&win, QEvent::KeyRelease, Qt::Key_PageUp);
    ASSERT_EQ(w.diagram.Podsvet_Vkl, 0);
    for (QWidget* dialog : {static_cast<QWidget*>(d.task), static_cast<QWidget*>(d.driver)}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        activate(dialog);
        key(dialog, QEvent::KeyPress, Qt::Key_PageUp);
        EXPECT_EQ(w.diagram.Podsvet_Vkl, 0);
        key(dialog, QEvent::KeyRelease, Qt::Key_PageUp);
        dialog->hide();
        activate(&win);
    }
    key(&win, QEvent::KeyPress, Qt::Key_PageUp);
    EXPECT_EQ(w.diagram.Podsvet_Vkl, 1) << "on again once the main window is active";
    key(&win, QEvent::KeyRelease, Qt::Key_PageUp);
}

TEST_F(ShellUi, ArrowsAndTheWheelScrollTheSchemeToItsEdges)
{
    win.layOutScheme();
    win.show();
    QApplication::processEvents();
    QScrollBar* v = win.schemeArea()->verticalScrollBar();
    QScrollBar* h = win.schemeArea()->horizontalScrollBar();
    // The demo line's view is larger than the offscreen screen: both bars show.
    ASSERT_TRUE(v->isVisible());
    ASSERT_TRUE(h->isVisible());
    // Down and Right set the position to the window's height and width, kept in the bar's range.
    action("ActionDown")->trigger();
    EXPECT_EQ(v->value(), std::min(win.height(), v->maximum()));
    action("ActionUp")->trigger();
    EXPECT_EQ(v->value(), 0);
    action("ActionRight")->trigger();
    EXPECT_EQ(h->value(), std::min(win.width(), h->maximum()));
    EXPECT_GT(h->value(), 0);
    action("ActionLeft")->trigger();
    EXPECT_EQ(h->value(), 0);

    auto wheel = [&](int dy) {
        QWidget* target = win.schemeArea()->viewport();
        QWheelEvent e(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    // Over the main window while another window is active, the wheel moves neither bar.
    graphs->Form_GID.show();
    QApplication::setActiveWindow(&graphs->Form_GID);
    ASSERT_FALSE(win.isActiveWindow());
    for (int dy : {-120, -120, 120}) {
        wheel(dy);
        EXPECT_EQ(v->value(), 0);
        EXPECT_EQ(h->value(), 0);
    }
    graphs->Form_GID.hide();
    QApplication::setActiveWindow(&win);
    wheel(-120);
    EXPECT_EQ(v->value(), std::min(win.height(), v->maximum()));
    EXPECT_GT(v->value(), 0);
    wheel(120);
    EXPECT_EQ(v->value(), 0);
}

TEST_F(ShellUi, TheTrainsReportFillsTheReportWindow)
{
    ASSERT_TRUE(win.loaded());
    QAction* item = win.mainMenu()->helpMenu()->findChild<QAction*>("N19");
    ASSERT_NE(item, nullptr);
    // Qt shows the text after a tab in the menu's shortcut column but does not bind it, so the
    // real shortcut is checked at the end of the test.
    EXPECT_TRUE(item->text().endsWith(QStringLiteral("\tAlt+F1")));
    item->trigger();
    EXPECT_TRUE(reports->isVisible());
    EXPECT_EQ(reports->windowTitle(), QStringLiteral("Справка по составам"));
    // Nothing has been formed on the line yet, so the closing total is 0.
    EXPECT_TRUE(reports->Memo1()->toPlainText().endsWith(QStringLiteral(" Всего на участке: 0")));
    EXPECT_EQ(action("N19")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F1));
}

TEST_F(ShellUi, TheConsoleKeysActFromTheReportWindow)
{
    ASSERT_TRUE(win.loaded());
    w.clock.Timer1 = true;
    win.show();
    keys->N19Click();
    ASSERT_TRUE(reports->isVisible());
    activate(reports);
    QWidget* memo = reports->Memo1();  // the report's text has the focus
    auto key = [&](int k, QEvent::Type t) {
        QKeyEvent e(t, k, Qt::NoModifier);
        QApplication::sendEvent(memo, &e);
    };
    auto click = [&](int k) {
        key(k, QEvent::KeyPress);
        key(k, QEvent::KeyRelease);  // the release lets the next key act
    };
    // A station key, then the mode keys: each acts on the console as from the main window.
    click(Qt::Key_F2);
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
    struct Mode {
        int key;
        uint8_t Interlocking::*flag;
    };
    for (const Mode m : {Mode{Qt::Key_B, &Interlocking::Rejim_Bez_Sign}, Mode{Qt::Key_Delete, &Interlocking::Rejim_Otmena},
                         Mode{Qt::Key_M, &Interlocking::Rejim_Manevr}}) {
        click(m.key);
        EXPECT_EQ(w.interlocking.*m.flag, 1) << m.key;
    }
    click(Qt::Key_F5);
    EXPECT_EQ(w.diagram.Tek_Stanz, 5);
    // The keys the report window uses itself stay with it: PgUp scrolls its text, Esc closes it.
    key(Qt::Key_PageUp, QEvent::KeyPress);
    EXPECT_EQ(w.diagram.Podsvet_Vkl, 0);
    key(Qt::Key_PageUp, QEvent::KeyRelease);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(reports, &esc);
    EXPECT_FALSE(reports->isVisible());
    EXPECT_TRUE(win.isVisible());
}

TEST_F(ShellUi, TheThreeReportsOpenOnTheShippedLineWithoutAnErrorBox)
{
    ASSERT_TRUE(win.loaded());
    struct Case {
        const char* item;
        const char* caption;
    };
    const Case cases[] = {{"N19", "Справка по составам"},
                          {"N20", "Справка по подходам"},
                          {"N28", "Графики курсирования четных пассажирских поездов по ст. Сургут"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        win.mainMenu()->helpMenu()->findChild<QAction*>(c.item)->trigger();
        EXPECT_TRUE(reports->isVisible());
        EXPECT_EQ(reports->windowTitle(), QString::fromUtf8(c.caption));
        for (const platform::BoxRequest& b : boxes.shown) ADD_FAILURE() << b.caption << ": " << b.text;
        boxes.shown.clear();
    }
    // The calendars report lists the even passenger trains of the plan, 6102 and 6104 among them.
    EXPECT_TRUE(reports->Memo1()->toPlainText().contains(QStringLiteral(" поезд №6104")));
}

TEST_F(ShellUi, TheAboutBoxShowsTheVersionAndLeavesTheWindowsUsable)
{
    QAction* about = win.mainMenu()->about()->findChild<QAction*>("N18");
    ASSERT_NE(about, nullptr);
    // The recorder notes the box instead of opening it, so its caption, icon and modality can be
    // read right after the trigger. Modeless is what keeps the other windows usable while the box
    // is open.
    about->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "   О программе");
    EXPECT_EQ(boxes.shown[0].modality, platform::BoxModality::Modeless);
    EXPECT_EQ(boxes.shown[0].icon, platform::BoxIcon::Information);
    EXPECT_NE(boxes.shown[0].text.find("v 0.8.3.7"), std::string::npos);
}

}  // namespace
}  // namespace vorn
