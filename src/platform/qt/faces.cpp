/*
 * Names the fonts and measures the room a text needs, so that controls and windows can grow to fit
 * the face actually in use. widthForText measures, widenToText applies that to one control, and
 * keepRowWhole does so along a row; widths grow and never shrink. The measures follow the
 * control's current font and text, so both must be set first.
 */
#include "platform/qt/faces.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace vorn::platform {

QFont dialogFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}

QFont reportFont()
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSize(11);
    return f;
}

void installFaceSubstitutes()
{
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Small Fonts"), sans);
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

int widthForText(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // A wrapping label can break its text over more lines, so no single width is needed; 0
        // makes widenToText leave it as it is.
        if (label->wordWrap() || label->text().isEmpty()) return 0;
        return label->sizeHint().width();
    }
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    if (!button || button->text().isEmpty()) return 0;
    if (qobject_cast<const QPushButton*>(button)) {
        // The style's own least width of a push button is no part of what the text needs.
        const QStyle* s = button->style();
        const int margins = 2 * (s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                                 s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        return button->fontMetrics().horizontalAdvance(button->text()) + margins;
    }
    return button->sizeHint().width();
}

int widenToText(QWidget* control)
{
    const int need = widthForText(control);
    if (control->width() < need) control->resize(need, control->height());
    return control->x() + control->width();
}

int widthForCaption(const QWidget* window)
{
    const Qt::WindowFlags f = window->windowFlags();
    if (window->windowTitle().isEmpty() || (f & Qt::FramelessWindowHint)) return 0;
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // Without CustomizeWindowHint both the minimize and maximize boxes are counted. A title 100
    // wide with a font height of 16 then needs 100 + 4 * 26 + 16 = 220.
    const bool chosen = f & Qt::CustomizeWindowHint;
    int boxes = 2;  // the icon and the close box
    if (!chosen || (f & Qt::WindowMinimizeButtonHint)) ++boxes;
    if (!chosen || (f & Qt::WindowMaximizeButtonHint)) ++boxes;
    constexpr int kBarPadding = 10, kEnds = 16;
    return fm.horizontalAdvance(window->windowTitle()) + boxes * (fm.height() + kBarPadding) + kEnds;
}

int keepRowWhole(const std::vector<QWidget*>& row)
{
    std::vector<int> gaps;
    // Taken before anything moves, because widening a control eats into the gap after it.
    // Neighbours that overlap give a negative gap, which is kept.
    for (size_t i = 1; i < row.size(); ++i) gaps.push_back(row[i]->x() - (row[i - 1]->x() + row[i - 1]->width()));
    int right = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        // Controls at 0 (width 50) and 60 (width 40) have a gap of 10; if the first grows to 70,
        // the second moves to 80 and the row ends at 120 or further.
        if (i > 0 && row[i]->x() < right + gaps[i - 1]) row[i]->move(right + gaps[i - 1], row[i]->y());
        right = widenToText(row[i]);
    }
    return right;
}

}  // namespace vorn::platform
