// The real program on a fresh copy of the shipped demo line, driven as a trainee drives it: the date
// typed into the date dialog and Enter, "=" pressed up to x500 (again after every duty officer's box,
// which drops the speed), Tab for the executed-movement sheet, every box answered with Enter. The
// line runs its own traffic across two hour changes; then P pauses it, and what the scheme view, the
// clock and the sheet's window hold on the screen is compared pixel for pixel with a fresh paint of
// the same state: the scheme composed and lit again from the model (as a restart does), the clock
// drawn anew from the model's time, the sheet painted anew from its picture.
#include "console/ui/main_window.h"
#include "console/ui/program.h"
#include "diagram/diagram.h"
#include "diagram/clock_digits.h"
#include "diagram/scheme_ops.h"
#include "diagram/ui/indexed_view.h"
#include "diagram/ui/scheme_area.h"
#include "fixtures/ui/painted_pixels.h"
#include "platform/atomic_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorn {
namespace {

namespace fs = std::filesystem;

// The end of the run: past two hour changes from midnight, with a few minutes more.
constexpr int kPauseAtMinuteOfDay = 2 * 60 + 5;
// The safety net in real time.
constexpr qint64 kMostRealMs = 150'000;

// What the trainee saw and what the test grabbed.
struct Seen {
    std::vector<std::string> boxes;
    int speedUps = 0;
    std::string speedLabel;     // the pause label after the last speed-up
    int sheetShown = 0;         // the executed-movement window shown by Tab
    bool paused = false;
    int hour = -1, minute = -1;  // the model's time at the pause
    std::string clock, scheme, sheet;  // how each differs from its fresh paint ("" when it does not)
    QRect schemeCompared, sheetCompared;
    std::string failure;
};
Seen seen;
bool driving = false;

MainWindow* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MainWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
}
QScrollArea* sheetWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("vorn::graphs::TForm_GID")) return qobject_cast<QScrollArea*>(w);
    return nullptr;
}

// A key pressed in `window`, made the active window first (the trainee clicks it).
void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::processEvents();
    }
    QTest::keyClick(window, key, mods);
}

// The clock drawn anew for the model's time: the image of the program's design, the four digits and
// the colon, lit in tenths 0 to 3.
QImage freshClock(const World& w)
{
    Diagram g;
    loadBuiltInImages(g);
    drawClockTime(g.clock, w.clock.Vrem_Chas, w.clock.Vrem_Min);
    drawClockColon(g, w.clock.Vrem_Des <= 3);
    IndexedView view;
    view.setImage(&g.clock);
    return test::freshPaint(view);
}

// The part of `widget` that its window shows (a view in a scroll area may be larger).
QRect shownPart(QWidget& widget) { return widget.visibleRegion().boundingRect(); }

class Trainee : public QObject {
public:
    Trainee()
    {
        clock_.start();
        connect(&timer_, &QTimer::timeout, this, [this] { act(); });
        timer_.start(10);
    }

private:
    // Boxes and dialogs are answered whenever they are open, also one that opened while the trainee
    // was pressing keys (a step run while a window was being activated); the rest waits its turn.
    void act()
    {
        if (clock_.elapsed() > kMostRealMs) {
            seen.failure = "the run did not reach the pause in time";
            QCoreApplication::exit(3);
            return;
        }
        if (answerModal() || busy_) return;
        busy_ = true;
        step();
        busy_ = false;
    }
    bool answerModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answer(box);
            return true;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            if (dialog->objectName() == "Form_Date" && !dateGiven_)
                giveDate(dialog);
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
            return true;
        }
        return false;
    }
    void step()
    {
        MainWindow* win = mainWindow();
        if (!win || closing_) return;
        const World& w = win->world();
        if (seen.paused) {
            if (pausedAt_.elapsed() >= 600) compareAndClose(*win);
            return;
        }
        if (w.clock.Vrem_Chas * 60 + w.clock.Vrem_Min >= kPauseAtMinuteOfDay && w.clock.Timer1) {
            press(win, Qt::Key_P);
            seen.paused = !w.clock.Timer1;
            seen.hour = w.clock.Vrem_Chas;
            seen.minute = w.clock.Vrem_Min;
            pausedAt_.start();
            return;
        }
        if (w.clock.Timer1 && w.clock.Uskor_Vrem == 0) {
            for (int i = 0; i < 499; ++i) press(win, Qt::Key_Equal);
            ++seen.speedUps;
            seen.speedLabel = win->labelPause()->text().toStdString();
        }
        if (seen.sheetShown == 0 && w.clock.Timer1) {
            press(win, Qt::Key_Tab);
            if (QScrollArea* sheet = sheetWindow(); sheet && sheet->isVisible()) ++seen.sheetShown;
        }
    }

    void giveDate(QDialog* dialog)
    {
        auto* day = dialog->findChild<QLineEdit*>("Edit_Den");
        auto* month = dialog->findChild<QComboBox*>("ComboBox_Mes");
        if (!day || !month) {
            seen.failure = "the date dialog has no day or month";
            QCoreApplication::exit(3);
            return;
        }
        // 10 June: the day typed over the shown one, the month by the arrow key.
        QTest::keyClick(day, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(day, "10");
        for (int i = 0; i < 12 && month->currentIndex() != 5; ++i) QTest::keyClick(month, Qt::Key_Down);
        dateGiven_ = true;
        QTest::keyClick(day, Qt::Key_Return);
    }

    void answer(QMessageBox* box)
    {
        if (box != lastBox_) {
            lastBox_ = box;
            seen.boxes.push_back(box->text().toStdString());
            QTest::keyClick(box, Qt::Key_Return);  // the default answer
            return;
        }
        // Still open: its first button.
        if (!box->buttons().isEmpty()) QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    }

    void compareAndClose(MainWindow& win)
    {
        const World& w = win.world();
        SchemeArea& area = *win.findChild<SchemeArea*>();
        // What the screen holds, all of it grabbed before anything is painted anew.
        const QImage clockOnScreen = test::paintedOnScreen(*area.clock());
        IndexedView& scheme = *area.scheme();
        seen.schemeCompared = shownPart(scheme);
        const QImage schemeOnScreen = test::paintedOnScreen(scheme, seen.schemeCompared);
        QScrollArea* sheetWin = sheetWindow();
        QWidget* sheet = sheetWin ? sheetWin->widget() : nullptr;
        QImage sheetOnScreen;
        if (sheet && sheetWin->isVisible()) {
            seen.sheetCompared = shownPart(*sheet);
            sheetOnScreen = test::paintedOnScreen(*sheet, seen.sheetCompared);
        }

        seen.clock = test::pixelDifference(clockOnScreen, freshClock(w));
        if (sheet && !sheetOnScreen.isNull())
            seen.sheet = test::pixelDifference(sheetOnScreen, test::freshPaint(*sheet, seen.sheetCompared));
        // The scheme composed and lit again from the model, as at a start.
        win.layOutScheme();
        QApplication::processEvents();
        seen.scheme = test::pixelDifference(schemeOnScreen, test::freshPaint(scheme, seen.schemeCompared));

        closing_ = true;
        press(&win, Qt::Key_Escape);  // the program ends
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(4); });
    }

    QTimer timer_;
    QElapsedTimer clock_, pausedAt_;
    QMessageBox* lastBox_ = nullptr;
    bool dateGiven_ = false;
    bool busy_ = false;
    bool closing_ = false;
};

void installTrainee()
{
    if (driving) new Trainee;  // lives as long as the application
}
Q_COREAPP_STARTUP_FUNCTION(installTrainee)

TEST(ViewsAsPainted, TheDemoLineAtX500AcrossTwoHourChangesShowsWhatAFreshPaintShows)
{
    const fs::path dir = fs::temp_directory_path() / ("vorn_views_painted_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(VORN_SOURCE_DIR) / "data", dir, fs::copy_options::recursive);
    // A screen as large as the demo line's first view, so that the whole scheme is on it.
    const std::string screen = (dir / "screen.json").string();
    platform::writeFileAtomically(
        screen, R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96}]})");
    const std::string platformArg = "offscreen:configfile=" + screen;

    seen = {};
    driving = true;
    std::vector<std::string> args = {"vorn", "-platform", platformArg};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = int(args.size());
    const int rc = runProgram(argc, argv.data(), dir.string());
    driving = false;
    fs::remove_all(dir);

    std::string boxes;
    for (const std::string& b : seen.boxes) boxes += b + "\n";
    ASSERT_EQ(seen.failure, "") << "the boxes answered:\n" << boxes;
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(seen.paused) << boxes;
    EXPECT_GE(seen.hour * 60 + seen.minute, kPauseAtMinuteOfDay);
    EXPECT_LT(seen.hour, 3);
    EXPECT_GE(seen.speedUps, 1);
    EXPECT_EQ(seen.speedLabel, "x 500");
    EXPECT_EQ(seen.sheetShown, 1);
    // The whole scheme and a part of the sheet were on the screen.
    EXPECT_GE(seen.schemeCompared.width(), 1280);
    EXPECT_GE(seen.sheetCompared.width() * seen.sheetCompared.height(), 100 * 100);

    EXPECT_EQ(seen.clock, "") << "the clock at " << seen.hour << ":" << seen.minute;
    EXPECT_EQ(seen.scheme, "");
    EXPECT_EQ(seen.sheet, "");
    std::printf("%zu boxes answered, %d speed-ups, paused at %d:%02d\n%s", seen.boxes.size(), seen.speedUps,
                seen.hour, seen.minute, boxes.c_str());
}

}  // namespace
}  // namespace vorn
