#pragma once
// The layout constructor's window `TForm_Kons` ("Конструктор"), the developer's tool: it measures the
// lamps drawn on the scheme, names the lamp or section under a click, checks every lamp of the data
// file against the scheme, moves a station's fragment along x in memory, lights everything for a
// visual test, writes numbers onto the scheme and measures the distance between two sections. It is
// created once and only shown and hidden; while it is visible the scheme's clicks come here and the
// next-section query takes track 1 through every switch group.
#include "constructor/constructor.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vorn {

// What the window needs of the main window.
struct ConstructorHooks {
    // `TForm1.ProrisMnemoshemi`, with the background applied and the lit lamps shown again.
    std::function<void()> layOutScheme;
    // `TForm_Nastr.FormCreate`: the settings file read again into the settings window.
    std::function<void()> readSettings;
    // The main window's actions on or off (off while this window is active).
    std::function<void(bool)> mainActionsEnabled;
};

class TForm_Kons : public QWidget {
    Q_OBJECT
public:
    // `dir` is the working directory whose "Data.dat" the redraw reads again.
    TForm_Kons(World& w, std::string dir, ConstructorHooks hooks, QWidget* parent = nullptr);
    ~TForm_Kons() override;

    // `FormCreate`'s ranges, taken again after the model was rebuilt.
    void setRanges();
    // `Mouse_Click`: a click on the scheme in scheme coordinates.
    void mouseClick(int x, int y);

    // The buttons' handlers.
    void Button1Click();  // "Перерисовать"
    void drawLabels(LabelKind kind);  // "Подписать лампы" .. "Мигающие лампы"
    void Button6Click();  // "Расстояние"

    const ConstructorState& state() const { return state_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QSpinBox* numberEdit(const char* name, const QString& hint = {});
    QCheckBox* testBox(const char* name, const QString& caption, TestBox which);
    QPushButton* button(const char* name, const QString& caption, const QString& hint);
    void syncTestBoxes();
    int editValue(QSpinBox* e) const;
    void setEditQuietly(QSpinBox* e, int value);

    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void Edit5Change();
    void Edit6Change();

    World& w_;
    std::string dir_;
    ConstructorHooks hooks_;
    ConstructorState state_;
    TestBoxes boxes_;

    QSpinBox* Edit2_ = nullptr;  // lamp number (with `UpDown1`)
    QSpinBox* Edit3_ = nullptr;  // section number (`UpDown2`)
    QSpinBox* Edit4_ = nullptr;  // fragment x (`UpDown3`)
    QSpinBox* Edit5_ = nullptr;  // station number (`UpDown4`)
    QSpinBox* Edit6_ = nullptr;  // next-section stepper (`UpDown5`)
    QLabel* Label2_ = nullptr;
    QLabel* Label3_ = nullptr;
    QLabel* Label7_ = nullptr;
    QLabel* Label8_ = nullptr;
    QLineEdit* Edit1_ = nullptr;
    QCheckBox* CheckBox1_ = nullptr;
    QCheckBox* CheckBox2_ = nullptr;
    QCheckBox* CheckBox3_ = nullptr;
    QCheckBox* CheckBox4_ = nullptr;
    QRadioButton* RadioButton1_ = nullptr;
    QRadioButton* RadioButton2_ = nullptr;
    QRadioButton* RadioButton3_ = nullptr;
};

}  // namespace vorn
