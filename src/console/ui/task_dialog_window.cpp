/*
 * Builds the dialog once with pixel geometry and keeps it in step with `state_`, which holds
 * everything the widgets show. A click on a radio button goes through a free function that changes
 * `state_`, and `sync()` then writes the whole state back to the widgets. `openFor` refills the
 * state for a station and shows the window. OK and Cancel hide it and pass the state on to the
 * free handlers of the same names, while the owner hears of activation and closing through
 * `activeChanged`.
 */
#include "console/ui/task_dialog_window.h"

#include "simulation/world.h"
#include "platform/hint_delay.h"
#include "platform/qt/application.h"
#include "platform/qt/faces.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace vorn {
namespace {

const char* const kDirectionNames[kTaskDirections] = {"RadioButtonPriemCh", "RadioButtonOtprCh", "RadioButtonProhCh",
                                                      "RadioButtonPriemNCh", "RadioButtonOtprNCh", "RadioButtonProhNCh"};
const char* const kDirectionCaptions[kTaskDirections] = {"Принять четный на", "Отправить четный с", "Напроход четный по",
                                                         "Принять нечетный на", "Отправить нечетный с", "Напроход нечетный по"};
// The step is 24 within each group of three and 48 between the groups (48 to 96). The last button
// ends at 144 + 17 = 161, the height of `Panel2`.
constexpr int kDirectionTops[kTaskDirections] = {0, 24, 48, 96, 120, 144};
constexpr int kClientHeight = 320;

}  // namespace

// Every widget gets a parent here, so Qt deletes them with the window. The closing `sync()` has to
// stay last: it uses all the button arrays, labels and frames and sets the window's size.
TaskDialogWindow::TaskDialogWindow(World& w, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      w_(w)
{
    setObjectName("Form_Zadan_DSP");
    setModal(false);
    setFont(platform::dialogFont());

    auto* panel2 = new QWidget(this);
    panel2->setObjectName("Panel2");
    // A little wider than the design, so the captions are whole in any font.
    panel2->setGeometry(24, 24, 165, 161);
    auto* dirGroup = new QButtonGroup(this);
    for (int i = 0; i < kTaskDirections; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kDirectionCaptions[i]), panel2);
        r->setObjectName(kDirectionNames[i]);
        r->setGeometry(0, kDirectionTops[i], 165, 17);
        dirGroup->addButton(r, i);
        directions_[size_t(i)] = r;
        // `i` is cast straight to `TaskDirection`, so the name, caption and position tables must
        // keep the order of that enum. `setChecked` in `sync()` does not emit `clicked`, only a
        // real click does.
        connect(r, &QRadioButton::clicked, this, [this, i] {
            if (syncing_) return;
            clickDirection(state_, TaskDirection(i));
            sync();
        });
    }

    panel1_ = new QWidget(this);
    panel1_->setObjectName("Panel1");
    panel1_->setGeometry(192, 16, 110, 177);
    auto* caption1 = new QLabel(QStringLiteral("путь(и)"), panel1_);
    caption1->setGeometry(52, 80, 56, 17);
    auto* trackGroup = new QButtonGroup(this);
    for (int i = 0; i < kTrackButtons; ++i) {
        auto* r = new QRadioButton(panel1_);
        r->setObjectName(trackButtonName(i));
        // Rows are 16 apart, so place 3 sits at y = 48. The buttons have no text yet; `sync()`
        // takes it from `state_.trackCaption`.
        r->setGeometry(8, 16 * i, 50, 17);
        trackGroup->addButton(r, i);
        tracks_[size_t(i)] = r;
        connect(r, &QRadioButton::clicked, this, [this, i] {
            if (syncing_) return;
            clickTrack(state_, i);
            sync();
        });
    }

    panel3_ = new QFrame(this);
    panel3_->setObjectName("Panel3");
    // The member is declared as a plain `QWidget*`, hence the casts; they hold because the object
    // was just created as a `QFrame`.
    static_cast<QFrame*>(panel3_)->setFrameShape(QFrame::Panel);
    static_cast<QFrame*>(panel3_)->setFrameShadow(QFrame::Raised);
    panel3_->setGeometry(304, 72, 168, 57);
    auto* sideGroup = new QButtonGroup(this);
    const char* sideNames[2] = {"RadioButtonStorNijn", "RadioButtonStorNoyab"};
    const char* sideCaptions[2] = {"на(с) Нижневартовск(а)", "на(с) Ноябрьск(а)"};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(sideCaptions[i]), panel3_);
        r->setObjectName(sideNames[i]);
        r->setGeometry(6, 8 + 24 * i, 160, 17);
        sideGroup->addButton(r, i);
        stor_[size_t(i)] = r;
        connect(r, &QRadioButton::clicked, this, [this, i] {
            if (syncing_) return;
            // Index 1 is the Noyab side, matching `stor_[1]` in `sync()` and `sideButton()`.
            clickSide(state_, i == 1);
            sync();
        });
    }

    bevel1_ = new QFrame(this);
    bevel1_->setObjectName("Bevel1");
    bevel1_->setFrameShape(QFrame::HLine);
    bevel1_->setFrameShadow(QFrame::Sunken);
    label1_ = new QLabel(QStringLiteral("Текущие задания:"), this);
    label1_->setObjectName("Label1");
    label2_ = new QLabel(this);
    label2_->setObjectName("Label2");
    label2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* l : {label1_, label2_}) l->setStyleSheet(QStringLiteral("color: navy;"));

    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName("ButtonOtmena");
    cancel_->setToolTip(QStringLiteral("Отменить все задания"));
    // `ButtonOtmenaMouseMove`: its hint shows at the standard delay after a graph window raised it.
    cancel_->setMouseTracking(true);
    // The mouse moves are delivered to the button, not to the dialog, so the dialog has to watch
    // them through a filter.
    cancel_->installEventFilter(this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName("ButtonOk");
    close_ = new QPushButton(QStringLiteral("Закрыть"), this);
    close_->setObjectName("ButtonClose");
    connect(ok_, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { ButtonOtmenaClick(); });
    connect(close_, &QPushButton::clicked, this, [this] { close(); });

    // Esc takes the same path as the close button, through `close()`, so `closeEvent` runs and
    // reports `activeChanged(false)`.
    auto* esc = new QAction(this);
    esc->setObjectName("ActionEsc");
    esc->setShortcut(Qt::Key_Escape);
    esc->setShortcutContext(Qt::WindowShortcut);
    connect(esc, &QAction::triggered, this, [this] { close(); });
    addAction(esc);

    state_.taskList = "нет";
    sync();
}

// Copies one way, from `state_` to the widgets, and must follow every change of the state. Sizes
// and positions are set again each time, because they depend on the state too.
void TaskDialogWindow::sync()
{
    syncing_ = true;
    setWindowTitle(QString::fromStdString(state_.caption));
    for (int i = 0; i < kTaskDirections; ++i) {
        directions_[size_t(i)]->setEnabled(state_.directionEnabled[size_t(i)]);
        // An exclusive group ignores the unchecking of its checked button; the mark moves when the
        // new one is checked. Going from 4 to 1 therefore works whatever the loop order.
        directions_[size_t(i)]->setChecked(int(state_.direction) == i);
    }
    for (int i = 0; i < kTrackButtons; ++i) {
        tracks_[size_t(i)]->setText(QString::fromStdString(state_.trackCaption[size_t(i)]));
        tracks_[size_t(i)]->setEnabled(state_.trackEnabled[size_t(i)]);
        tracks_[size_t(i)]->setChecked(state_.track == i);
    }
    panel3_->setVisible(state_.sidePanelShown);
    for (QRadioButton* r : stor_) r->setEnabled(state_.sideEnabled);
    stor_[0]->setChecked(!state_.sideNoyab);
    stor_[1]->setChecked(state_.sideNoyab);
    // The design's client area is 477 wide for an outer width of 485; wider where the caption needs
    // it, the buttons staying centred.
    const int designWidth = state_.width - 8;
    const int clientWidth = std::max(designWidth, platform::widthForCaption(this));
    // With a design width of 477 and a caption needing 517, the three buttons move right by (517 -
    // 477) / 2 = 20.
    const int buttonShift = (clientWidth - designWidth) / 2;
    setFixedSize(clientWidth, kClientHeight);
    bevel1_->setGeometry(13, 203, state_.bevelWidth, 9);
    label1_->setGeometry(state_.label1Left, 219, 120, 14);
    label2_->setGeometry(24, 235, clientWidth - 30, kClientHeight - 40 - 235);
    // The list text separates its lines with "\n\r"; the label gets a plain "\n" instead.
    label2_->setText(QString::fromStdString(state_.taskList).replace(QStringLiteral("\n\r"), QStringLiteral("\n")));
    // 320 - 40 + 8 = 288, so the 25 high buttons end at 313, inside the client area.
    const int top = kClientHeight - 40 + 8;
    cancel_->setGeometry(state_.cancelLeft + buttonShift, top, 75, 25);
    ok_->setGeometry(state_.okLeft + buttonShift, top, 75, 25);
    close_->setGeometry(state_.closeLeft + buttonShift, top, 75, 25);
    syncing_ = false;
}

// The order matters: `sync()` fixes the size before `rect()` is used for centring, and the list is
// rebuilt after `show()` because `refreshTaskList` returns at once for a hidden window.
void TaskDialogWindow::openFor(int station)
{
    openTaskDialog(w_, state_, station);
    sync();
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    refreshTaskList();
}

void TaskDialogWindow::refreshTaskList()
{
    if (!isVisible()) return;
    state_.taskList = taskListText(w_, state_.Tag);
    sync();
}

// `hide()` sends no close event, so `activeChanged(false)` is not called on this path. The
// `vorn::` prefix selects the free function; without it the name would find this method.
void TaskDialogWindow::ButtonOkClick()
{
    hide();
    platform::guardedCall([&] { vorn::ButtonOkClick(w_, state_); });
}

// Acts on the tasks, as the button's hint says; leaving the dialog without touching them is the
// job of `close_`.
void TaskDialogWindow::ButtonOtmenaClick()
{
    hide();
    platform::guardedCall([&] { vorn::ButtonOtmenaClick(w_, state_); });
}

void TaskDialogWindow::closeEvent(QCloseEvent* e)
{
    if (activeChanged) activeChanged(false);
    QDialog::closeEvent(e);
}

// Reports each activation, not just the first; losing activation is not reported, only closing is.
bool TaskDialogWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && activeChanged) activeChanged(true);
    return QDialog::event(e);
}

bool TaskDialogWindow::eventFilter(QObject* watched, QEvent* e)
{
    // The delay is reset only while it is above the default, so further moves over the button
    // change nothing until it is raised again. The event itself is passed on to the base filter.
    if (watched == cancel_ && e->type() == QEvent::MouseMove && platform::hintDelay() > platform::kDefaultHintDelay) {
        platform::setHintDelay(platform::kDefaultHintDelay);
        QToolTip::hideText();
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace vorn
