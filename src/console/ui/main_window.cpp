/*
 * Joins the simulation to the screen: the window is the world's port, so calls from the world
 * become repaints, clock digits and dialogs. The constructor loads the line and creates the
 * widgets; layOutScheme later sizes the window, composes the scheme, applies the colours and
 * relights the lamps. Visota_Menu_ stays zero until the first layout has prepared the menu, and
 * the mouse, frame and settings handlers hold back until then. placement_ keeps the last
 * placement, from which they tell whether the window has a border and has grown by the menu.
 */
#include "console/ui/main_window.h"

#include "console/ui/driver_dialog_window.h"
#include "console/ui/task_dialog_window.h"

#include "console/app_error.h"
#include "console/startup.h"
#include "console/ui/console_controls.h"
#include "console/ui/destination_dialog.h"
#include "constructor/ui/constructor_window.h"
#include "console/ui/main_menu.h"
#include "console/ui/settings_window.h"
#include "console/ui/shell_keys.h"
#include "diagram/clock_digits.h"
#include "diagram/compose.h"
#include "diagram/indication.h"
#include "diagram/scheme_ops.h"
#include "diagram/ui/scheme_area.h"
#include "line_model/data_blocks.h"
#include "platform/errors.h"
#include "platform/message_box.h"
#include "platform/qt/application.h"
#include "simulation/clock.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace vorn {

MainWindow::MainWindow(ConsoleState& world, std::string workDir, QWidget* parent)
    : QMainWindow(parent), world_(world), workDir_(std::move(workDir))
{
    setWindowTitle(QStringLiteral("Ворн ДНЦ"));
    world_.setPort(this);
    // An exception that no handler took pauses the running simulation before its box.
    platform::Application::setExceptionHandler([this](const std::exception& e) { AppError(world_, e); });
    // A load that ends in an exception is a failed load as much as one that reports its error: the
    // model is half built, so start-up must end here too.
    if (!platform::guardedCall([&] { loadLine(world_, workDir_) && checkConsoleBitmap(world_, workDir_); }))
        world_.Flag_Oshibki_Dannyh = 1;

    // A failed load does not return early: the window is completed all the same, and only the flag
    // tells the caller.
    simTimer_ = new SimulationTimer(world_, this);
    Label_pause_ = new QLabel(this);
    Label_pause_->setObjectName("Label_pause");
    Label_pause_->setAlignment(Qt::AlignCenter);
    Label_pause_->setAutoFillBackground(true);
    Label_pause_->setStyleSheet(QStringLiteral("color: white; background-color: rgb(80, 128, 80);"));
    Label_pause_->setGeometry(6, 35, 74, 17);
    // The pause label must exist before createScheme, which hands it to the scheme area.
    addClockActions();
    createScheme();
}

// The world and the application would otherwise keep a port and a handler that point at a
// destroyed window.
MainWindow::~MainWindow()
{
    world_.setPort(nullptr);
    platform::Application::setExceptionHandler(nullptr);
}

void MainWindow::schemeChanged(const QRect& area)
{
    // The port is set before the scheme area is created, so the test covers a call that comes
    // during the load.
    if (schemeArea_) schemeArea_->scheme()->refresh(area);
}
void MainWindow::clockChanged(const QRect& area)
{
    if (schemeArea_) schemeArea_->clock()->refresh(area);
}
void MainWindow::Ris_Cifra(int position, int digit) { drawClockDigit(world_.diagram, position, digit); }
void MainWindow::clockColon(bool lit) { drawClockColon(world_.diagram, lit); }
// The qualified name selects the free function; a plain Mig_Faza would find this member instead.
void MainWindow::Mig_Faza(int phase) { vorn::Mig_Faza(world_, phase); }
void MainWindow::setDestinationDialog(TForm_Stanz_Nazn* dialog) { destinationDialog_ = dialog; }
void MainWindow::setConstructorWindow(TForm_Kons* window) { constructorWindow_ = window; }
void MainWindow::constructorClick(int x, int y)
{
    if (constructorWindow_) constructorWindow_->mouseClick(x, y);
}
// Without a dialog the answer is 0.
int MainWindow::askDestination() { return destinationDialog_ ? destinationDialog_->ask() : 0; }

void MainWindow::setDutyDialogs(TaskDialogWindow* task, DriverDialogWindow* driver)
{
    taskDialog_ = task;
    driverDialog_ = driver;
}
void MainWindow::openTaskDialog(int stanz)
{
    // Closed first, so that its report of being inactive comes before the task dialog opens and
    // cannot undo what that one reports.
    if (driverDialog_) driverDialog_->close();
    if (taskDialog_) taskDialog_->openFor(stanz);
}
void MainWindow::focusTaskDialog()
{
    if (taskDialog_ && taskDialog_->isVisible()) taskDialog_->activateWindow();
}
void MainWindow::closeTaskDialog()
{
    if (taskDialog_) taskDialog_->close();
}
void MainWindow::taskListChanged()
{
    if (taskDialog_) taskDialog_->refreshTaskList();
}
void MainWindow::openDriverDialog(int stanz)
{
    if (driverDialog_) driverDialog_->openFor(stanz);
}

// The shortcuts hold for the whole application, so they also work while one of the modeless
// dialogs has the focus. An action's shortcut takes effect only once the action is added to a
// widget, hence addAction.
void MainWindow::addClockActions()
{
    struct Key { const char* name; Qt::Key key; void (*run)(World&); };
    const Key keys[] = {{"ActionP", Qt::Key_P, ActionPExecute},
                        {"ActionPlus", Qt::Key_Equal, ActionPlusExecute},
                        {"ActionMinus", Qt::Key_Minus, ActionMinusExecute}};
    for (const Key& k : keys) {
        auto* a = new QAction(this);
        a->setObjectName(k.name);
        a->setShortcut(k.key);
        a->setShortcutContext(Qt::ApplicationShortcut);
        // `run` is copied into the handler because the key table is local and gone when the key is
        // pressed.
        connect(a, &QAction::triggered, this, [this, run = k.run] { run(world_); });
        addAction(a);
    }
}

void MainWindow::clockControlChanged()
{
    simTimer_->sync();
    Label_pause_->setText(QString::fromStdString(world_.clock.Label_pause));
}

void MainWindow::setActionsEnabled(bool on)
{
    // Covers whatever has been added to the window with addAction, the clock keys included; the
    // console controls are not actions and are switched separately.
    for (QAction* a : actions()) a->setEnabled(on);
    if (console_) console_->setEnabled(on);
}

void MainWindow::showSettingsWindow()
{
    if (settingsWindow_) settingsWindow_->show();
}

void MainWindow::createScheme()
{
    schemeArea_ = new SchemeArea(this);
    setCentralWidget(schemeArea_);
    schemeArea_->adoptLabel(Label_pause_);
    console_ = new ConsoleControls(world_, this, schemeArea_);
    console_->showHints(world_.settings.Podskazki);
    menu_ = new MainMenu(this);
    connect(menu_, &MainMenu::settingsRequested, this, [this] { showSettingsWindow(); });
    connect(menu_, &MainMenu::minimiseRequested, this, [this] { N9Click(); });
    connect(menu_, &MainMenu::closeRequested, this, [this] { N10Click(); });
    // Mouse movement over the scheme drives the showing and hiding of a menu that is not fixed.
    connect(schemeArea_->scheme(), &IndexedView::mouseMoved, this, [this](int x, int y) { Image_mnemMouseMove(x, y); });
    shell_ = new ShellKeys(world_, *this);

    Diagram& g = world_.diagram;
    loadBuiltInImages(g);
    // The clock shows the start time (a fresh start or the snapshot's).
    drawClockTime(g.clock, world_.clock.Vrem_Chas, world_.clock.Vrem_Min);
    schemeArea_->clock()->setImage(&g.clock);
}

// Sizes the window, prepares the bitmaps, places the controls and composes the scheme, in that
// order, as each step uses the sizes found before it. A DataError skips the remaining steps but
// not the menu. `firstLayout` has to be read at the start, because prepareMenu sets Visota_Menu_
// at the end.
void MainWindow::ProrisMnemoshemi()
{
    const bool firstLayout = Visota_Menu_ == 0;
    bool placed = false;
    try {
        const ViewSize v = graphVidSize(world_.data, world_.settings.Vid);
        // The window.
        const WindowPlacement p = vorn::placeWindow(layoutInput(v, firstLayout));
        placeWindow(p);
        placed = true;
        // The bitmaps.
        Diagram& g = world_.diagram;
        prepareBitmaps(g, workDir_, v.width, v.height);
        // The clock and the pause label, the console buttons.
        schemeArea_->placeClock(v.clockX, Label_pause_);
        schemeArea_->placeButtons(schemeHeight(v.height));
        // The composition.
        SchemeCanvas canvas{g.scheme, g.zagr, g.sprites, g.Koord_Lamp};
        composeScheme(world_.data, world_.settings.Vid, world_.settings.Vse_Tochki, canvas);
        schemeArea_->scheme()->setImage(&g.scheme);
    } catch (const DataError& e) {
        // This is what the key P runs, so it is called only while Timer1 is set; a clock that
        // already stands is left alone.
        if (world_.clock.Timer1) ActionPExecute(world_);
        platform::showErrorBox(e.what(), e.caption());
        // The view gets its image even after an error and shows whatever the scheme holds by then.
        schemeArea_->scheme()->setImage(&world_.diagram.scheme);
    }
    // The menu, at the first layout only, whatever the composition reported: without it a
    // borderless window would offer neither "Закрыть" nor "Настройки". A view that could not even be
    // placed leaves the window as it is, with its caption bar.
    if (firstLayout) {
        WindowPlacement p = placement_;
        // Without a placement there is no client size to build on, so grownByMenu is false and
        // prepareMenu does not resize the window.
        if (!placed) {
            p.Visota_Menu = menu_->barHeight();
            p.menuFixed = world_.settings.Ne_skrivat_menu && p.border;
            p.grownByMenu = false;
        }
        prepareMenu(p);
    }
}

// The primary screen always goes first in `monitors`, the others follow in Qt's order, and only
// their sizes are passed. The frame and caption come from the last measurement, while the menu
// height is measured anew on each call.
LayoutInput MainWindow::layoutInput(const ViewSize& v, bool firstLayout) const
{
    LayoutInput in;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) in.monitors.push_back({primary->geometry().width(), primary->geometry().height()});
    for (QScreen* s : screens)
        if (s != primary) in.monitors.push_back({s->geometry().width(), s->geometry().height()});
    in.W = v.width;
    in.H = v.height;
    in.Bez_Zagol = world_.settings.Bez_Zagol;
    in.Ne_skrivat_menu = world_.settings.Ne_skrivat_menu;
    in.metrics = metrics_;
    in.metrics.menu = menu_->barHeight();
    in.firstLayout = firstLayout;
    return in;
}

void MainWindow::frameMeasured(const FrameMetrics& measured)
{
    // Ends the circle in which placing the window moves it, moveEvent measures the frame and the
    // measurement places the window again. The new values are stored before the placing, so a
    // nested call with the same frame stops here.
    if (measured.frame == metrics_.frame && measured.caption == metrics_.caption) return;
    metrics_.frame = measured.frame;
    metrics_.caption = measured.caption;
    if (Visota_Menu_ == 0) return;  // not laid out yet: the first layout takes them
    try {
        // Only the window is placed again; the scheme and the menu stay as they are.
        placeWindow(vorn::placeWindow(layoutInput(graphVidSize(world_.data, world_.settings.Vid), false)));
    } catch (const DataError&) {
        // The layout has reported the view already.
    }
}

void MainWindow::measureFrame()
{
    // A hidden or borderless window has no frame to measure.
    if (!isVisible() || !placement_.border) return;
    if (const auto m = measuredFrame(frameGeometry(), geometry(), metrics_.menu)) frameMeasured(*m);
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    measureFrame();
}

void MainWindow::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    // The window manager frames a window after it is shown and then moves it.
    measureFrame();
}

void MainWindow::placeWindow(const WindowPlacement& p)
{
    // Taken before placement_ is overwritten, because the new placement does not know that the
    // window has already grown by the menu.
    const bool fixedMenuHeight = menu_->fixed() && placement_.grownByMenu;
    placement_ = p;
    if (fixedMenuHeight) placement_.grownByMenu = true;  // a later layout keeps the grown height
    // Equality means a mismatch: a frameless window that should have a border, or a framed one
    // that should not. The flag is touched only then, which spares a needless hide and show.
    if (windowFlags().testFlag(Qt::FramelessWindowHint) == p.border) {
        // Changing the flags hides a shown window (a later layout by the layout constructor).
        const bool shown = isVisible();
        setWindowFlag(Qt::FramelessWindowHint, !p.border);
        if (shown) show();
    }
    schemeArea_->setScrollBars(p.hScroll, p.vScroll);
    int h = p.clientHeight;
    // A client height of 600 with a fixed menu of 21 gives 621. At the first layout the menu is
    // not fixed yet, so prepareMenu adds its height instead.
    if (menu_->fixed() && placement_.grownByMenu) h += Visota_Menu_;
    setFixedSize(p.clientWidth, h);
    move(p.left, p.top);
    if (p.filler) {
        // One covering window is enough for any number of layouts.
        if (!Forma_Zapoln_) {
            // The covering window has no parent to delete it. The `destroyed` signal of the main
            // window closes it, and WA_DeleteOnClose then frees it.
            Forma_Zapoln_ = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool);
            Forma_Zapoln_->setObjectName("Forma_Zapoln");
            Forma_Zapoln_->setStyleSheet(QStringLiteral("background-color: black;"));
            Forma_Zapoln_->setAttribute(Qt::WA_DeleteOnClose);
            connect(this, &QObject::destroyed, Forma_Zapoln_, &QWidget::close);
        }
        Forma_Zapoln_->setGeometry(p.fillerRect);
        Forma_Zapoln_->show();
    }
}

void MainWindow::prepareMenu(const WindowPlacement& p)
{
    // From here on the window counts as laid out, provided the height is not zero.
    Visota_Menu_ = p.Visota_Menu;
    if (p.menuFixed) {
        menu_->setFixed(true);
        // The window grows by the strip that the menu takes, so the scheme keeps its full height.
        if (p.grownByMenu) setFixedSize(p.clientWidth, p.clientHeight + Visota_Menu_);
        menu_->showItems(false);
    } else {
        menu_->setFixed(false);
        menu_->hideItems();
    }
}

MenuHiding MainWindow::menuHiding() const { return {world_.settings.Ne_skrivat_menu, placement_.border, Visota_Menu_}; }

void MainWindow::Image_mnemMouseMove(int, int y)
{
    if (Visota_Menu_ == 0) return;  // not laid out yet
    const MenuHiding m = menuHiding();
    // A fixed menu in a bordered window does not follow the mouse.
    if (m.Ne_skrivat_menu && m.border) return;
    const bool was = menu_->shown();
    const bool now = vorn::Image_mnemMouseMove(m, was, y);
    if (now == was) return;
    // The minimise and close items are shown only without a border, where no caption bar offers
    // them.
    if (now) menu_->showItems(!placement_.border);
    else menu_->hideItems();
}

void MainWindow::hideMenu()
{
    if (Visota_Menu_ == 0 || !menu_->shown()) return;
    const MenuHiding m = menuHiding();
    if (m.Ne_skrivat_menu && m.border) return;  // the menu is part of the window
    menu_->hideItems();
}

void MainWindow::N9Click()
{
    // Hidden first, so the window does not come back with the menu lying over the scheme.
    hideMenu();
    showMinimized();
}

void MainWindow::N10Click() { close(); }

void MainWindow::layOutScheme()
{
    // The composition comes first, since the colours and the lamps are applied to the diagram it
    // has just drawn.
    ProrisMnemoshemi();
    Primen_Fon_Yarkost();
    // The scheme was composed afresh: the lamps of a loaded snapshot show again.
    relightLamps(world_);
}

void MainWindow::Primen_Fon_Yarkost()
{
    const Settings& s = world_.settings;
    vorn::Primen_Fon_Yarkost(world_.diagram, s.Fon_Red, s.Fon_Green, s.Fon_Blue, s.Yarkost);
    // The label colour is read from the palette, so this must follow the call that applies the
    // settings.
    schemeArea_->setLabelBackground(QColor::fromRgb(world_.diagram.lampPalette.fon), Label_pause_);
}

void MainWindow::showConsoleButtons(bool on)
{
    schemeArea_->forEachButton([on](int, QPushButton* b) { b->setVisible(on); });
}

void MainWindow::consoleButtonHints(bool on)
{
    schemeArea_->forEachButton([on](int, QPushButton* b) { b->setProperty("hintsOn", on); });
    if (console_) console_->showHints(on);
}

// Switches the fixed menu on or off in a window that is already laid out; a borderless window
// ignores the option. The height is changed relative to the present one, so it must be called only
// when the option really changes: a second `true` would add the menu height again.
void MainWindow::menuOption(bool on)
{
    if (!placement_.border || Visota_Menu_ == 0) return;
    // With a vertical scroll bar the window keeps its height and the scheme gives up the strip.
    // Otherwise 600 becomes 621 for a menu of 21, and 600 again when the option goes off.
    if (!placement_.vScroll) {
        const int h = height() + (on ? Visota_Menu_ : -Visota_Menu_);
        setFixedSize(width(), h);
        placement_.grownByMenu = on;
    }
    if (on) {
        menu_->setFixed(true);
        menu_->showItems(false);
    } else {
        menu_->setFixed(false);
        menu_->hideItems();
    }
}

// The handlers hold this window, so they must not be called after it is destroyed.
void MainWindow::connectSettingsEffects(SettingsEffects& e)
{
    e.showButtons = [this](bool on) { showConsoleButtons(on); };
    e.buttonHints = [this](bool on) { consoleButtonHints(on); };
    e.applyBackground = [this] { Primen_Fon_Yarkost(); };
    e.menuOption = [this](bool on) { menuOption(on); };
    e.hideMenu = [this] { hideMenu(); };
    e.layOutScheme = [this] { layOutScheme(); };
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // Guarded, so that an exception in FormClose does not keep the base class from handling the
    // close.
    platform::guardedCall([&] { FormClose(world_); });
    QMainWindow::closeEvent(e);
}

void MainWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // A resize may arrive before createScheme has made the menu.
    if (menu_) menu_->fitWidth();
}

}  // namespace vorn
