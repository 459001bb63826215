/*
 * Shows text reports in one reusable read-only window that is sized anew for each of them.
 * `showReport` replaces the text first, because the row height and widest line are measured from
 * it, then settles the rows and scroll bar, and last resizes, centres and shows the window.
 * Activation, closing and key releases are passed on to callbacks, which may be unset.
 */
#include "console/ui/report_window.h"

#include "platform/qt/faces.h"

#include <QCloseEvent>
#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// Sizes are given at 96 pixels per inch and scaled to the window's, half to even.
int scaled(int px, double dpi) { return static_cast<int>(std::nearbyint(px * dpi / 96.0)); }

}  // namespace

TForm_Spravka::TForm_Spravka(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName("Form_Spravka");
    setWindowTitle(QStringLiteral("Справка"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo1");
    memo_->setReadOnly(true);
    // Without wrapping, a report line takes one row however long it is, which the size calculation
    // in `showReport` relies on.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setFont(platform::reportFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
}

void TForm_Spravka::showReport(const Report& r)
{
    hide();
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (r.setCaption) setWindowTitle(QString::fromStdString(r.caption));
    QStringList lines;
    for (const std::string& l : r.lines) lines << QString::fromStdString(l);
    memo_->setPlainText(lines.join(QLatin1Char('\n')));

    // The report's sizes count lines of the design's face; the window is sized again from the
    // lines and the widest text of the face it has, and never smaller than the design.
    QTextDocument* doc = memo_->document();
    const QFontMetrics fm(memo_->font());
    const int lineHeight = std::max(
        fm.height(), static_cast<int>(std::ceil(doc->documentLayout()->blockBoundingRect(doc->firstBlock()).height())));
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A screen 1080 high with rows of 18 gives 60 - 3 = 57 rows; a tiny screen still gives one.
    const int monitorRows = screen ? std::max(1, screen->geometry().height() / lineHeight - 3) : r.rows;
    int rows = r.rows;
    bool scrolls = r.verticalScrollBar;
    // `RowsWithinMonitor` ignores the report's own scroll bar flag: with room for 57, 80 rows
    // become 57 with a bar and 40 stay 40 without one. The other two cases keep the flag.
    switch (r.height) {
    case Report::Height::Rows: break;
    case Report::Height::RowsWithinMonitor:
        scrolls = rows > monitorRows;
        rows = std::min(rows, monitorRows);
        break;
    case Report::Height::Monitor: rows = monitorRows; break;
    }
    memo_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int chrome = 2 * memo_->frameWidth() + 2 * static_cast<int>(std::ceil(doc->documentMargin()));
    int widest = 0;
    for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
    const int scrollBarRoom =
        scrolls ? memo_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, memo_->verticalScrollBar()) : 0;
    const double dpi = logicalDpiX();
    // At 120 dpi a design width of 500 becomes 625; `extraOuterWidth` is added unscaled, and only
    // beside a scroll bar.
    const int designWidth = scaled(r.clientWidth, dpi) + (scrolls ? r.extraOuterWidth : 0);
    // The text cursor's pixel after the last character is part of the line.
    const int width = std::max(designWidth, widest + memo_->cursorWidth() + chrome + scrollBarRoom);
    const int height = std::max(scaled(r.clientHeight, dpi), rows * lineHeight + chrome);
    resize(width, height);
    // `rect()` must already have the new size, or the window would be centred by its old one.
    if (screen) move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

// True for the keys this window uses itself: Esc, which closes it, and the cursor and paging keys
// for moving through the text.
bool TForm_Spravka::takesKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

bool TForm_Spravka::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && onActivated) onActivated();
    return QWidget::event(e);
}

void TForm_Spravka::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // The `hide()` in `showReport` does not come through here, so replacing one report with
    // another does not call `onClosed`.
    if (onClosed) onClosed();
}

void TForm_Spravka::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TForm_Spravka::keyReleaseEvent(QKeyEvent* e)
{
    // Called for whichever key is released, not just those in `takesKey`.
    if (onKeyReleased) onKeyReleased();
    QWidget::keyReleaseEvent(e);
}

}  // namespace vorn
