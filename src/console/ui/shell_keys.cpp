#include "console/ui/shell_keys.h"

#include "console/about.h"
#include "console/console_state.h"
#include "console/reports.h"
#include "console/ui/console_controls.h"
#include "console/ui/main_menu.h"
#include "console/ui/main_window.h"
#include "console/ui/report_window.h"
#include "diagram/indication.h"
#include "diagram/ui/scheme_area.h"
#include "platform/message_box.h"
#include "simulation/world.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

namespace vorn {

namespace {

// The navigation keys another window of the system switches off while it is active.
constexpr const char* kNavigationKeys[] = {"ActionEsc", "ActionUp", "ActionDown", "ActionLeft", "ActionRight"};
// The developer's test indication: a section shown occupied by a train of direction 0.
constexpr int kDeveloperTestSection = 55;

}  // namespace

ShellKeys::ShellKeys(ConsoleState& w, MainWindow& main) : QObject(&main), w_(w), main_(main)
{
    // Esc and the arrows act on the main window itself; the reports' keys reach it from every window
    // of the system that does not take them. The graph keys come with the graph windows.
    addKey("ActionEsc", Qt::Key_Escape, Qt::WindowShortcut, [this] { main_.N10Click(); });
    addKey("ActionJ", Qt::Key_J, Qt::WindowShortcut, [this] {
        if (w_.Rejim_Razrab == 1) Ustan_Sekz(w_, kDeveloperTestSection, 2);
    });
    addKey("ActionRight", Qt::Key_Right, Qt::WindowShortcut, [this] { ActionRightExecute(); });
    addKey("ActionLeft", Qt::Key_Left, Qt::WindowShortcut, [this] { ActionLeftExecute(); });
    addKey("ActionUp", Qt::Key_Up, Qt::WindowShortcut, [this] { ActionUpExecute(); });
    addKey("ActionDown", Qt::Key_Down, Qt::WindowShortcut, [this] { ActionDownExecute(); });
    addKey("N19", QKeySequence(Qt::ALT | Qt::Key_F1), Qt::ApplicationShortcut, [this] { N19Click(); });
    addKey("N20", QKeySequence(Qt::ALT | Qt::Key_F2), Qt::ApplicationShortcut, [this] { N20Click(); });
    addKey("N28", QKeySequence(Qt::ALT | Qt::Key_F3), Qt::ApplicationShortcut, [this] { N28Click(); });

    // The menu's items: the reports (their keys written beside them) and the about box.
    MainMenu* menu = main_.mainMenu();
    const std::pair<const char*, void (ShellKeys::*)()> reports[] = {
        {"N19", &ShellKeys::N19Click}, {"N20", &ShellKeys::N20Click}, {"N28", &ShellKeys::N28Click}};
    for (const auto& [name, run] : reports)
        if (QAction* a = menu->helpMenu()->findChild<QAction*>(QString::fromLatin1(name))) {
            a->setText(a->text() + QStringLiteral("\tAlt+F%1").arg(name[2] == '9' ? 1 : name[2] == '0' ? 2 : 3));
            connect(a, &QAction::triggered, this, run);
        }
    if (QAction* about = menu->about()->findChild<QAction*>(QStringLiteral("N18")))
        connect(about, &QAction::triggered, this, [this] { N18Click(); });

    // The main window's activation switches every key on again; the wheel is looked at for every
    // window of the program.
    main_.installEventFilter(this);
    qApp->installEventFilter(this);
}

ShellKeys::~ShellKeys()
{
    if (qApp) qApp->removeEventFilter(this);
}

QAction* ShellKeys::addKey(const char* name, const QKeySequence& key, Qt::ShortcutContext context,
                           std::function<void()> run)
{
    auto* a = new QAction(&main_);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setShortcutContext(context);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    main_.addAction(a);
    actions_[name] = a;
    return a;
}

void ShellKeys::setGraphWindow(Graph which, QWidget* window)
{
    graphs_[size_t(which)] = window;
    watchWindow(window, false);
}

void ShellKeys::watchWindow(QWidget* window, bool graphKeysOff)
{
    if (!window) return;
    watched_[window] = graphKeysOff;
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, window] { watched_.erase(window); });
}

void ShellKeys::setReportWindow(TForm_Spravka* window)
{
    reports_ = window;
    watchWindow(window, true);
    // The console keys pressed in the report reach the console, as from the graph windows, but for
    // the keys its text uses itself.
    if (ConsoleControls* c = main_.consoleControls())
        c->routeFrom(window, [](const QKeyEvent& k) { return TForm_Spravka::takesKey(k.key()); });
    window->onKeyReleased = [this] { w_.console.Knopka_Najata = 0; };
    // Closed, the report gives the focus to a shown graph window.
    window->onClosed = [this] {
        for (Graph g : {Graph::GID, Graph::GDP})
            if (QWidget* win = graphs_[size_t(g)]; win && win->isVisible()) {
                win->activateWindow();
                return;
            }
    };
}

void ShellKeys::OtklGorKlav()
{
    for (const char* name : kNavigationKeys) actions_.at(name)->setEnabled(false);
    if (ConsoleControls* c = main_.consoleControls()) c->setPgUpEnabled(false);
}

void ShellKeys::FormActivate()
{
    main_.setActionsEnabled(true);
    if (ConsoleControls* c = main_.consoleControls()) c->setPgUpEnabled(true);
}

void ShellKeys::setGraphKeysEnabled(bool on)
{
    for (const char* name : {"ActionTab", "ActionTilda"})
        if (QAction* a = main_.findChild<QAction*>(QString::fromLatin1(name))) a->setEnabled(on);
}

int ShellKeys::firstMonitorHeight() const
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

void ShellKeys::N19Click()
{
    if (!reports_) return;
    main_.hideMenu();
    reports_->showReport(reportTrains(w_));
}

void ShellKeys::N20Click()
{
    if (!reports_) return;
    main_.hideMenu();
    reports_->showReport(reportApproaches(w_, firstMonitorHeight()));
}

void ShellKeys::N28Click()
{
    if (!reports_) return;
    main_.hideMenu();
    const CalendarReport c = reportCalendars(w_, firstMonitorHeight());
    reports_->showReport(c.report);
    checkSameThreadCalendars(w_, c.rows);
}

void ShellKeys::N18Click()
{
    platform::BoxRequest r;
    r.caption = aboutCaption();
    r.text = aboutText(w_.Versiya_Formata);
    r.icon = platform::BoxIcon::Information;
    r.modality = platform::BoxModality::Modeless;
    platform::messageBoxes().show(r);
}

// Each arrow acts only while the scroll bar it moves is shown; the bar keeps the value in its range.
void ShellKeys::ActionRightExecute()
{
    if (QScrollBar* b = main_.schemeArea()->horizontalScrollBar(); b->isVisible()) b->setValue(main_.width());
}
void ShellKeys::ActionLeftExecute()
{
    if (QScrollBar* b = main_.schemeArea()->horizontalScrollBar(); b->isVisible()) b->setValue(0);
}
void ShellKeys::ActionUpExecute()
{
    if (QScrollBar* b = main_.schemeArea()->verticalScrollBar(); b->isVisible()) b->setValue(0);
}
void ShellKeys::ActionDownExecute()
{
    if (QScrollBar* b = main_.schemeArea()->verticalScrollBar(); b->isVisible()) b->setValue(main_.height());
}

bool ShellKeys::eventFilter(QObject* obj, QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        if (obj == &main_) {
            FormActivate();
        } else if (auto it = watched_.find(obj); it != watched_.end()) {
            OtklGorKlav();
            if (it->second) setGraphKeysEnabled(false);
        }
        break;
    case QEvent::Close:
        if (auto it = watched_.find(obj); it != watched_.end() && it->second) setGraphKeysEnabled(true);
        break;
    case QEvent::Wheel: {
        // The wheel over the main window scrolls it only while it is the active window and shows its
        // vertical scroll bar: up to the top, down to the bottom. The event is consumed either way, so
        // the scroll area never scrolls the scheme in its own small steps.
        auto* widget = qobject_cast<QWidget*>(obj);
        if (!widget || widget->window() != &main_) break;
        if (main_.isActiveWindow() && main_.schemeArea()->verticalScrollBar()->isVisible()) {
            if (static_cast<QWheelEvent*>(e)->angleDelta().y() > 0) ActionUpExecute();
            else ActionDownExecute();
        }
        return true;
    }
    default: break;
    }
    return false;
}

}  // namespace vorn
