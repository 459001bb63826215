#pragma once
// `TForm_Zadan_Mash` "Команда машинисту (составителю)": the driver-command dialog's window, created
// once, modeless and on top. Each showing builds its lists anew (console/driver_dialog.h).
#include "console/driver_dialog.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vorn {

struct World;

class DriverDialogWindow : public QDialog {
    Q_OBJECT
public:
    explicit DriverDialogWindow(World& w, QWidget* parent = nullptr);

    // The station keys: the dialog's station set, then shown (the lists built on every opening).
    void openFor(int station);
    // `Button_OKClick`: the window hides, then the order is checked and given.
    void Button_OKClick();

    const DriverDialogState& state() const { return state_; }
    QListWidget* listPoezd() const { return listPoezd_; }
    QComboBox* stationCombo() const { return stationCombo_; }
    QPushButton* okButton() const { return ok_; }
    QRadioButton* trainChoice() const { return radioPoezd_; }

    std::function<void(bool active)> activeChanged;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void build();
    World& w_;
    DriverDialogState state_;
    QRadioButton* radioPoezd_ = nullptr;
    QRadioButton* radioMan_ = nullptr;
    QListWidget* listPoezd_ = nullptr;
    QListWidget* listMan_ = nullptr;
    QWidget* panelPoezd_ = nullptr;
    QWidget* panelMan_ = nullptr;
    QComboBox* stationCombo_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace vorn
