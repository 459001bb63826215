/*
 * Asks for a destination station and hands back its code through `tag_`. `ask` clears the tag and
 * runs the dialog modally; `Button1Click` copies the code stored on the checked radio button into
 * the tag and accepts. Closing the dialog in another way leaves the tag at 0.
 */
#include "console/ui/destination_dialog.h"

#include "platform/qt/faces.h"
#include "platform/qt/modal.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

namespace vorn {

TForm_Stanz_Nazn::TForm_Stanz_Nazn(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("Form_Stanz_Nazn");
    setWindowTitle(QStringLiteral("Станция назначения"));
    // The design's 170 px, or more where the caption needs it.
    setFixedSize(std::max(170, platform::widthForCaption(this)), 244);
    struct ChoiceButton {
        const char* caption;
        int tag;
        bool enabled;
    };
    // The row gives a button its place and object name, the tag its station code: row 4 becomes
    // `RadioButton5` at y = 16 + 24 * 4 = 112 with code 14. Disabled rows stay visible but cannot
    // be chosen by the user.
    static constexpr ChoiceButton kKnopki[8] = {
        {"Нижневартовск-I", 1, true}, {"Мегион", 3, false},  {"Лангепас", 5, false},   {"Ульт-Ягун", 7, false},
        {"Ноябрьск", 14, true},       {"Пурпе", 15, true},   {"Коротчаево", 17, true}, {"Новый Уренгой", 18, true},
    };
    for (int i = 0; i < 8; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kKnopki[i].caption), this);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        r->setProperty("Tag", kKnopki[i].tag);
        r->setEnabled(kKnopki[i].enabled);
        r->setGeometry(24, 16 + 24 * i, 140, 17);
        radio_[size_t(i)] = r;
    }
    // Radio buttons of one parent exclude each other, so with one checked from the start OK has a
    // code to take.
    radio_[0]->setChecked(true);
    button1_ = new QPushButton(QStringLiteral("ОК"), this);
    button1_->setObjectName("Button1");
    button1_->setGeometry((width() - 75) / 2, 208, 75, 25);  // centred, 48 in the design
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm_Stanz_Nazn::Button1Click()
{
    for (QRadioButton* r : radio_)
        if (r->isChecked()) tag_ = r->property("Tag").toInt();
    accept();
}

int TForm_Stanz_Nazn::ask()
{
    // Without this reset, closing the dialog without OK would return the code of the previous
    // call.
    tag_ = 0;
    // Asked from inside a model step too: the simulation keeps its pace while the dialog is open.
    platform::execModal(*this);
    return tag_;
}

void TForm_Stanz_Nazn::showEvent(QShowEvent* e)
{
    // Done at each showing, since the dialog object can be shown repeatedly.
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

}  // namespace vorn
