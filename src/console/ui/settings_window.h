#pragma once
// The settings window `TForm_Nastr` ("Настройки"): modeless, on top, fixed size. Its controls edit
// World::settings; what a setting does at once to the main window goes through `effects`.
#include "console/settings.h"
#include "simulation/world.h"

#include <QWidget>

#include <functional>
#include <span>
#include <string>

class QCheckBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace vorn {

// Effects of the settings on other windows, wired by their owners; an empty one does nothing.
struct SettingsEffects {
    std::function<void(bool)> showButtons;    // the 32 console buttons shown
    std::function<void(bool)> buttonHints;    // and their hints
    std::function<void()> applyBackground;    // `Primen_Fon_Yarkost`
    // The menu option acting at once: called only while the simulation runs; the main window acts
    // only while it has a caption bar.
    std::function<void(bool)> menuOption;
    std::function<void()> hideMenu;  // a shown main menu is put away
    std::function<void(bool)> mainActionsEnabled;      // the main window's action list
    // The rest of the creation: the main window placed and the scheme composed, the background
    // applied and every lit lamp painted again.
    std::function<void()> layOutScheme;
};

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(World& world, std::string iniPath, QWidget* parent = nullptr);
    // `TForm_Nastr.FormCreate`: scenario settings from the header, the file, the scheme.
    void formCreate(std::span<const uint8_t, kSnapshotHeaderSize> Zagolovok_Sohr);
    SettingsEffects effects;

    // `Button_SbrosClick`: the standard background.
    void resetSettings();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* checkBox(const char* name, const QString& caption, bool Settings::*flag);
    QSpinBox* spinEdit(const char* name, int Settings::*number);
    void putIntoControls();
    void viewChanged();
    void backgroundChanged();

    World& world_;
    std::string iniPath_;
    bool centred_ = false;
    QSpinBox* vid_ = nullptr;
    QLabel* label18_ = nullptr;
    QLabel* label2_ = nullptr;
    QSlider* yarkost_ = nullptr;
};

}  // namespace vorn
