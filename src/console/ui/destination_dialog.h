#pragma once
// `TForm_Stanz_Nazn` "Станция назначения": the destination of a train formed at Сургут. Created once
// and kept, so it shows the last choice again; the dialog's tag carries the chosen station code, 0
// when it was closed without a choice.
#include <QDialog>

#include <array>

class QPushButton;
class QRadioButton;

namespace vorn {

class TForm_Stanz_Nazn : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Stanz_Nazn(QWidget* parent = nullptr);

    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Shown modally with the tag at 0; the chosen code, or 0 when closed with the close box.
    int ask();

    // `Button1Click`: the checked button's code becomes the tag, and the dialog closes.
    void Button1Click();

    QRadioButton* radioButton(int i) const { return radio_[size_t(i - 1)]; }  // 1..8
    QPushButton* button1() const { return button1_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::array<QRadioButton*, 8> radio_{};
    QPushButton* button1_ = nullptr;
    int tag_ = 0;
};

}  // namespace vorn
