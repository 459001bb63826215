#include "console/ui/report_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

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
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // "Courier New" 11 pt: the installed fixed-pitch face stands in for it.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"), f.family()});
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(11);
    memo_->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
}

void TForm_Spravka::showReport(const Report& r)
{
    hide();
    memo_->setVerticalScrollBarPolicy(r.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (r.setCaption) setWindowTitle(QString::fromStdString(r.caption));
    QStringList lines;
    for (const std::string& l : r.lines) lines << QString::fromStdString(l);
    memo_->setPlainText(lines.join(QLatin1Char('\n')));
    const double dpi = logicalDpiX();
    resize(scaled(r.clientWidth, dpi) + r.extraOuterWidth, scaled(r.clientHeight, dpi));
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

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
    if (onKeyReleased) onKeyReleased();
    QWidget::keyReleaseEvent(e);
}

}  // namespace vorn
