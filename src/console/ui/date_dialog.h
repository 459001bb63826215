#pragma once
// The start-date dialog `TForm_Date` ("Текущая дата"): a day field and a month box. There is no way
// to cancel: Enter, Esc and the close box all accept; the checks run as it closes, then the
// simulation starts at 00:00:00 of that date.
#include "simulation/world.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;

namespace vorn {

class DateDialog : public QDialog {
    Q_OBJECT
public:
    explicit DateDialog(World& world, QWidget* parent = nullptr);
    void done(int result) override;
    // Run as the dialog closes, after the date is set and before the simulation starts.
    std::function<void()> beforeStart;

private:
    World& world_;
    QLineEdit* Edit_Den_;
    QComboBox* ComboBox_Mes_;
    bool closed_ = false;
};

}  // namespace vorn
