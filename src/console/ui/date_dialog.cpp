#include "console/ui/date_dialog.h"

#include "console/start_date.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace vorn {

DateDialog::DateDialog(World& world, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      world_(world)
{
    setObjectName("Form_Date");
    setWindowTitle(QStringLiteral("Текущая дата"));
    auto* row = new QHBoxLayout(this);
    Edit_Den_ = new QLineEdit(QStringLiteral("1"));
    Edit_Den_->setObjectName("Edit_Den");
    Edit_Den_->setMaximumWidth(48);
    ComboBox_Mes_ = new QComboBox;
    ComboBox_Mes_->setObjectName("ComboBox_Mes");
    for (const char* m : kMonthNames) ComboBox_Mes_->addItem(QString::fromUtf8(m));
    // The box shows "января" with no month selected, as designed.
    ComboBox_Mes_->setPlaceholderText(QString::fromUtf8(kMonthNames[0]));
    ComboBox_Mes_->setCurrentIndex(-1);
    row->addWidget(Edit_Den_);
    row->addWidget(ComboBox_Mes_);

    // A fixed size, wide enough for the caption as a title bar shows it (bold), beside the window's
    // icon and up to three title buttons (a window manager may draw them all, each as wide as the bar
    // is high).
    QFont captionFont = font();
    captionFont.setBold(true);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int captionWidth = QFontMetrics(captionFont).horizontalAdvance(windowTitle()) + 4 * titleBar + 32;
    setFixedSize(std::max(sizeHint().width(), captionWidth), sizeHint().height());

    auto* enter = new QAction(this);
    enter->setObjectName("ActionEnter");
    enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(enter, &QAction::triggered, this, &QDialog::accept);
    addAction(enter);
    connect(Edit_Den_, &QLineEdit::returnPressed, this, &QDialog::accept);
    // Esc rejects, and rejecting accepts the date like Enter (done below).
}

void DateDialog::done(int)
{
    // A second call of done must not apply the date again.
    if (!closed_) {
        closed_ = true;
        const StartDate d = checkStartDate(Edit_Den_->text().toStdString(), ComboBox_Mes_->currentIndex());
        Edit_Den_->setText(QString::fromStdString(d.dayText));
        ComboBox_Mes_->setCurrentIndex(d.monthIndex);
        if (beforeStart) {
            // Set ahead of applyStartDate so that the hook already finds the checked day and month
            // in the clock.
            world_.clock.Den = d.Den;
            world_.clock.Mes = d.Mes;
            beforeStart();
        }
        applyStartDate(world_, d);
    }
    // The incoming result is dropped, so the caller sees Accepted after Esc too.
    QDialog::done(QDialog::Accepted);
}

}  // namespace vorn
