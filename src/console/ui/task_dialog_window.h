#pragma once
// `TForm_Zadan_DSP` "Задание для ДСП": the window of the duty-officer task dialog. Created once and
// only shown and hidden; modeless and on top. Its buttons mirror `TaskDialogState` (console/
// task_dialog.h), which holds what they mean.
#include "console/task_dialog.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;
class QFrame;
class QWidget;

namespace vorn {

struct World;

class TaskDialogWindow : public QDialog {
    Q_OBJECT
public:
    explicit TaskDialogWindow(World& w, QWidget* parent = nullptr);

    // Opening for a station (the station keys with Shift, a right click on the station).
    void openFor(int station);
    // `FormShow` while visible: the task list rebuilt.
    void refreshTaskList();

    const TaskDialogState& state() const { return state_; }
    QRadioButton* directionButton(TaskDirection d) const { return directions_[size_t(d)]; }
    QRadioButton* trackButton(int place) const { return tracks_[size_t(place)]; }
    QRadioButton* sideButton(bool noyab) const { return noyab ? stor_[1] : stor_[0]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* closeButton() const { return close_; }
    QLabel* taskList() const { return label2_; }

    // `ButtonOkClick` and `ButtonOtmenaClick`: the dialog hides first, then acts.
    void ButtonOkClick();
    void ButtonOtmenaClick();

    // Called when the window is activated and when it closes (the main window's keys that other
    // windows switch off).
    std::function<void(bool active)> activeChanged;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void sync();
    World& w_;
    TaskDialogState state_;
    std::array<QRadioButton*, kTaskDirections> directions_{};
    std::array<QRadioButton*, kTrackButtons> tracks_{};
    std::array<QRadioButton*, 2> stor_{};
    QWidget* panel1_ = nullptr;
    QWidget* panel3_ = nullptr;
    QFrame* bevel1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* close_ = nullptr;
    bool syncing_ = false;
};

}  // namespace vorn
