#pragma once
// The main window `TForm1`: its creation loads the line; the scheme, console and clock join it as
// they are built.
#include "console/ui/sim_timer.h"
#include "line_model/world.h"

#include <QMainWindow>
#include <string>

class QLabel;

namespace vorn {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(World& world, std::string workDir, QWidget* parent = nullptr);
    // False when the creation met a fatal data error (the program then ends at once).
    bool loaded() const { return world_.Flag_Oshibki_Dannyh == 0; }
    ~MainWindow() override;

    // `Timer1`, driven by the clock; message boxes report to it so the clock runs on under them.
    SimulationTimer& simulationTimer() { return *simTimer_; }
    QLabel* labelPause() const { return Label_pause_; }
    // Every action of the main window's action list on or off (off while the settings window shows).
    void setActionsEnabled(bool on);
    // The settings window, shown by the menu item "Настройки".
    void setSettingsWindow(QWidget* window) { settingsWindow_ = window; }
    void showSettingsWindow();

private:
    World& world_;
    std::string workDir_;

    // The pause and speed keys P, "=" and "-".
    void addClockActions();
    // `Timer1` and `Label_pause` follow the clock.
    void clockControlChanged();
    SimulationTimer* simTimer_ = nullptr;
    QLabel* Label_pause_ = nullptr;
    QWidget* settingsWindow_ = nullptr;
};

}  // namespace vorn
