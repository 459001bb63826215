/*
 * Builds the driver-command dialog in code and carries one order at a time from the operator to
 * the model. Opening stores the station in `state_`, has `buildDriverLists` work on that state,
 * and copies the result into the controls. The two top radio buttons write the kind of order back
 * at once, while OK reads the chosen row and station just before `giveDriverOrder` gets the state.
 * The widgets outlive a showing, so `build` has to reset what the previous one left.
 */
#include "console/ui/driver_dialog_window.h"

#include "line_model/data_blocks.h"
#include "line_model/texts.h"
#include "simulation/world.h"
#include "platform/qt/application.h"
#include "platform/qt/faces.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

namespace vorn {

DriverDialogWindow::DriverDialogWindow(World& w, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      w_(w)
{
    setObjectName("Form_Zadan_Mash");
    setWindowTitle(QStringLiteral("Команда машинисту (составителю)"));
    setModal(false);
    setFont(platform::dialogFont());

    auto* top = new QWidget(this);
    top->setObjectName("Panel_Verh");
    top->setGeometry(0, 0, 383, 65);
    radioPoezd_ = new QRadioButton(QStringLiteral("поезда №"), top);
    radioPoezd_->setObjectName("RadioButton_Poezd");
    radioPoezd_->setGeometry(16, 8, 80, 17);
    radioPoezd_->setChecked(true);
    listPoezd_ = new QListWidget(top);
    listPoezd_->setObjectName("ListBox_Poezd");
    listPoezd_->setGeometry(100, 4, 50, 30);
    radioMan_ = new QRadioButton(QStringLiteral("маневрового локомотива"), top);
    radioMan_->setObjectName("RadioButton_Man");
    radioMan_->setGeometry(170, 8, 112, 17);
    radioMan_->setEnabled(false);
    listMan_ = new QListWidget(top);
    listMan_->setObjectName("ListBox_Man");
    listMan_->setGeometry(286, 4, 88, 30);

    panelPoezd_ = new QWidget(this);
    panelPoezd_->setObjectName("Panel_Poezd");
    panelPoezd_->setGeometry(0, 65, 383, 32);
    auto* ts = new QRadioButton(QStringLiteral("Тех. стоянка отменяется. Переносится на"), panelPoezd_);
    ts->setObjectName("RadioButton_TS_Otmena");
    ts->setChecked(true);
    ts->setGeometry(16, 6, 230, 17);
    stationCombo_ = new QComboBox(panelPoezd_);
    stationCombo_->setObjectName("ComboBox_Stanz");
    stationCombo_->setGeometry(250, 4, 125, 21);
    stationCombo_->setMaxVisibleItems(12);
    // Stations 1 to N in the form after "на": item i - 1 is station i.
    for (int s = 1; s <= headerNSt(w.data); ++s) stationCombo_->addItem(QString::fromStdString(Imya_Stanz(w.data, s, 2)));

    panelMan_ = new QWidget(this);
    panelMan_->setObjectName("Panel_Man");
    panelMan_->setGeometry(0, 65, 383, 32);
    // Its parent is a panel of its own, so it forms a separate exclusive group and checking it
    // leaves the choice in the top panel alone.
    auto* uncouple = new QRadioButton(QStringLiteral("Отцепить локомотив от состава"), panelMan_);
    uncouple->setObjectName("RadioButton_Otcepka_Loka");
    uncouple->setChecked(true);
    uncouple->setGeometry(16, 6, 230, 17);
    panelMan_->hide();

    // The design's client area is 383 x 137; it grows to the rows' texts in the face in use.
    constexpr int kDesignWidth = 383;
    constexpr int kRightMargin = 8;
    // Each result serves as a right edge in pixels, and the widest row decides: 400 gives a window
    // of 408, while 370 gives 378 and the design's 383 wins.
    const int right = std::max({platform::keepRowWhole({radioPoezd_, listPoezd_, radioMan_, listMan_}),
                                platform::keepRowWhole({ts, stationCombo_}), platform::widenToText(uncouple)});
    const int width = std::max(kDesignWidth, right + kRightMargin);
    setFixedSize(width, 137);
    // The panels were laid out at 383 before the width was known; left so, they would clip
    // whatever now reaches past that edge.
    for (QWidget* panel : {top, panelPoezd_, panelMan_}) panel->resize(width, panel->height());

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName("Button_OK");
    ok_->setGeometry(104, 105, 75, 25);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName("Button_Close");
    close->setGeometry(204, 105, 75, 25);
    connect(ok_, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    // `clicked` comes from the user and not from `setChecked`, so `build` can set the buttons
    // without these handlers changing `state_.trainChecked` or switching panels.
    connect(radioPoezd_, &QRadioButton::clicked, this, [this] {
        state_.trainChecked = true;
        panelPoezd_->show();
        panelMan_->hide();
        listPoezd_->setEnabled(true);
        listMan_->setEnabled(false);
    });
    connect(radioMan_, &QRadioButton::clicked, this, [this] {
        state_.trainChecked = false;
        panelMan_->show();
        panelPoezd_->hide();
        listMan_->setEnabled(true);
        listPoezd_->setEnabled(false);
    });

    auto* esc = new QAction(this);
    esc->setObjectName("ActionEsc");
    esc->setShortcut(Qt::Key_Escape);
    esc->setShortcutContext(Qt::WindowShortcut);
    connect(esc, &QAction::triggered, this, [this] { this->close(); });
    addAction(esc);
}

void DriverDialogWindow::build()
{
    platform::guardedCall([&] { buildDriverLists(w_, state_); });
    listPoezd_->clear();
    listMan_->clear();
    stationCombo_->setCurrentIndex(-1);
    // The numbers right-aligned with blanks to the width of "0000"; the rows keep the list's order.
    const QFontMetrics fm(listPoezd_->font());
    for (uint16_t nom : state_.numbers) {
        QString t = QString::number(nom);
        while (fm.horizontalAdvance(t) < fm.horizontalAdvance(QStringLiteral("0000"))) t.prepend(QLatin1Char(' '));
        listPoezd_->addItem(t);
    }
    for (size_t i = 0; i < state_.shunting.size(); ++i) listMan_->addItem(QString());
    if (state_.selected >= 0) listPoezd_->setCurrentRow(state_.selected);
    radioPoezd_->setEnabled(state_.trainChoice);
    radioMan_->setEnabled(state_.shuntingChoice);
    radioPoezd_->setChecked(state_.trainChecked);
    // Qt refuses to uncheck the checked button of an exclusive group, so when the state asks for
    // shunting, the train button goes off only here, as this one is checked.
    radioMan_->setChecked(!state_.trainChecked);
    // At most one of the two is true, and both can be false: with `trainChecked` set but
    // `trainChoice` not, both lists are disabled and both panels hidden.
    const bool train = state_.trainChoice && state_.trainChecked;
    const bool man = !train && state_.shuntingChoice && !state_.trainChecked;
    listPoezd_->setEnabled(train);
    listMan_->setEnabled(man);
    panelPoezd_->setVisible(train);
    panelMan_->setVisible(man);
    ok_->setEnabled(state_.okEnabled);
}

void DriverDialogWindow::openFor(int station)
{
    // The station must be in `state_` before `build`, which hands that state to
    // `buildDriverLists`.
    state_.Tag = station;
    build();
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void DriverDialogWindow::Button_OKClick()
{
    // Hiding sends no close event, so `activeChanged(false)` is not called here. The list and the
    // combo box keep their current entries while hidden and can still be read below.
    hide();
    state_.selected = listPoezd_->currentRow();
    // Item 0 is station 1: index 4 gives station 5, and the -1 set by `build` gives 0 when no
    // station was picked.
    state_.station = stationCombo_->currentIndex() + 1;
    platform::guardedCall([&] { giveDriverOrder(w_, state_); });
}

void DriverDialogWindow::closeEvent(QCloseEvent* e)
{
    if (activeChanged) activeChanged(false);
    QDialog::closeEvent(e);
}

bool DriverDialogWindow::event(QEvent* e)
{
    // Losing activation is not reported; the matching `false` comes from `closeEvent`.
    if (e->type() == QEvent::WindowActivate && activeChanged) activeChanged(true);
    return QDialog::event(e);
}

}  // namespace vorn
