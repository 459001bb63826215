#pragma once
// The scheme image `Image_mnem` in the main window's scrolling client area, with what stands on it:
// the clock image `Image_Clock`, the labels and the 32 console buttons of `Knopki`.
#include "diagram/layout.h"
#include "diagram/ui/indexed_view.h"

#include <QScrollArea>

#include <array>

class QLabel;
class QPushButton;

namespace vorn {

class SchemeArea : public QScrollArea {
    Q_OBJECT
public:
    explicit SchemeArea(QWidget* parent = nullptr);

    IndexedView* scheme() const { return scheme_; }
    IndexedView* clock() const { return clock_; }
    QLabel* label1() const { return label1_; }
    QLabel* label2() const { return label2_; }
    // `Knopki`: places 1..34, nullptr at 4 and 9 (and 0).
    QPushButton* button(int place) const { return place > 0 && place < 35 ? knopki_[size_t(place)] : nullptr; }
    template <typename F>
    void forEachButton(F&& f) const
    {
        for (int i = 1; i <= 34; ++i)
            if (knopki_[size_t(i)]) f(i, knopki_[size_t(i)]);
    }

    // Puts a label of another window part (`Label_pause`) onto the scheme.
    void adoptLabel(QLabel* label);
    // The scroll bars of the placement.
    void setScrollBars(bool horizontal, bool vertical);
    // The clock and the pause label under it.
    void placeClock(int clockX, QLabel* pauseLabel);
    // Every console button to its place for the scheme's height.
    void placeButtons(int schemeHeight);
    // The background colour of the labels (`Primen_Fon_Yarkost`).
    void setLabelBackground(QColor c, QLabel* pauseLabel);

private:
    IndexedView* scheme_;
    IndexedView* clock_;
    QLabel* label1_;
    QLabel* label2_;
    std::array<QPushButton*, 35> knopki_{};
};

}  // namespace vorn
