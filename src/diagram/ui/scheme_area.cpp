/*
 * Builds the scrolling area whose single widget is the scheme image, and places the clock, labels
 * and buttons on it. They are children of that image, so they scroll with it and are deleted with
 * it. The constructor gives the buttons no geometry; placeButtons sets it from the scheme's
 * height, and placeClock positions the clock.
 */
#include "diagram/ui/scheme_area.h"

#include "diagram/clock_digits.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace vorn {

SchemeArea::SchemeArea(QWidget* parent) : QScrollArea(parent)
{
    setObjectName("SchemeArea");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);

    scheme_ = new IndexedView;
    scheme_->setObjectName("Image_mnem");
    QFont font = scheme_->font();
    font.setPointSize(9);
    scheme_->setFont(font);
    // The scroll area takes ownership of the scheme view here.
    setWidget(scheme_);

    clock_ = new IndexedView(scheme_);
    clock_->setObjectName("Image_Clock");
    clock_->resize(kClockWidth, kClockHeight);

    label1_ = new QLabel(scheme_);
    label1_->setObjectName("Label1");
    label1_->hide();
    label2_ = new QLabel(scheme_);
    label2_->setObjectName("Label2");
    label2_->hide();

    // The buttons and their captions; places 4 and 9 stay empty.
    for (const ConsoleButton& b : consoleButtons(0)) {
        // Height 0 serves here because only the captions and places are read.
        auto* k = new QPushButton(QString::fromStdString(b.caption), scheme_);
        k->setObjectName(b.place == 29 ? QStringLiteral("Button_Podsvet") : QStringLiteral("Button%1").arg(b.place));
        k->setFocusPolicy(Qt::NoFocus);
        QFont f = k->font();
        f.setPointSize(b.place >= 17 ? 7 : 8);
        k->setFont(f);
        k->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
        knopki_[size_t(b.place)] = k;
    }
}

void SchemeArea::adoptLabel(QLabel* label)
{
    if (!label) return;
    // Reparenting hides a widget, so it has to be shown again.
    label->setParent(scheme_);
    label->show();
    label->raise();
}

void SchemeArea::setScrollBars(bool horizontal, bool vertical)
{
    // False leaves a bar that appears when the scheme does not fit, unlike the constructor's
    // setting, which hides both.
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void SchemeArea::placeClock(int clockX, QLabel* pauseLabel)
{
    const QRect c = clockRect(clockX);
    clock_->setGeometry(c);
    clock_->raise();
    // Raised after the clock, so the label stays on top where the two overlap.
    if (pauseLabel) {
        pauseLabel->move(pauseLabelLeft(c, pauseLabel->width()), pauseLabelTop(c));
        pauseLabel->raise();
    }
}

void SchemeArea::placeButtons(int schemeHeight)
{
    for (const ConsoleButton& b : consoleButtons(schemeHeight))
        if (QPushButton* k = button(b.place)) {
            k->setGeometry(b.rect);
            k->raise();
        }
}

void SchemeArea::setLabelBackground(QColor c, QLabel* pauseLabel)
{
    for (QLabel* l : {label1_, label2_, pauseLabel}) {
        if (!l) continue;
        QPalette p = l->palette();
        p.setColor(QPalette::Window, c);
        l->setPalette(p);
        l->setAutoFillBackground(true);
        // A style sheet takes precedence over the palette, so both get the same colour.
        l->setStyleSheet(QStringLiteral("color: white; background-color: %1;").arg(c.name()));
    }
}

}  // namespace vorn
