// Every text of every window is whole in the face the window has: the real program's windows and
// dialogs on the demo line (no label, button, check box or radio button cut, none outside the
// widgets that hold it), and every line of each report inside the report window.
#include "console/reports.h"
#include "line_model/data_blocks.h"
#include "console/ui/driver_dialog_window.h"
#include "console/ui/program.h"
#include "console/ui/report_window.h"
#include "platform/qt/application.h"
#include "platform/qt/faces.h"
#include "simulation/duty_officers/demo_world.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vorn::test {
namespace {

std::string nameOf(const QWidget* w)
{
    const QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return n.toStdString();
}

// The width and height the control's text is given, and what the text needs there.
struct TextRoom {
    QSize room, need;
};

bool textRoom(const QWidget* w, TextRoom& out)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || label->pixmap().isNull() == false) return false;
        const int m = label->margin();
        const QRect r = label->contentsRect().adjusted(m, m, -m, -m);
        if (label->wordWrap()) {
            out = {r.size(), QSize(r.width(), label->heightForWidth(label->width()) - 2 * m -
                                                  (label->height() - label->contentsRect().height()))};
        } else {
            const QRect need = label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000),
                                                                  int(label->alignment()), label->text());
            out = {r.size(), need.size()};
        }
        return true;
    }
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || b->text().isEmpty()) return false;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton*>(b)) contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<const QCheckBox*>(b)) contents = QStyle::SE_CheckBoxContents;
    else if (!qobject_cast<const QPushButton*>(b)) return false;
    const QRect r = b->style()->subElementRect(contents, &opt, b);
    const QFontMetrics fm = b->fontMetrics();
    out = {r.size(), QSize(fm.horizontalAdvance(b->text()), fm.height())};
    return true;
}

// A control counts when it is laid out: shown, or kept hidden by a panel placed by hand.
bool laidOut(const QWidget* w, const QWidget* window)
{
    if (w->isVisibleTo(window)) return true;
    if (w->isHidden()) return false;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (p->layout() && p->isHidden()) return false;
    return !w->parentWidget()->layout();
}

// Every cut text of the window's controls: too narrow or too low for its text, or reaching out of
// a widget that holds it.
std::vector<std::string> cutTexts(QWidget* window)
{
    std::vector<std::string> cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        TextRoom t;
        if (w->window() != window || !laidOut(w, window) || !textRoom(w, t)) continue;
        const std::string what = nameOf(window) + "/" + nameOf(w) + " \"" +
                                 (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                           : qobject_cast<QAbstractButton*>(w)->text())
                                     .toStdString() +
                                 "\"";
        if (t.need.width() > t.room.width() || t.need.height() > t.room.height())
            cut.push_back(what + " needs " + std::to_string(t.need.width()) + "x" + std::to_string(t.need.height()) +
                          ", has " + std::to_string(t.room.width()) + "x" + std::to_string(t.room.height()));
        // A hidden panel may lie beyond the window's edge.
        if (!w->isVisibleTo(window)) continue;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            // What lies in a scrolled area is reached by scrolling.
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p) break;
            if (!QRect(QPoint(0, 0), p->size()).contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size())))
                cut.push_back(what + " reaches out of " + nameOf(p));
            if (p == window) break;
        }
    }
    return cut;
}

bool programWindow(const QWidget* w)
{
    return w->isWindow() && !qobject_cast<const QMenu*>(w) &&
           (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

// Every line of the report inside the window: none wrapped, none reaching past the right edge, and,
// in a window without a scroll bar, none below the bottom.
std::vector<std::string> linesOutside(const TForm_Spravka& window)
{
    std::vector<std::string> out;
    QPlainTextEdit* memo = window.Memo1();
    const QSize view = memo->viewport()->size();
    const bool scrolls = memo->verticalScrollBar()->isVisible();
    for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next()) {
        const std::string line = std::to_string(b.blockNumber() + 1) + " \"" + b.text().toStdString() + "\"";
        if (b.layout()->lineCount() > 1) out.push_back(line + " wraps");
        QTextCursor start(b), end(b);
        end.movePosition(QTextCursor::EndOfBlock);
        if (memo->cursorRect(end).right() >= view.width()) out.push_back(line + " reaches past the right edge");
        if (!scrolls && memo->cursorRect(start).bottom() >= view.height()) out.push_back(line + " is below the bottom");
    }
    return out;
}

// The caption cut by the window's width. The date dialog's own size is mended apart from the rest:
// its cut caption is told, not failed, until then.
std::string cutCaption(const QWidget* window)
{
    const int need = platform::widthForCaption(window);
    if (window->width() >= need) return {};
    const std::string cut = nameOf(window) + " caption \"" + window->windowTitle().toStdString() + "\" needs " +
                            std::to_string(need) + " px, has " + std::to_string(window->width());
    return cut;
}

// The real program on a fresh copy of the demo line: the date dialog as it opens, then every other
// window and dialog it made, each shown in turn, and the three reports opened by their keys.
struct ProgramLook {
    bool active = false;
    std::vector<std::string> cut;
    std::set<std::string> windowsSeen;
    int reportsShown = 0;
    int stationDialogsShown = 0;
};
ProgramLook look;

void checkWindow(QWidget* w)
{
    look.windowsSeen.insert(nameOf(w));
    if (const std::string c = cutCaption(w); !c.empty()) look.cut.push_back(c);
    for (const std::string& c : cutTexts(w)) look.cut.push_back(c);
}

void lookAtTheProgram()
{
    if (!look.active) return;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            checkWindow(box);
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            checkWindow(dialog);
            dialog->accept();
            return;
        }
        QWidget* main = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("vorn::MainWindow") && w->isVisible()) main = w;
        if (!main) return;
        timer->stop();
        checkWindow(main);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == main || !programWindow(w) || qobject_cast<TForm_Spravka*>(w)) continue;
            const bool wasShown = w->isVisible();
            w->show();
            QCoreApplication::processEvents();
            checkWindow(w);
            if (!wasShown) w->hide();
        }
        // The task dialog of a staffed station and the driver dialog of another, by Shift with their
        // station keys, as they show for a station.
        for (const auto& [key, dialog] : {std::pair{Qt::Key_F1, "Form_Zadan_DSP"}, std::pair{Qt::Key_F2, "Form_Zadan_Mash"}}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier), release(QEvent::KeyRelease, key, Qt::ShiftModifier);
            QApplication::sendEvent(main, &press);
            QApplication::sendEvent(main, &release);
            QCoreApplication::processEvents();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(dialog) && w->isVisible()) {
                    ++look.stationDialogsShown;
                    checkWindow(w);
                    w->close();
                }
        }
        // The reports by their keys, each answered box (report 3's check) checked too.
        for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_F1), QKeySequence(Qt::ALT | Qt::Key_F2),
                                         QKeySequence(Qt::ALT | Qt::Key_F3)}) {
            for (QAction* a : main->findChildren<QAction*>())
                if (a->shortcuts().contains(keys)) {
                    QTimer::singleShot(0, [] {
                        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                            checkWindow(box);
                            box->button(QMessageBox::Ok)->click();
                        }
                    });
                    a->trigger();
                    break;
                }
            QCoreApplication::processEvents();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* r = qobject_cast<TForm_Spravka*>(w); r && r->isVisible()) {
                    ++look.reportsShown;
                    checkWindow(r);
                    for (const std::string& l : linesOutside(*r)) look.cut.push_back(r->windowTitle().toStdString() + ": " + l);
                }
        }
        main->close();
    });
    timer->start(20);
}
Q_COREAPP_STARTUP_FUNCTION(lookAtTheProgram)

TEST(TextsFit, EveryWindowAndDialogOfTheProgramShowsItsTextsWhole)
{
    const auto dir = std::filesystem::temp_directory_path() / ("vorn_texts_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(std::filesystem::path(VORN_SOURCE_DIR) / "data", dir, std::filesystem::copy_options::recursive);
    look = {};
    look.active = true;
    int argc = 1;
    char arg0[] = "vorn";
    char* argv[] = {arg0, nullptr};
    vorn::runProgram(argc, argv, dir.string());
    look.active = false;
    std::filesystem::remove_all(dir);
    for (const std::string& c : look.cut) ADD_FAILURE() << c;
    for (const char* w : {"vorn::MainWindow", "Form_Date", "Form_Zadan_DSP", "Form_Zadan_Mash", "Form_Stanz_Nazn",
                          "Form_Spravka", "Form_Nastr", "Form_GID", "Form_GDP", "Form_Speed", "Form_Kons"})
        EXPECT_TRUE(look.windowsSeen.count(w)) << w;
    EXPECT_EQ(look.reportsShown, 3);
    EXPECT_EQ(look.stationDialogsShown, 2);
}

// Forty trains written into the model by hand (the section cannot be filled this fast through the
// keys): every line of the three reports is inside the report window.
TEST(TextsFit, EveryReportLineIsInsideTheWindowWithFortyTrainsSetByHand)
{
    int argc = 1;
    char arg0[] = "vorn";
    char* argv[] = {arg0, nullptr};
    platform::Application app(argc, argv);
    DemoWorld d;
    World& w = d.w;
    // The longest station names for origin and destination.
    int longest = 1;
    for (int s = 1; s <= headerNSt(w.data); ++s)
        if (Imya_Stanz(w.data, s, 0).size() > Imya_Stanz(w.data, longest, 0).size()) longest = s;
    size_t approach = 0;
    while (approach < w.model.Ocheredi.size() && w.model.Ocheredi[approach].vid_spravki != 1) ++approach;
    ASSERT_LT(approach, w.model.Ocheredi.size());
    for (int i = 0; i < 80; ++i) {
        TRec_Poezd& p = w.model.Poezd.add();
        p.nom = static_cast<uint16_t>(2000 + i);
        p.ves = 99;
        p.dlina_sost = 9990;
        p.stanz_form = p.stanz_nazn = static_cast<uint8_t>(longest);
        if (i < 40) {
            p.vid_dvij = 1;
        } else {
            p.min_do_vhoda = 100;
            w.model.Ocheredi[approach].items.push_back(&p);
        }
    }
    ASSERT_EQ(w.model.Poezd.Kol_Poezd(), 40);
    TForm_Spravka window;
    const int monitor = QGuiApplication::primaryScreen()->geometry().height();
    for (const Report& r : {reportTrains(w), reportApproaches(w, monitor), reportCalendars(w, monitor).report}) {
        SCOPED_TRACE(r.caption);
        window.showReport(r);
        for (const std::string& l : linesOutside(window)) ADD_FAILURE() << l;
    }
}

}  // namespace
}  // namespace vorn::test
