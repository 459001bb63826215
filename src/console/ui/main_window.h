#pragma once
// The main window `TForm1`: its creation loads the line; the scheme, console and clock join it as
// they are built. It is the world's port: what the model tells the main window it shows itself,
// what it tells another window it passes on to that window.
#include "console/menu_hiding.h"
#include "console/ui/sim_timer.h"
#include "diagram/layout.h"
#include "console/console_state.h"

#include <QMainWindow>
#include <QPointer>
#include <string>

class QLabel;

namespace vorn {
class ConsoleControls;
class MainMenu;
class SchemeArea;
class ShellKeys;
class TForm_Kons;
class TForm_Stanz_Nazn;
class TaskDialogWindow;
class DriverDialogWindow;
struct SettingsEffects;
struct ViewSize;
}  // namespace vorn

namespace vorn {

class MainWindow : public QMainWindow, public Port {
    Q_OBJECT
public:
    MainWindow(ConsoleState& world, std::string workDir, QWidget* parent = nullptr);
    // False when the creation met a fatal data error (the program then ends at once).
    bool loaded() const { return world_.Flag_Oshibki_Dannyh == 0; }
    // The state the window shows.
    const ConsoleState& world() const { return world_; }
    ~MainWindow() override;

    // `Timer1`, driven by the clock; message boxes report to it so the clock runs on under them.
    SimulationTimer& simulationTimer() { return *simTimer_; }
    QLabel* labelPause() const { return Label_pause_; }
    // Every action of the main window's action list on or off (off while the settings window shows).
    void setActionsEnabled(bool on);
    // The settings window, shown by the menu item "Настройки".
    void setSettingsWindow(QWidget* window) { settingsWindow_ = window; }
    QWidget* settingsWindow() const { return settingsWindow_; }
    void showSettingsWindow();

    // `TForm1.ProrisMnemoshemi`: the window placed for the view, the bitmaps, the clock and the pause
    // label, the console buttons, the scheme composed and, at the first call, the menu prepared.
    void ProrisMnemoshemi();
    // The settings window's part of start-up: the layout, the background, every lit lamp again.
    void layOutScheme();
    // `Primen_Fon_Yarkost` with the settings in force, the labels included.
    void Primen_Fon_Yarkost();
    // `TForm1.Image_mnemMouseMove`: the menu's auto-hiding, pointer at scheme point (x, y).
    void Image_mnemMouseMove(int x, int y);
    void N9Click();   // "Свернуть"
    void N10Click();  // "Закрыть"
    // The settings that act at once on this window: the buttons, their hints, the background, the
    // menu option and the menu's hiding.
    void connectSettingsEffects(SettingsEffects& effects);
    void showConsoleButtons(bool on);
    void consoleButtonHints(bool on);
    // `CheckBox_Ne_skrivat_menuClick` acting at once (with a caption bar only).
    void menuOption(bool on);

    SchemeArea* schemeArea() const { return schemeArea_; }
    // The console keys, buttons and scheme clicks.
    ConsoleControls* consoleControls() const { return console_; }
    MainMenu* mainMenu() const { return menu_; }
    // The window's own hot keys, their switching between the windows, the reports and the about box.
    ShellKeys* shellKeys() const { return shell_; }
    const WindowPlacement& placement() const { return placement_; }
    // The frame width and caption height measured from the shown window: when they differ from those
    // the window was placed with, it is placed again with them.
    void frameMeasured(const FrameMetrics& measured);
    const FrameMetrics& frameMetrics() const { return metrics_; }
    int Visota_Menu() const { return Visota_Menu_; }
    QWidget* Forma_Zapoln() const { return Forma_Zapoln_; }
    // The destination dialog the formation asks (none: no destination is chosen).
    void setDestinationDialog(TForm_Stanz_Nazn* dialog);
    // The layout constructor's window, which takes the clicks on the scheme while it is visible.
    void setConstructorWindow(TForm_Kons* window);
    // The train graphs, which take the port's graph calls (none: they go nowhere).
    void setGraphs(GraphPort* graphs) { graphs_ = graphs; }

    // The port, as far as this window and the windows it knows answer it.
    void schemeChanged(const QRect& area) override;
    void clockChanged(const QRect& area) override;
    void timerChanged() override { clockControlChanged(); }
    void Ris_Cifra(int position, int digit) override;
    void clockColon(bool lit) override;
    void Mig_Faza(int phase) override;
    // Puts a shown menu away whatever its height (minimising, the settings window, the formation and
    // the reports, before what they open).
    void hideMenu() override;
    int askDestination() override;
    // The duty-officer task dialog and the driver-command dialog; the two never stand open together.
    void setDutyDialogs(TaskDialogWindow* task, DriverDialogWindow* driver);
    void openTaskDialog(int stanz) override;
    void focusTaskDialog() override;
    void closeTaskDialog() override;
    void taskListChanged() override;
    void openDriverDialog(int stanz) override;
    void constructorClick(int x, int y) override;
    void timeLines(int x) override { graphs().timeLines(x); }
    void ClearPGD() override { graphs().ClearPGD(); }
    void midnight() override { graphs().midnight(); }
    void threeOClock() override { graphs().threeOClock(); }
    void Sdvig_Graf_Skor() override { graphs().Sdvig_Graf_Skor(); }
    void speedBandColours(const TRec_Poezd& p, int band) override { graphs().speedBandColours(p, band); }
    void speedBandStatus(const TRec_Poezd& p, int band) override { graphs().speedBandStatus(p, band); }
    void addSpeedBand(const TRec_Poezd& p) override { graphs().addSpeedBand(p); }
    void removeSpeedBand(int band) override { graphs().removeSpeedBand(band); }
    void speedBandPoints(const TRec_Poezd& p, int band, int64_t limit, int signal) override
    {
        graphs().speedBandPoints(p, band, limit, signal);
    }
    void Ris_Nit_GID(TRec_Poezd& p, int put, int stanz, int signal) override { graphs().Ris_Nit_GID(p, put, stanz, signal); }
    void writeGidPicture(const std::string& path) override { graphs().writeGidPicture(path); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    // `TForm1.FormClose`: the run saved unless a data error or the developer key forbids it.
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    ConsoleState& world_;
    std::string workDir_;
    QPointer<TForm_Stanz_Nazn> destinationDialog_;  // null again once the dialog is gone
    QPointer<TForm_Kons> constructorWindow_;
    GraphPort* graphs_ = nullptr;
    GraphPort& graphs() { return graphs_ ? *graphs_ : silentPort(); }
    QPointer<TaskDialogWindow> taskDialog_;
    QPointer<DriverDialogWindow> driverDialog_;

    // The pause and speed keys P, "=" and "-".
    void addClockActions();
    // `Timer1` and `Label_pause` follow the clock.
    void clockControlChanged();
    SimulationTimer* simTimer_ = nullptr;
    QLabel* Label_pause_ = nullptr;
    QWidget* settingsWindow_ = nullptr;

    // The scheme with the clock and the console buttons, the menu, the black filler of the second monitor.
    void createScheme();
    void placeWindow(const WindowPlacement& p);
    // The placement's input for view `v`: the monitors, the settings, the frame and menu sizes.
    LayoutInput layoutInput(const ViewSize& v, bool firstLayout) const;
    // Measures the frame once the window manager has framed the shown window.
    void measureFrame();
    FrameMetrics metrics_;
    void prepareMenu(const WindowPlacement& p);
    MenuHiding menuHiding() const;
    SchemeArea* schemeArea_ = nullptr;
    ConsoleControls* console_ = nullptr;
    MainMenu* menu_ = nullptr;
    ShellKeys* shell_ = nullptr;
    QWidget* Forma_Zapoln_ = nullptr;
    WindowPlacement placement_;
    int Visota_Menu_ = 0;
};

}  // namespace vorn
