// The settings window: creation from the header and the file, what its controls do at once, the
// file written when it closes, and the start-date dialog.
#include "console/ui/date_dialog.h"
#include "console/ui/settings_window.h"
#include "fixtures/data_fixture.h"
#include "platform/atomic_file.h"
#include "platform/hint_delay.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetrics>
#include <QStyle>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Runs the settings window and the date dialog without a main window, with a private ini path and
// a small data file built in memory. Each settings test gets its window from create(), which puts
// recorders in place of the window's effects and then runs formCreate. After that a test works the
// controls by name and compares the words in log, the fields of World::settings and World::clock,
// and the message boxes caught by guard. Whatever a window should find at start, be it the ini,
// the header or another data block, must therefore be ready before create() is called.
class SettingsUi : public ::testing::Test {
protected:
    SettingsUi() : app(argc, argv), guard(boxes)
    {
        // The process id keeps test runs going on side by side apart. Tests within one process
        // share the path, so the folder is emptied first and no ini of an earlier test is read.
        dir = fs::temp_directory_path() / ("vorn_nastr_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Only the path is set here. The file stays absent, which is what a first start looks
        // like.
        ini = (dir / "Vorn.ini").string();
        test::DataFixture fx;
        // The first number is the count of views, then come three numbers for each view. Label18
        // shows the first two of them: "1920 x 1080" for view 1 and "1280 x 1024" for view 2.
        fx[Block::Graph_Vid] = {2, 1920, 1080, 1500, 1280, 1024, 1100};
        data = fx.build();
    }
    ~SettingsUi() override { fs::remove_all(dir); }

    // A run's settings window, created as at start-up; effects recorded.
    std::unique_ptr<SettingsWindow> create(World& w, std::array<uint8_t, kSnapshotHeaderSize> header = {})
    {
        w.data = data;
        auto win = std::make_unique<SettingsWindow>(w, ini);
        // The recorders go in before formCreate because creation already calls some effects. They
        // capture the fixture, which outlives the windows since these are locals of the test
        // bodies.
        win->effects.showButtons = [this](bool on) { log.push_back(on ? "buttons on" : "buttons off"); };
        win->effects.buttonHints = [this](bool on) { log.push_back(on ? "hints on" : "hints off"); };
        win->effects.applyBackground = [this] { log.push_back("background"); };
        win->effects.menuOption = [this](bool on) { log.push_back(on ? "menu on" : "menu off"); };
        win->effects.mainActionsEnabled = [this](bool on) { log.push_back(on ? "actions on" : "actions off"); };
        win->effects.hideMenu = [this] { log.push_back("hide menu"); };
        win->effects.layOutScheme = [this] { log.push_back("layout"); };
        // With the default argument the header is all zero bytes, as on a fresh start.
        win->formCreate(header);
        return win;
    }
    // Finds a child at any depth by object name and type, so renaming a control in the window
    // shows up here. EXPECT_NE is used because the fatal ASSERT macros cannot stand in a function
    // that returns a value.
    template <typename T>
    T* control(QWidget& win, const char* name)
    {
        T* c = win.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // QApplication keeps references to argc and argv, so they are declared before app and
    // destroyed after it. In the same way boxes precedes guard, which is built from it.
    int argc = 1;
    char arg0[8] = "vorn";
    char* argv[2] = {arg0, nullptr};
    QApplication app;
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    fs::path dir;
    std::string ini;
    DataFile data;
    std::vector<std::string> log;
};

TEST_F(SettingsUi, FirstStartShowsTheDesignValuesAndAFreshScenario)
{
    World w;
    auto win = create(w);
    EXPECT_EQ(log, std::vector<std::string>{"layout"});  // nothing differed from the design
    EXPECT_TRUE(control<QCheckBox>(*win, "CheckBox_Pokaz_Knopki")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(*win, "CheckBox_Bez_Zagol")->isChecked());
    EXPECT_EQ(control<QSpinBox>(*win, "SpinEdit_Sohr_Kajd_Min")->value(), 10);
    EXPECT_EQ(control<QSpinBox>(*win, "SpinEdit_Vid")->value(), 1);
    EXPECT_EQ(control<QSpinBox>(*win, "SpinEdit_Vid")->maximum(), 2);
    EXPECT_EQ(control<QSlider>(*win, "TrackBar_Yarkost")->value(), 100);
    EXPECT_EQ(control<QLabel>(*win, "Label2")->text(), "100%");
    EXPECT_EQ(control<QLabel>(*win, "Label18")->text(), "1920 x 1080");
    // The header of a fresh start is all zero, whatever the design says.
    EXPECT_FALSE(control<QCheckBox>(*win, "CheckBox_Avtom_Formir")->isChecked());
    // A zero in the header comes out as 1 in the two Max_ fields, while the Sr_ and Avt_ fields
    // keep the 0.
    EXPECT_EQ(control<QSpinBox>(*win, "SpinEdit_Max_Opozd_Pass")->value(), 1);
    EXPECT_EQ(control<QSpinBox>(*win, "SpinEdit_Max_Opozd_Gruz")->value(), 1);
    EXPECT_EQ(control<QSpinBox>(*win, "SpinEdit_Sr_Opozd_Gruz")->value(), 0);
    EXPECT_EQ(control<QSpinBox>(*win, "SpinEdit_Avt_Form_Sever")->value(), 0);
    EXPECT_FALSE(w.settings.Avtom_Formir);
    EXPECT_EQ(w.settings.Max_Opozd_Gruz, 1);
    // Creation alone writes nothing. The close below does, even though the window was never shown.
    EXPECT_FALSE(fs::exists(ini));
    win->close();
    EXPECT_TRUE(fs::exists(ini));
}

TEST_F(SettingsUi, ChangesSurviveARestart)
{
    {
        // The inner scope is the first run: its World and window are gone before the second run
        // starts, so only the ini can carry values over.
        World w;
        auto win = create(w);
        control<QCheckBox>(*win, "CheckBox_Golos")->setChecked(false);
        control<QSpinBox>(*win, "SpinEdit_Vsego_Zagr")->setValue(3);
        control<QSpinBox>(*win, "SpinEdit_Vid")->setValue(2);
        EXPECT_EQ(control<QLabel>(*win, "Label18")->text(), "1280 x 1024");
        control<QSlider>(*win, "TrackBar_Yarkost")->setValue(120);
        control<QSpinBox>(*win, "SpinEdit_Sr_Opozd_Pass")->setValue(7);  // scenario: not in the file
        EXPECT_FALSE(w.settings.Golos);
        EXPECT_EQ(w.settings.Vsego_Zagr, 3);
        EXPECT_EQ(w.settings.Sr_Opozd_Pass, 7);
        win->show();
        // Closing through the action is what writes the file the second run reads.
        control<QAction>(*win, "Action1")->trigger();  // Esc
        EXPECT_FALSE(win->isVisible());
    }
    World w;
    auto win = create(w);
    EXPECT_FALSE(w.settings.Golos);
    EXPECT_FALSE(control<QCheckBox>(*win, "CheckBox_Golos")->isChecked());
    EXPECT_EQ(w.settings.Vsego_Zagr, 3);
    EXPECT_EQ(w.settings.Vid, 2);
    EXPECT_EQ(control<QLabel>(*win, "Label18")->text(), "1280 x 1024");
    EXPECT_EQ(w.settings.Yarkost, 120);
    EXPECT_EQ(control<QLabel>(*win, "Label2")->text(), "120%");
    // The 7 set in the first run is lost: this value comes from the header, which is zero again.
    EXPECT_EQ(w.settings.Sr_Opozd_Pass, 0);
}

TEST_F(SettingsUi, StoredValuesRunTheirHandlersAtCreation)
{
    // Vid=5 and Yarkost=300 are out of range on purpose, to show that stored values are limited
    // and not taken as they are.
    ASSERT_TRUE(platform::writeFileAtomically(ini, "[Setting]\nPokaz_Knopki=0\nPodskazki=0\nVid=5\nYarkost=300\n"));
    std::array<uint8_t, kSnapshotHeaderSize> header{};
    header[19] = 1;
    header[20] = 30;
    World w;
    auto win = create(w, header);
    // The buttons and hints are switched off; the background waits for the window to be shown.
    EXPECT_EQ(log, (std::vector<std::string>{"buttons off", "hints off", "layout"}));
    // The block holds two views, so 5 becomes 2. In the same way 300 becomes 150 below, and the 30
    // in header byte 20 becomes 12.
    EXPECT_EQ(w.settings.Vid, 2);
    EXPECT_EQ(w.settings.Yarkost, 150);
    EXPECT_TRUE(w.settings.Avtom_Formir);
    EXPECT_EQ(w.settings.Max_Opozd_Pass, 12);
}

TEST_F(SettingsUi, ControlsActAtOnce)
{
    World w;
    auto win = create(w);
    log.clear();
    win->show();
    EXPECT_EQ(log, std::vector<std::string>{"actions off"});
    log.clear();

    // The box starts checked, and Qt signals a toggle only on a change, so it has to be cleared
    // first for both calls to be logged.
    control<QCheckBox>(*win, "CheckBox_Pokaz_Knopki")->setChecked(false);
    control<QCheckBox>(*win, "CheckBox_Pokaz_Knopki")->setChecked(true);
    control<QCheckBox>(*win, "CheckBox_Podskazki")->setChecked(false);
    // The menu option acts at once only while the simulation runs.
    control<QCheckBox>(*win, "CheckBox_Ne_skrivat_menu")->setChecked(false);
    w.clock.Timer1 = true;
    control<QCheckBox>(*win, "CheckBox_Ne_skrivat_menu")->setChecked(true);
    EXPECT_EQ(log, (std::vector<std::string>{"buttons off", "buttons on", "hints off", "menu on"}));
    log.clear();

    control<QSpinBox>(*win, "SpinEdit_Fon_Red")->setValue(10);
    control<QSlider>(*win, "TrackBar_Yarkost")->setValue(60);
    EXPECT_EQ(log, (std::vector<std::string>{"background", "background"}));
    EXPECT_EQ(control<QLabel>(*win, "Label2")->text(), "60%");
    log.clear();
    // The reset sets four values but logs two backgrounds: blue and green already stood at 80 and
    // 128, and a spin box set to its present value sends no signal.
    control<QPushButton>(*win, "Button_Sbros")->click();
    EXPECT_EQ(w.settings.Yarkost, 100);
    EXPECT_EQ(w.settings.Fon_Blue, 80);
    EXPECT_EQ(w.settings.Fon_Green, 128);
    EXPECT_EQ(w.settings.Fon_Red, 80);
    EXPECT_EQ(log, (std::vector<std::string>{"background", "background"}));  // brightness and red changed

    // A new autosave interval is counted from now.
    w.clock.Sek_Posle_Sohr = 77;
    control<QSpinBox>(*win, "SpinEdit_Sohr_Kajd_Min")->setValue(5);
    EXPECT_EQ(w.clock.Sek_Posle_Sohr, 0);
    EXPECT_EQ(w.settings.Sohr_Kajd_Min, 5);

    // The colours take no typing, only the arrows.
    EXPECT_TRUE(control<QSpinBox>(*win, "SpinEdit_Fon_Blue")->findChild<QLineEdit*>()->isReadOnly());

    log.clear();
    win->hide();
    EXPECT_EQ(log, std::vector<std::string>{"actions on"});
    log.clear();
    control<QSpinBox>(*win, "SpinEdit_Fon_Red")->setValue(20);  // hidden: no background
    EXPECT_TRUE(log.empty());
}

TEST_F(SettingsUi, PointerMovesBringTheHintDelayBackAndHideTheMenu)
{
    World w;
    auto win = create(w);
    win->show();
    log.clear();
    // Over a spin edit's text (its inner line edit) and over a hinted check box.
    for (QWidget* target : {static_cast<QWidget*>(control<QSpinBox>(*win, "SpinEdit_Vsego_File")->findChild<QLineEdit*>()),
                            static_cast<QWidget*>(control<QCheckBox>(*win, "CheckBox_Bez_Zagol"))}) {
        // A value far from 500, so that the check below can pass only if the move itself set the
        // delay.
        platform::setHintDelay(INT_MAX);
        QMouseEvent over(QEvent::MouseMove, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &over);
        EXPECT_EQ(platform::hintDelay(), 500);
    }
    QMouseEvent overForm(QEvent::MouseMove, QPointF(1, 1), win->mapToGlobal(QPointF(1, 1)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
    // The log was not cleared after the moves over the two controls, so the single entry also
    // shows that those did not hide the menu.
    QApplication::sendEvent(win.get(), &overForm);
    EXPECT_EQ(log, std::vector<std::string>{"hide menu"});
}

TEST_F(SettingsUi, FailedWriteOnCloseIsTold)
{
    World w;
    auto win = create(w);
    // Made after create(), so that only the write on closing meets the folder. The window must
    // still close after the box.
    fs::create_directories(ini);  // a folder where the file should go
    win->show();
    win->close();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Ошибка!");
    EXPECT_FALSE(win->isVisible());
}

TEST_F(SettingsUi, ViewTheBlockDoesNotHoldIsReportedNotThrown)
{
    // Three views promised, the sizes of one given: choosing view 2 is a data error of the block.
    test::DataFixture fx;
    fx[Block::Graph_Vid] = {3, 1920, 1080, 1500};
    data = fx.build();
    World w;
    auto win = create(w);
    // Creation uses view 1, whose sizes are present, so the short block goes unnoticed until view
    // 2 is chosen.
    ASSERT_TRUE(boxes.shown.empty());
    EXPECT_EQ(control<QLabel>(*win, "Label18")->text(), "1920 x 1080");
    // The clock is set running so that the pause can be seen.
    w.clock.Timer1 = true;
    control<QSpinBox>(*win, "SpinEdit_Vid")->setValue(2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Неверный формат блока данных Data_Graph_Vid в data.dat");
    EXPECT_FALSE(w.clock.Timer1);  // paused before the box
    EXPECT_EQ(control<QLabel>(*win, "Label18")->text(), "");
    // The chosen number stays although its sizes could not be read; only the label is emptied.
    EXPECT_EQ(w.settings.Vid, 2);
}

TEST_F(SettingsUi, DateDialogAcceptsOnEnterEscAndCloseBox)
{
    // month is the combo box index, counted from 0 with -1 for no choice, while monthNumber counts
    // from 1. Index 4 gives month 5; day 31 with index 1 is cut to 28 of month 2 with one warning;
    // an empty day and no month give 1 and 1 without a warning.
    struct Case { const char* how; const char* day; int month; int dayNumber, monthNumber; size_t warnings; };
    const Case cases[] = {
        {"enter", "12", 4, 12, 5, 0},
        {"esc", "31", 1, 28, 2, 1},
        {"close box", "", -1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        boxes.shown.clear();
        World w;
        DateDialog dialog(w);
        auto* dayNumber = control<QLineEdit>(dialog, "Edit_Den");
        auto* monthNumber = control<QComboBox>(dialog, "ComboBox_Mes");
        EXPECT_EQ(dayNumber->text(), "1");
        EXPECT_EQ(monthNumber->currentIndex(), -1);
        EXPECT_EQ(monthNumber->placeholderText(), "января");
        EXPECT_EQ(monthNumber->count(), 12);
        dayNumber->setText(c.day);
        monthNumber->setCurrentIndex(c.month);
        dialog.show();
        if (std::string(c.how) == "enter") control<QAction>(dialog, "ActionEnter")->trigger();
        else if (std::string(c.how) == "esc") dialog.reject();
        else dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        // A plain QDialog would report Rejected after reject(). Here each of the three ways
        // accepts the date and starts the clock.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(boxes.shown.size(), c.warnings);
        EXPECT_EQ(w.clock.Den, c.dayNumber);
        EXPECT_EQ(w.clock.Mes, c.monthNumber);
        EXPECT_TRUE(w.clock.Timer1);
    }
}

TEST_F(SettingsUi, DateDialogHasAFixedSizeThatShowsItsCaption)
{
    World w;
    DateDialog dialog(w);
    dialog.show();
    QApplication::processEvents();
    // Neither resized, minimised nor maximised.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.size(), dialog.minimumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The caption, in a title bar's bold face, with room for the window's icon and three title buttons.
    QFont bold = dialog.font();
    bold.setBold(true);
    const int titleBar = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
    // The icon and each button are taken as squares as high as the title bar: at a height of 24
    // the dialog must be at least 96 pixels wider than its caption.
    EXPECT_GE(dialog.width(), QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 4 * titleBar);
}

}  // namespace
}  // namespace vorn
