/*
 * Builds a fixed-size tool window of number boxes, check boxes and buttons, and turns its input
 * into calls on the shared World. The edit handlers read a box, pass the number to the constructor
 * functions and write the result into labels or other boxes. State lives in three places: the
 * model, the tool's own state_ and the check-box flags in boxes_. Code that writes into a box
 * blocks its signals first, so a programmatic change does not run the handler as if the user had
 * typed. Work that belongs to the main window goes through hooks_, whose entries may be empty and
 * are tested before use.
 */
#include "constructor/ui/constructor_window.h"

#include "diagram/palette.h"
#include "simulation/world.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vorn {
namespace {

// The bytes are taken as UTF-8, so Cyrillic text from the model survives the conversion.
QString qs(const std::string& s) { return QString::fromStdString(s); }

// How each kind of number label is written: size in points, bold, palette index, lift above the lamp
// (the lift is in the label's place already).
struct LabelLook {
    int points;
    bool bold;
    uint8_t index;
};
LabelLook labelLook(LabelKind k)
{
    switch (k) {
    case LabelKind::Lamps: return {5, false, kPalYellow};
    case LabelKind::Sections: return {7, false, kPalYellow};
    case LabelKind::Switches: return {9, true, kPalYellow};
    case LabelKind::Blinking: return {7, false, kPalAqua};
    }
    // Reached only by a value outside the four kinds; it then looks like a section label.
    return {7, false, kPalYellow};
}

}  // namespace

// Keeps a reference to the world, which must outlive the window because even the destructor writes
// to it. The widgets come first, then the ranges and first values, and the change handlers last:
// setRanges uses all five number boxes, and a handler connected earlier could see a half-built
// window.
TForm_Kons::TForm_Kons(World& w, std::string dir, ConstructorHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      w_(w), dir_(std::move(dir)), hooks_(std::move(hooks))
{
    setObjectName("Form_Kons");
    setWindowTitle(QStringLiteral("Конструктор"));

    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);

    auto* label1 = new QLabel(QStringLiteral("Изменить координату Х станции"), this);
    label1->setObjectName("Label1");
    Edit5_ = numberEdit("Edit5", QStringLiteral("номер станции"));
    Edit4_ = numberEdit("Edit4", QStringLiteral("координата Х"));
    grid->addWidget(label1, 0, 0);
    grid->addWidget(Edit5_, 0, 1);
    grid->addWidget(Edit4_, 0, 2);

    auto* label5 = new QLabel(QStringLiteral("Лампа:"), this);
    label5->setObjectName("Label5");
    Edit2_ = numberEdit("Edit2");
    Label2_ = new QLabel(QStringLiteral("0000h"), this);
    Label2_->setObjectName("Label2");
    grid->addWidget(label5, 1, 0, Qt::AlignRight);
    grid->addWidget(Edit2_, 1, 1);
    grid->addWidget(Label2_, 1, 2);

    auto* label4 = new QLabel(QStringLiteral("Секция:"), this);
    label4->setObjectName("Label4");
    Edit3_ = numberEdit("Edit3");
    Label3_ = new QLabel(QStringLiteral("0000h"), this);
    Label3_->setObjectName("Label3");
    grid->addWidget(label4, 2, 0, Qt::AlignRight);
    grid->addWidget(Edit3_, 2, 1);
    grid->addWidget(Label3_, 2, 2);

    CheckBox1_ = testBox("CheckBox1", QStringLiteral("Включить все лампы"), TestBox::AllLamps);
    CheckBox2_ = testBox("CheckBox2", QStringLiteral("Включить все секции"), TestBox::AllSections);
    CheckBox3_ = testBox("CheckBox3", QStringLiteral("Перевести все стрелки набок"), TestBox::AllSwitches);
    CheckBox4_ = testBox("CheckBox4", QStringLiteral("Включить все мигающие лампы"), TestBox::AllBlinking);
    for (QCheckBox* c : {CheckBox1_, CheckBox2_, CheckBox3_, CheckBox4_}) top->addWidget(c);

    auto* buttons = new QGridLayout;
    top->addLayout(buttons);
    auto* b1 = button("Button1", QStringLiteral("Перерисовать"),
                      QStringLiteral("Перерисовать всю схему с чтением данных из data.dat и проверить координаты всех ламп фрагментов"));
    connect(b1, &QPushButton::clicked, this, [this] { Button1Click(); });
    buttons->addWidget(b1, 0, 0, 1, 2);
    struct LabelButton { const char* name; const char* caption; const char* hint; LabelKind kind; };
    const LabelButton labelButtons[] = {
        {"Button2", "Подписать лампы", "Подписать все видимые лампы", LabelKind::Lamps},
        {"Button3", "Подписать секции", "Подписать все видимые секции", LabelKind::Sections},
        {"Button4", "Подписать стрелки", "Подписать все видимые стрелки", LabelKind::Switches},
        {"Button5", "Мигающие лампы", "Подписать все мигающие лампы", LabelKind::Blinking},
    };
    int i = 0;
    for (const LabelButton& lb : labelButtons) {
        auto* b = button(lb.name, QString::fromUtf8(lb.caption), QString::fromUtf8(lb.hint));
        // The kind is copied into the lambda because the table is a local array that is gone when
        // the constructor returns.
        connect(b, &QPushButton::clicked, this, [this, k = lb.kind] { drawLabels(k); });
        // Row 0 belongs to the wide redraw button, so i = 0, 1, 2, 3 lands at (1,0), (1,1), (2,0),
        // (2,1).
        buttons->addWidget(b, 1 + i / 2, i % 2);
        ++i;
    }

    RadioButton1_ = new QRadioButton(QStringLiteral("Данные о лампaх фрагментов для [Data_Graph_Lamp]: X, Y и шир"), this);
    RadioButton1_->setObjectName("RadioButton1");
    // One mode is chosen from the start; the radio buttons share a parent, so Qt keeps them
    // mutually exclusive.
    RadioButton1_->setChecked(true);
    RadioButton2_ = new QRadioButton(QStringLiteral("Номер лампы"), this);
    RadioButton2_->setObjectName("RadioButton2");
    RadioButton3_ = new QRadioButton(QStringLiteral("Номер секции"), this);
    RadioButton3_->setObjectName("RadioButton3");
    for (QRadioButton* r : {RadioButton1_, RadioButton2_, RadioButton3_}) top->addWidget(r);

    Edit1_ = new QLineEdit(this);
    Edit1_->setObjectName("Edit1");
    Edit1_->setToolTip(QStringLiteral("Двойной клик - очистить"));
    // Double clicks on the line are caught in eventFilter, which avoids a QLineEdit subclass.
    Edit1_->installEventFilter(this);
    top->addWidget(Edit1_);

    auto* stepper = new QHBoxLayout;
    top->addLayout(stepper);
    auto* label6 = new QLabel(QStringLiteral("Следующая секция:"), this);
    label6->setObjectName("Label6");
    Edit6_ = numberEdit("Edit6");
    Label7_ = new QLabel(QStringLiteral("0000h"), this);
    Label7_->setObjectName("Label7");
    stepper->addWidget(label6);
    stepper->addWidget(Edit6_);
    stepper->addWidget(Label7_);
    auto* b6 = button("Button6", QStringLiteral("Расстояние"), QStringLiteral("от секции выше в нечетном направлении"));
    connect(b6, &QPushButton::clicked, this, [this] { Button6Click(); });
    Label8_ = new QLabel(this);
    Label8_->setObjectName("Label8");
    // The label starts empty, but the window size is frozen below, so room for a long result has
    // to be reserved now.
    Label8_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Не найдена за 00000 шагов")));
    stepper->addWidget(b6);
    stepper->addWidget(Label8_);
    stepper->addStretch();

    // Esc and K close the window.
    for (auto [name, key] : {std::pair{"ActionEsc", Qt::Key_Escape}, std::pair{"ActionK", Qt::Key_K}}) {
        auto* a = new QAction(this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // Hiding keeps the object and its state for the next showing; hideEvent does the rest of
        // the closing.
        connect(a, &QAction::triggered, this, [this] { hide(); });
        addAction(a);
    }

    // `FormCreate`: the ranges; the edits receive their first values without acting.
    setRanges();
    // Must follow setRanges: a spin box clamps to its current range, which is 0 to 99 by default,
    // so a larger section number would be cut.
    setEditQuietly(Edit3_, state_.Kons_Sekz);
    connect(Edit2_, &QSpinBox::textChanged, this, [this] { Edit2Change(); });
    connect(Edit3_, &QSpinBox::textChanged, this, [this] { Edit3Change(); });
    connect(Edit4_, &QSpinBox::textChanged, this, [this] { Edit4Change(); });
    connect(Edit5_, &QSpinBox::textChanged, this, [this] { Edit5Change(); });
    connect(Edit6_, &QSpinBox::textChanged, this, [this] { Edit6Change(); });

    adjustSize();
    setFixedSize(sizeHint());
    // Subtracting half the window from the screen's centre gives its top-left corner: with a
    // screen centre of (959, 539) and a 400 x 300 window, (959 - 199, 539 - 149) = (760, 390).
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

// Clears the flag for a window destroyed while still visible. By the time the QWidget base is torn
// down, this class's hideEvent can no longer be called.
TForm_Kons::~TForm_Kons()
{
    w_.model.constructorOpen = false;
}

QSpinBox* TForm_Kons::numberEdit(const char* name, const QString& hint)
{
    auto* e = new QSpinBox(this);
    e->setObjectName(name);
    e->setToolTip(hint);
    // Changes are reported while typing, so entering 25 runs the handler for 2 first.
    e->setKeyboardTracking(true);
    return e;
}

QCheckBox* TForm_Kons::testBox(const char* name, const QString& caption, TestBox which)
{
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    // Uses clicked, which setChecked does not emit, so only the user's action reaches setTestBox.
    // The boxes are then redrawn from boxes_, since one choice may alter the flags of the others.
    connect(c, &QCheckBox::clicked, this, [this, which](bool on) {
        setTestBox(w_, boxes_, which, on);
        syncTestBoxes();
    });
    return c;
}

QPushButton* TForm_Kons::button(const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// Makes the check boxes follow boxes_, which is the authority on what is on; the widgets only show
// it.
void TForm_Kons::syncTestBoxes()
{
    const std::pair<QCheckBox*, bool> all[] = {{CheckBox1_, boxes_.allLamps}, {CheckBox2_, boxes_.allSections},
                                               {CheckBox3_, boxes_.allSwitches}, {CheckBox4_, boxes_.allBlinking}};
    for (auto [c, on] : all) {
        const QSignalBlocker quiet(c);
        c->setChecked(on);
    }
}

void TForm_Kons::setRanges()
{
    const EditRanges r = editRanges(w_);
    // setRange pulls a value outside the new limits back inside and would report that as a change.
    // With a value of 500 and a new maximum of 300 the box silently becomes 300, and no station is
    // moved or lamp selected.
    const QSignalBlocker q2(Edit2_), q3(Edit3_), q4(Edit4_), q5(Edit5_), q6(Edit6_);
    Edit2_->setRange(0, r.lampMax);
    // Keeps the lower limit from passing the upper one: a minimum of 1 with a maximum of 0 gives
    // 0..0, where Qt would otherwise settle on 1, above the maximum.
    Edit3_->setRange(std::min(r.sekzMin, r.sekzMax), r.sekzMax);
    Edit6_->setRange(0, r.sekzMax);
    Edit4_->setRange(0, r.xMax);
    Edit5_->setRange(0, r.stanzMax);
}

// Works from the text on display rather than the spin box's value, and hands over the box's own
// limits, so a range change in setRanges applies here too.
int TForm_Kons::editValue(QSpinBox* e) const
{
    return numberInRange(e->text().toStdString(), e->minimum(), e->maximum());
}

void TForm_Kons::setEditQuietly(QSpinBox* e, int value)
{
    const QSignalBlocker quiet(e);
    e->setValue(value);
}

void TForm_Kons::Edit2Change()
{
    // Edits have no effect until the window has been activated once, which is when changeEvent
    // sets this flag.
    if (!state_.Kons_Aktiven) return;
    const int n = editValue(Edit2_);
    Label2_->setText(qs(hexLabel(n)));
    selectLamp(w_, state_, n);
}

void TForm_Kons::Edit3Change()
{
    if (!state_.Kons_Aktiven) return;
    const int n = editValue(Edit3_);
    Label3_->setText(qs(hexLabel(n)));
    selectSection(w_, state_, n);
}

void TForm_Kons::Edit5Change()
{
    if (!state_.Kons_Aktiven || !isVisible()) return;
    const int x = stationX(w_, editValue(Edit5_));
    // Shown quietly, because an ordinary change of Edit4 would run Edit4Change and write the
    // station's x back with a new layout. A negative result leaves the old number standing.
    if (x >= 0) setEditQuietly(Edit4_, x);
}

void TForm_Kons::Edit4Change()
{
    if (!state_.Kons_Aktiven) return;
    // The order of the condition matters: the coordinate is stored first, and the scheme is laid
    // out again only when that call reports success and a hook is present.
    if (setStationX(w_, editValue(Edit5_), editValue(Edit4_)) && hooks_.layOutScheme) hooks_.layOutScheme();
}

// The step may end on another section than the one entered: if the box reads 12 and the result is
// 15, it is set to 15.
void TForm_Kons::Edit6Change()
{
    if (!state_.Kons_Aktiven) return;
    const StepperResult r = stepSection(w_, state_, editValue(Edit6_));
    if (r.value != editValue(Edit6_)) {
        // Kons_Shag is 0 only while the box is being rewritten, and the blocked signals keep this
        // handler from being entered again for the same step.
        state_.Kons_Shag = 0;
        setEditQuietly(Edit6_, r.value);
        state_.Kons_Shag = 1;
    }
    Label7_->setText(qs(r.Label7));
}

// Measuring is the fallback when neither number mode is checked. The line's present text is handed
// to Mouse_Click and replaced by what that call leaves in it, so earlier content can be carried
// on.
void TForm_Kons::mouseClick(int x, int y)
{
    const ClickMode mode = RadioButton2_->isChecked()   ? ClickMode::LampNumber
                           : RadioButton3_->isChecked() ? ClickMode::SectionNumber
                                                        : ClickMode::Measure;
    std::string text = Edit1_->text().toStdString();
    Mouse_Click(w_, mode, x, y, text);
    Edit1_->setText(qs(text));
}

void TForm_Kons::Button1Click()
{
    // Saving stays off after the rebuild: the rebuilt model has no trains and the run's clock is gone,
    // so a snapshot written from it would overwrite the trainee's "Save.sav" with an empty line.
    if (!rebuildFromDataFile(w_, dir_)) return;
    // Reached only after a successful rebuild. The layout comes before the lamps are switched off
    // and checked, because it fills the coordinate table; the ranges are taken again since the new
    // model may have other limits.
    if (hooks_.readSettings) hooks_.readSettings();
    if (hooks_.layOutScheme) hooks_.layOutScheme();
    switchOffPlacedLamps(w_);
    setRanges();
    const CoordinateCheck c = ProvKoord(w_);
    // A negative number means no lamp was found wrong; 0 already counts as a finding.
    if (c.badLamp >= 0) {
        setWindowTitle(qs(c.caption));
        Edit1_->setText(qs(c.Edit1));
    }
}

// Writes the numbers into the scheme bitmap itself, not onto an overlay, so they stay until the
// scheme is drawn again.
void TForm_Kons::drawLabels(LabelKind kind)
{
    const std::vector<SchemeLabel> labels = schemeLabels(w_, kind);
    platform::IndexedImage& scheme = w_.diagram.scheme;
    if (labels.empty() || scheme.width() == 0 || scheme.height() == 0) return;
    const LabelLook look = labelLook(kind);
    // The texts are drawn with a clear brush on a transparent picture; their pixels then take the
    // label colour's palette entry on the scheme.
    QImage text(scheme.width(), scheme.height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; without the fill, leftover alpha would be copied as
    // text.
    text.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&text);
        QFont f(QStringLiteral("Small Fonts"));
        f.setPointSize(look.points);
        f.setBold(look.bold);
        // Without smoothing a pixel is either text or not, which suits a palette image that has no
        // blended shades.
        f.setStyleStrategy(QFont::NoAntialias);
        p.setFont(f);
        // The pen's colour is irrelevant; only alpha is examined below.
        p.setPen(Qt::white);
        // A text that outgrows its 200 x 50 box is cut off there.
        for (const SchemeLabel& l : labels)
            p.drawText(QRect(l.x, l.y, 200, 50), Qt::AlignLeft | Qt::AlignTop, qs(l.text));
    }
    // The picture has the scheme's size, so these loops stay inside the scheme even for labels
    // near its edge.
    for (int y = 0; y < text.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(text.constScanLine(y));
        for (int x = 0; x < text.width(); ++x)
            if (qAlpha(row[x]) >= 128) scheme.setPixel(x, y, look.index);
    }
    w_.diagram.touchWholeScheme();
}

void TForm_Kons::Button6Click()
{
    const int to = editValue(Edit6_);
    const QString sep = QLocale::system().decimalPoint();
    // distanceText takes a single char. A comma (code 44) passes through, while a longer or
    // non-ASCII separator, such as the Arabic one, becomes a dot.
    const char point = sep.size() == 1 && sep[0].unicode() < 128 ? char(sep[0].unicode()) : '.';
    Label8_->setText(qs(distanceText(w_, editValue(Edit3_), to, point)));
}

void TForm_Kons::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    w_.model.constructorOpen = true;
}

// Gives the main window its actions back without relying on an activation change. The hook can
// therefore receive true twice in a row and must tolerate it.
void TForm_Kons::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    w_.model.constructorOpen = false;
    if (hooks_.mainActionsEnabled) hooks_.mainActionsEnabled(true);
}

void TForm_Kons::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Activation changes arrive both on gaining and on losing focus, so the window's present state
    // decides which case this is.
    if (e->type() != QEvent::ActivationChange) return;
    // `FormActivate`: the main window's actions are off while this window is active.
    if (isActiveWindow()) {
        if (hooks_.mainActionsEnabled) hooks_.mainActionsEnabled(false);
        // Stays 1 when the window loses activation; the branch below only returns the main
        // window's actions.
        state_.Kons_Aktiven = 1;
    } else if (hooks_.mainActionsEnabled) {
        hooks_.mainActionsEnabled(true);
    }
}

bool TForm_Kons::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Edit1_ && e->type() == QEvent::MouseButtonDblClick) {
        Edit1_->clear();
        // Returning true consumes the event, so the line edit does not also select a word.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace vorn
