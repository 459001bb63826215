/*
 * Binds a form of check boxes, spin edits and a slider to the fields of world_.settings, so that a
 * change made in a control is stored at once and there is no cancelling. Handlers added on top
 * pass some changes on through the `effects` callbacks, which are skipped while unset. The
 * constructor builds the controls from the settings as they stand; formCreate later loads the real
 * values and pushes them through the same controls, so the callbacks must be assigned before it to
 * take part. Closing the window writes the settings to the file at iniPath_.
 */
#include "console/ui/settings_window.h"

#include "line_model/data_blocks.h"
#include "platform/errors.h"
#include "platform/hint_delay.h"
#include "platform/message_box.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>

#include <tuple>

namespace vorn {
namespace {

const QString kNextStart = QStringLiteral("активация после перезапуска программы");

QHBoxLayout* row(QVBoxLayout* into)
{
    auto* r = new QHBoxLayout;
    into->addLayout(r);
    return r;
}

// The label has no parent yet; it gets one when the layout holding it belongs to a widget.
QLabel* label(const QString& text) { return new QLabel(text); }

}  // namespace

SettingsWindow::SettingsWindow(World& world, std::string iniPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      world_(world), iniPath_(std::move(iniPath))
{
    setObjectName("Form_Nastr");
    setWindowTitle(QStringLiteral("Настройки"));
    // Without tracking, mouseMoveEvent would come only while a button is held down.
    setMouseTracking(true);
    Settings& s = world_.settings;
    auto* top = new QVBoxLayout(this);

    auto* knopki = checkBox("Pokaz_Knopki", "Показывать кнопки управления", &Settings::Pokaz_Knopki);
    // Qt runs slots in the order they were connected, so the handler made in checkBox has already
    // stored the flag when this one runs. The same holds for the extra handlers on the spin edits
    // below.
    connect(knopki, &QCheckBox::toggled, this, [this](bool on) {
        if (effects.showButtons) effects.showButtons(on);
    });
    top->addWidget(knopki);
    auto* hints = checkBox("Podskazki", "Показывать подсказки к кнопкам управления", &Settings::Podskazki);
    connect(hints, &QCheckBox::toggled, this, [this](bool on) {
        if (effects.buttonHints) effects.buttonHints(on);
    });
    top->addWidget(hints);

    auto* r = row(top);
    r->addWidget(checkBox("Sohr_Kajd", "Сохраняться каждые", &Settings::Sohr_Kajd));
    auto* sohrMin = spinEdit("Sohr_Kajd_Min", &Settings::Sohr_Kajd_Min);
    // A changed interval sets the counter back to 0, so time already counted under the old
    // interval does not carry over.
    connect(sohrMin, &QSpinBox::valueChanged, this, [this] { world_.clock.Sek_Posle_Sohr = 0; });
    r->addWidget(sohrMin);
    r->addWidget(label("мин. Всего загрузок"));
    r->addWidget(spinEdit("Vsego_Zagr", &Settings::Vsego_Zagr));
    r->addStretch();

    r = row(top);
    r->addWidget(checkBox("Sohr_GID", "Сохранять ГИД при смене суток. Всего файлов", &Settings::Sohr_GID));
    r->addWidget(spinEdit("Vsego_File", &Settings::Vsego_File));
    r->addStretch();

    auto* menu = checkBox("Ne_skrivat_menu", "Не скрывать главное меню", &Settings::Ne_skrivat_menu);
    menu->setToolTip(QStringLiteral("Только для оконного режима"));
    connect(menu, &QCheckBox::toggled, this, [this](bool on) {
        // The flag is stored in either case; only the immediate effect depends on Timer1.
        if (world_.clock.Timer1 && effects.menuOption) effects.menuOption(on);
    });
    top->addWidget(menu);
    auto* noTitle = checkBox("Bez_Zagol", "Окно схемы без заголовка", &Settings::Bez_Zagol);
    noTitle->setToolTip(kNextStart);
    top->addWidget(noTitle);
    top->addWidget(checkBox("Dokl", "Доклады ДСП о прибытии, отправлении и проследовании", &Settings::Dokl));
    top->addWidget(checkBox("Golos", "ДСП вызывают голосом", &Settings::Golos));
    auto* allPoints = checkBox("Vse_Tochki", "Перегоны со всеми точками", &Settings::Vse_Tochki);
    allPoints->setToolTip(kNextStart);
    top->addWidget(allPoints);

    r = row(top);
    auto* vidLabel = label("Вид мнемосхемы");
    vidLabel->setToolTip(kNextStart);
    r->addWidget(vidLabel);
    vid_ = spinEdit("Vid", &Settings::Vid);
    vid_->setToolTip(kNextStart);
    // viewChanged writes to label18_, which is created just below, so nothing may change the value
    // of vid_ in between.
    connect(vid_, &QSpinBox::valueChanged, this, &SettingsWindow::viewChanged);
    r->addWidget(vid_);
    label18_ = label("");
    label18_->setObjectName("Label18");
    r->addWidget(label18_);
    r->addStretch();

    auto* fon = new QGroupBox(QStringLiteral("Фон"));
    auto* fonRows = new QVBoxLayout(fon);
    // The three colour rows differ only in name, caption and field. resetSettings finds these spin
    // edits again by the names given here.
    for (auto [name, caption, member] : {std::tuple{"Fon_Blue", "Синий", &Settings::Fon_Blue},
                                         std::tuple{"Fon_Green", "Зеленый", &Settings::Fon_Green},
                                         std::tuple{"Fon_Red", "Красный", &Settings::Fon_Red}}) {
        auto* fr = row(fonRows);
        fr->addWidget(label(QString::fromUtf8(caption)));
        auto* spin = spinEdit(name, member);
        spin->findChild<QLineEdit*>()->setReadOnly(true);  // only the arrows change a colour
        connect(spin, &QSpinBox::valueChanged, this, &SettingsWindow::backgroundChanged);
        fr->addWidget(spin);
        fr->addStretch();
    }
    auto* fr = row(fonRows);
    fr->addWidget(label("Яркость фона"));
    yarkost_ = new QSlider(Qt::Horizontal);
    yarkost_->setObjectName("TrackBar_Yarkost");
    const IntRange yr = rangeOf(s, &Settings::Yarkost);
    yarkost_->setRange(yr.min, yr.max);
    yarkost_->setSingleStep(10);
    yarkost_->setPageStep(10);
    yarkost_->setTickInterval(10);
    yarkost_->setTickPosition(QSlider::TicksBelow);
    // Set before the handler is connected: the handler uses label2_, which does not exist yet.
    yarkost_->setValue(s.Yarkost);
    label2_ = label(QString::number(s.Yarkost) + "%");
    label2_->setObjectName("Label2");
    connect(yarkost_, &QSlider::valueChanged, this, [this](int v) {
        // The slider is not made by spinEdit, so it stores its own value, and does so before
        // backgroundChanged makes use of the settings.
        world_.settings.Yarkost = v;
        label2_->setText(QString::number(v) + "%");
        backgroundChanged();
    });
    fr->addWidget(yarkost_);
    fr->addWidget(label2_);
    auto* resetButton = new QPushButton(QStringLiteral("Сброс"));
    resetButton->setObjectName("Button_Sbros");
    resetButton->setToolTip(QStringLiteral("Стандартные настройки фона"));
    connect(resetButton, &QPushButton::clicked, this, &SettingsWindow::resetSettings);
    fr->addWidget(resetButton);
    top->addWidget(fon);

    auto* scenario = new QGroupBox;
    auto* sc = new QVBoxLayout(scenario);
    sc->addWidget(checkBox("Avtom_Formir", "Автоматическое формирование неграфиковых поездов", &Settings::Avtom_Formir));
    r = row(sc);
    r->addWidget(label("Макс. опоздание:        пасс.-"));
    r->addWidget(spinEdit("Max_Opozd_Pass", &Settings::Max_Opozd_Pass));
    r->addWidget(label("ч."));
    r->addWidget(label("груз.-"));
    r->addWidget(spinEdit("Max_Opozd_Gruz", &Settings::Max_Opozd_Gruz));
    r->addWidget(label("ч."));
    r->addStretch();
    r = row(sc);
    auto* srLabel = label("Ср. кол-во опозданий: пасс -");
    srLabel->setToolTip(QStringLiteral("для каждого подхода"));
    r->addWidget(srLabel);
    r->addWidget(spinEdit("Sr_Opozd_Pass", &Settings::Sr_Opozd_Pass));
    r->addWidget(label("груз.-"));
    r->addWidget(spinEdit("Sr_Opozd_Gruz", &Settings::Sr_Opozd_Gruz));
    r->addWidget(label("раз(а) в сутки"));
    r->addStretch();
    r = row(sc);
    r->addWidget(label("на Нижневартовск"));
    r->addWidget(spinEdit("Avt_Form_Nij", &Settings::Avt_Form_Nij));
    r->addWidget(label("на север"));
    r->addWidget(spinEdit("Avt_Form_Sever", &Settings::Avt_Form_Sever));
    r->addWidget(label("пар(ы) в сутки"));
    r->addStretch();
    top->addWidget(scenario);

    // `Label3MouseMove`: the hinted controls, the spin edits and "Сброс" bring a raised hint delay back.
    // A spin edit's moves land on its inner line edit, so the filter watches the parts as well.
    for (QWidget* wdg : findChildren<QWidget*>())
        if (!wdg->toolTip().isEmpty() || qobject_cast<QSpinBox*>(wdg) || wdg == resetButton || wdg == allPoints) {
            // findChildren sees only controls that already have this window above them, so the
            // loop has to stay after the last group is added to the layout. A hinted control
            // created later would not be watched.
            QList<QWidget*> parts = wdg->findChildren<QWidget*>();
            parts.append(wdg);
            for (QWidget* part : parts) {
                part->setMouseTracking(true);
                part->installEventFilter(this);
            }
        }

    auto* esc = new QAction(this);
    esc->setObjectName("Action1");
    esc->setShortcut(Qt::Key_Escape);
    // Esc works whichever control of this window has the focus. It goes through close(), so the
    // settings are written as with the close button.
    esc->setShortcutContext(Qt::WindowShortcut);
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);

    // The window keeps to the size its layout asks for: the user cannot resize it, and it follows
    // when a label such as label18_ changes its text.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Makes a check box tied to one flag through a pointer to member. The object name is also a key:
// formCreate looks the box up as "CheckBox_" plus the setting's name, so the two must match. The
// state is set before the connection, so building the box triggers nothing.
QCheckBox* SettingsWindow::checkBox(const char* name, const QString& caption, bool Settings::*flag)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QStringLiteral("CheckBox_") + name);
    box->setChecked(world_.settings.*flag);
    connect(box, &QCheckBox::toggled, this, [this, flag](bool on) { world_.settings.*flag = on; });
    return box;
}

QSpinBox* SettingsWindow::spinEdit(const char* name, int Settings::*number)
{
    auto* spin = new QSpinBox;
    spin->setObjectName(QStringLiteral("SpinEdit_") + name);
    const IntRange r = rangeOf(world_.settings, number);
    // The range must come before the value: a new QSpinBox allows 0 to 99, and a colour of 128
    // would be cut to 99.
    spin->setRange(r.min, r.max);
    spin->setValue(world_.settings.*number);
    connect(spin, &QSpinBox::valueChanged, this, [this, number](int v) { world_.settings.*number = v; });
    return spin;
}

void SettingsWindow::formCreate(std::span<const uint8_t, kSnapshotHeaderSize> header)
{
    // Without the Graph_Vid block the number of views counts as 1.
    const int S = world_.data.ind(Block::Graph_Vid) != 0 ? graphVidCount(world_.data) : 1;
    // The settings are read into a copy and then put into the controls one by one, so each control
    // that changes runs its handler as if the trainee had changed it.
    Settings read = world_.settings;
    initSettings(read, S, header, iniPath_);
    world_.settings.viewCount = read.viewCount;
    // The upper limit set in the constructor came from the earlier viewCount. It is renewed before
    // Vid is put in, or a higher view number would be cut to the old limit. With a viewCount of 0
    // the limit is still 1.
    vid_->setMaximum(std::max(1, read.viewCount));

    // Puts one setting into its control; the caller gives either `flag` or `number` and null for
    // the other. A control that cannot be found is passed over, but the setting is still stored.
    auto put = [&](const char* prefix, const char* name, bool Settings::*flag, int Settings::*number) {
        if (flag) {
            if (auto* b = findChild<QCheckBox*>(QString(prefix) + name)) b->setChecked(read.*flag);
        } else if (number == &Settings::Yarkost) {
            // Yarkost sits in the slider, so a search for a spin edit would not find it.
            yarkost_->setValue(read.Yarkost);
        } else if (auto* sp = findChild<QSpinBox*>(QString(prefix) + name)) {
            sp->setValue(read.*number);
        }
        // Stored again after the control: a control without a change runs no handler, and a spin
        // edit may have cut the value to its range. The setting ends up as read in each case.
        if (flag) world_.settings.*flag = read.*flag;
        else world_.settings.*number = read.*number;
    };
    put("CheckBox_", "Avtom_Formir", &Settings::Avtom_Formir, nullptr);
    put("SpinEdit_", "Max_Opozd_Pass", nullptr, &Settings::Max_Opozd_Pass);
    put("SpinEdit_", "Max_Opozd_Gruz", nullptr, &Settings::Max_Opozd_Gruz);
    put("SpinEdit_", "Sr_Opozd_Pass", nullptr, &Settings::Sr_Opozd_Pass);
    put("SpinEdit_", "Sr_Opozd_Gruz", nullptr, &Settings::Sr_Opozd_Gruz);
    put("SpinEdit_", "Avt_Form_Nij", nullptr, &Settings::Avt_Form_Nij);
    put("SpinEdit_", "Avt_Form_Sever", nullptr, &Settings::Avt_Form_Sever);
    for (const SettingKey& k : settingKeys()) put(k.flag ? "CheckBox_" : "SpinEdit_", k.key, k.flag, k.number);

    // If vid_ already showed the value read, it sent no signal, so the size label is filled here.
    viewChanged();
    // Comes last, so that the scheme is laid out with the whole set of settings in place.
    if (effects.layOutScheme) effects.layOutScheme();
}

void SettingsWindow::viewChanged()
{
    // The size of the chosen view; a test world without the block shows none.
    if (world_.data.ind(Block::Graph_Vid) == 0) {
        label18_->clear();
        return;
    }
    try {
        const ViewSize v = graphVidSize(world_.data, vid_->value());
        label18_->setText(QString::number(v.width) + " x " + QString::number(v.height));
    } catch (const DataError& e) {
        // A view the block does not hold: no size, and the data error reported like any other.
        label18_->clear();
        // The error state is set before the box opens, not after the user has dismissed it.
        pauseForError(world_);
        platform::showErrorBox(e.what(), e.caption());
    }
}

void SettingsWindow::backgroundChanged()
{
    // While formCreate fills the still hidden window, no colour change is applied singly; its
    // closing layOutScheme call follows instead.
    if (isVisible() && effects.applyBackground) effects.applyBackground();
}

// Resets only the brightness and the three background colours. Each control whose value really
// changes stores it and applies the background, so one click can apply it up to four times; a
// control already at its standard value does nothing.
void SettingsWindow::resetSettings()
{
    yarkost_->setValue(100);
    findChild<QSpinBox*>("SpinEdit_Fon_Blue")->setValue(80);
    findChild<QSpinBox*>("SpinEdit_Fon_Green")->setValue(128);
    findChild<QSpinBox*>("SpinEdit_Fon_Red")->setValue(80);
}

void SettingsWindow::showEvent(QShowEvent* e)
{
    // Centred at the first showing only; afterwards the window stays where the user left it. The
    // size is settled first, because the position is worked out from it.
    if (!centred_) {
        centred_ = true;
        adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect g = screen->availableGeometry();
            move(g.center() - rect().center());
        }
    }
    if (effects.mainActionsEnabled) effects.mainActionsEnabled(false);
    QWidget::showEvent(e);
}

void SettingsWindow::hideEvent(QHideEvent* e)
{
    // The counterpart of showEvent. Closing gets here too, since an accepted close hides the
    // window.
    if (effects.mainActionsEnabled) effects.mainActionsEnabled(true);
    QWidget::hideEvent(e);
}

void SettingsWindow::closeEvent(QCloseEvent* e)
{
    // The changes are in force already; this only keeps them for the next start. Hiding the window
    // without closing it writes nothing.
    writeSettingsFile(world_.settings, iniPath_);
    e->accept();
}

void SettingsWindow::mouseMoveEvent(QMouseEvent* e)
{
    // `FormMouseMove`: hides a main menu shown by pointing at the top of the scheme. Only a move over
    // the window itself counts, not one a control passed on.
    if (!childAt(e->position().toPoint()) && effects.hideMenu) effects.hideMenu();
    QWidget::mouseMoveEvent(e);
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only a raised delay is put back, so ordinary moves leave a visible hint alone. The event is
    // not consumed and still reaches the control.
    if (event->type() == QEvent::MouseMove && platform::hintDelay() > platform::kDefaultHintDelay) {
        platform::setHintDelay(platform::kDefaultHintDelay);
        QToolTip::hideText();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vorn
