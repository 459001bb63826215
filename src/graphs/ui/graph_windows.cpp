/*
 * Shows the graph pictures at full size in scrolling windows and turns pointer, wheel and key
 * input into scrolling, hints and pencil marks. SheetView paints a sheet and hands mouse events to
 * its SheetWindow, whose virtual handlers let TForm_GID add drawing and erasing on the overlay.
 * Changes to a picture are not painted at once: a 200 ms timer repaints the view while its window
 * is visible. The two sheet windows move each other through partner, while TForm_Speed scrolls
 * alone and takes care of its own placing on the desktop.
 */
#include "graphs/ui/graph_windows.h"

#include "line_model/texts.h"
#include "line_model/track_codes.h"
#include "simulation/world.h"
#include "platform/arith.h"
#include "platform/hint_delay.h"
#include "platform/message_box.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <climits>
#include <cmath>

namespace vorn::graphs {

// Works from the outer frame inwards. With an area of 1920x1080 at 0,0, an outer size of 1000x700
// and margins of 8 left, right and bottom and 30 on top, the frame starts at 460,190 and the
// result is 984x662 at 468,220.
QRect centredClientRect(const QRect& area, QSize outer, const QMargins& frame)
{
    const QPoint frameTopLeft(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    return {frameTopLeft + QPoint(frame.left(), frame.top()), outer.shrunkBy(frame)};
}

QMargins frameMarginsOf(const QWidget& window)
{
    // The handle is null until the native window has been created, and the margins then count as
    // zero.
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The sheet at its full size inside the scroll area, the overlay over it, the dotted time line.
class SheetView : public QWidget {
public:
    // Both images are borrowed and read again at each paint, so they must outlive the view. The
    // overlay may be null.
    SheetView(SheetWindow* window, QImage* sheet, QImage* overlay) : QWidget(window), window_(window), sheet_(sheet), overlay_(overlay)
    {
        // Without tracking, moves would arrive only while a button is held, and hints need them at
        // other times too.
        setMouseTracking(true);
        // Qt then does not clear the background, so paintEvent has to cover the exposed area
        // itself. Keeping the view at the sheet's size in fit() makes the sheet drawing do that.
        setAttribute(Qt::WA_OpaquePaintEvent);
        fit();
    }
    void fit() { resize(sheet_->size()); }
    // The overlay changed inside `area`; an empty one: anywhere.
    void overlayChanged(const QRect& area)
    {
        // The told areas are merged into one bounding rectangle, so two distant marks also cause
        // everything between them to be converted again.
        if (area.isEmpty())
            overlayWhole_ = true;
        else
            overlayArea_ |= area;
    }
    int timeLineX = kDayX0;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        const QRect r = e->rect();
        // View and sheet share one coordinate system at scale 1, so the exposed rectangle serves
        // as both target and source.
        p.drawImage(r.topLeft(), *sheet_, r);
        if (overlay_ && !overlay_->isNull()) {
            updateShownOverlay();
            p.drawImage(r.topLeft(), shown_, r);
        }
        // The time line: dotted aqua, from y 80, the sheet's height less 140 long.
        if (timeLineX >= r.left() - 1 && timeLineX <= r.right() + 1) {
            // Every second pixel is set: on a sheet 1000 high the dots run from y 80 to y 938, 430
            // in all.
            for (int y = 80; y < 80 + sheet_->height() - 140; y += 2)
                p.fillRect(timeLineX, y, 1, 1, QColor(0, 255, 255));
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        window_->sheetMouseDown(e->position().toPoint(), e->button(), e->modifiers());
    }
    void mouseMoveEvent(QMouseEvent* e) override { window_->sheetMouseMove(e->position().toPoint(), e->modifiers()); }
    void mouseReleaseEvent(QMouseEvent* e) override { window_->sheetMouseUp(e->position().toPoint()); }

private:
    // The overlay as it is shown: white clear, every other colour opaque. Converted again only where
    // it was told to have changed, and whole when it is another picture or changed untold.
    void updateShownOverlay()
    {
        // The cache key changes when an image is written to through its own non-const access, and
        // the data address and size tell one picture from another. Together they let an unchanged
        // overlay skip the conversion.
        const QImage& o = *overlay_;
        const bool samePicture = shown_.size() == o.size() && o.constBits() == overlayBits_;
        if (samePicture && !overlayWhole_ && o.cacheKey() == overlayKey_) {
            overlayArea_ = {};
            return;  // not written to since it was converted
        }
        QRect area = o.rect();
        // Only the told area is converted here, so it has to contain everything drawn since the
        // last conversion. It is clipped to the picture because a line's area is widened by a
        // pixel and can reach past the edge.
        if (samePicture && !overlayWhole_ && !overlayArea_.isEmpty()) area = overlayArea_ & o.rect();
        // The new image starts with undefined pixels. A differing size has made samePicture false,
        // so the area is the whole picture and each pixel gets written below.
        if (shown_.size() != o.size()) shown_ = QImage(o.size(), QImage::Format_ARGB32_Premultiplied);
        const int x0 = area.left(), x1 = area.right();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // Rows are read as 32-bit pixels, so the overlay must be kept in such a format.
            const QRgb* in = reinterpret_cast<const QRgb*>(o.constScanLine(y));
            QRgb* out = reinterpret_cast<QRgb*>(shown_.scanLine(y));
            // The source's alpha is ignored: 0x00808080 becomes 0xFF808080, and any white becomes
            // 0. With alpha only 0 or full, the values are valid premultiplied colours without
            // scaling.
            for (int x = x0; x <= x1; ++x)
                out[x] = (in[x] & 0xFFFFFF) == 0xFFFFFF ? 0u : (0xFF000000u | (in[x] & 0xFFFFFF));
        }
        // Recorded after the conversion, so that the next paint compares against the state just
        // converted.
        overlayBits_ = o.constBits();
        overlayKey_ = o.cacheKey();
        overlayArea_ = {};
        overlayWhole_ = false;
    }

    SheetWindow* window_;
    QImage* sheet_;
    QImage* overlay_;
    QImage shown_;
    QRect overlayArea_;              // told changed since the last conversion
    bool overlayWhole_ = true;       // changed anywhere since the last conversion
    const uchar* overlayBits_ = nullptr;  // the picture converted last, and its key then
    qint64 overlayKey_ = 0;
};

namespace {

std::string twoDigitMinutes(int m)
{
    std::string s = m < 10 ? "0" : "";
    return s += std::to_string(m);
}

// The action belongs to the widget and is deleted with it. The window-wide context keeps keys such
// as Escape, which each graph window registers, from clashing: only the active window's action
// runs.
void addKey(QWidget* w, const char* name, const QKeySequence& key, std::function<void()> run)
{
    auto* a = new QAction(w);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(a, &QAction::triggered, w, [run = std::move(run)] { run(); });
    w->addAction(a);
}

}  // namespace

SheetWindow::SheetWindow(GraphSheets& sheets, QImage* sheet, const QString& caption, QWidget* parent)
    : QScrollArea(parent), sheets_(sheets)
{
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    setAttribute(Qt::WA_QuitOnClose, false);  // the program ends with its main window
    // The overlay is chosen by the address of the image, so only a window built on Image_GID gets
    // one.
    view_ = new SheetView(this, sheet, sheet == &sheets.Image_GID ? &sheets.Image_PGD : nullptr);
    setWidget(view_);
    // Keeps the view at the sheet's size instead of stretching it to the viewport. The scroll
    // ranges depend on it.
    setWidgetResizable(false);
    setFocusPolicy(Qt::StrongFocus);
    TimerHint.setInterval(500);
    TimerHint.setSingleShot(true);
    TimerHintHide.setInterval(2500);
    TimerHintHide.setSingleShot(true);
    // Fires once the pointer has rested for 500 ms, as each accepted move restarts the timer.
    // hintPoint_ keeps the screen position where a hint appeared, and a null point stands for no
    // hint.
    connect(&TimerHint, &QTimer::timeout, this, [this] {
        if (!drag_) hintPoint_ = Podskazka() ? QCursor::pos() : QPoint();
    });
    connect(&TimerHintHide, &QTimer::timeout, this, [this] {
        hintPoint_ = {};
        QToolTip::hideText();
    });
    // The simulation draws often; the window repaints what changed a few times a second.
    refresh_.setInterval(200);
    connect(&refresh_, &QTimer::timeout, this, [this] {
        if (isVisible()) view_->update();
    });
    refresh_.start();

    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    addKey(this, "ActionEsc", Qt::Key_Escape, [this] { hide(); });
    addKey(this, "ActionDown", Qt::Key_Down, [this] { Scrolling(50, true); });
    addKey(this, "ActionUp", Qt::Key_Up, [this] { Scrolling(-50, true); });
    addKey(this, "ActionRight", Qt::Key_Right, [this] { Scrolling(50, false); });
    addKey(this, "ActionLeft", Qt::Key_Left, [this] { Scrolling(-50, false); });
    // The half range is worked out at the key press, so it follows the present window and sheet
    // size. A range of 1001 gives 500.5, rounded to the even 500.
    addKey(this, "ActionPgDn", Qt::Key_PageDown,
           [this] { Scrolling(static_cast<int>(roundHalfEven(scrollableHeight() / 2.0)), true); });
    addKey(this, "ActionPgUp", Qt::Key_PageUp,
           [this] { Scrolling(-static_cast<int>(roundHalfEven(scrollableHeight() / 2.0)), true); });
    addKey(this, "ActionEnd", Qt::Key_End,
           [this] { Scrolling(static_cast<int>(roundHalfEven(scrollableWidth() / 2.0)), false); });
    addKey(this, "ActionHome", Qt::Key_Home,
           [this] { Scrolling(-static_cast<int>(roundHalfEven(scrollableWidth() / 2.0)), false); });
    (void)v;
    (void)h;
}

// Zero or negative when the viewport is at least as high as the sheet. followVertical tests for
// that before dividing.
int SheetWindow::scrollableHeight() const { return view_->height() - viewport()->height(); }
int SheetWindow::scrollableWidth() const { return view_->width() - viewport()->width(); }

void SheetWindow::followVertical(int delta)
{
    if (!partner) return;
    // No step when either window has nothing to scroll (the proportion would divide by 0 or less).
    const int mine = scrollableHeight(), theirs = partner->scrollableHeight();
    if (mine <= 0 || theirs <= 0) return;
    // With 400 to scroll here and 1000 there, a delta of 50 moves the partner by 1000 * 50 / 400 =
    // 125. Its bar is set directly rather than through Scrolling, so the partner does not move
    // this window in return.
    QScrollBar* v = partner->verticalScrollBar();
    v->setValue(v->value() + static_cast<int>(roundHalfEven(double(theirs) * delta / mine)));
}

void SheetWindow::Scrolling(int delta, bool vertical)
{
    if (vertical) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + delta);
        followVertical(delta);
    } else {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + delta);
        // Horizontally the position itself is copied, not a proportion: both sheets place the
        // hours at the same x, so equal positions show the same time of day.
        if (partner) partner->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    }
    // The sheet has moved under the pointer, so the remembered places no longer fit. A null last_
    // makes the next pointer move record its position only, without starting a hint.
    last_ = hintPoint_ = {};
}

void SheetWindow::moveTimeLine(int x)
{
    // The old position is kept so that its strip is repainted as well; otherwise the old dots
    // would stay until the next refresh. Each strip is three pixels wide, with the line in the
    // middle.
    const int old = view_->timeLineX;
    view_->timeLineX = x;
    view_->update(old - 1, 0, 3, view_->height());
    view_->update(x - 1, 0, 3, view_->height());
}

int SheetWindow::timeLineX() const { return view_->timeLineX; }

void SheetWindow::sheetChanged()
{
    // The view takes the picture's present size, so call this after the drawing that may change
    // it.
    view_->fit();
    dirty_ = true;
}

bool SheetWindow::Podskazka()
{
    // Stored even when empty, so hintText() answers for the latest point asked about.
    hint_ = hintFor(last_);
    if (!hint_.empty()) {
        setToolTip(QString::fromStdString(hint_));
        QToolTip::showText(QCursor::pos(), QString::fromStdString(platform::displayText(hint_)), this);
        // Starting again restarts the 2.5 seconds, so a hint refreshed while the pointer moves
        // stays up.
        TimerHintHide.start();
    }
    return !hint_.empty();
}

void SheetWindow::sheetMouseDown(QPoint at, Qt::MouseButton, Qt::KeyboardModifiers)
{
    drag_ = true;
    // The grabbed point is in sheet coordinates, and the bar's value at the press is kept so that
    // the release can work out the whole distance dragged.
    grab_ = at;
    hintPoint_ = {};
    grabVertical_ = verticalScrollBar()->value();
    setCursor(Qt::SizeAllCursor);
}

void SheetWindow::sheetMouseMove(QPoint at, Qt::KeyboardModifiers mods)
{
    if (!isActiveWindow()) return;
    if (drag_) {
        QScrollBar* h = horizontalScrollBar();
        QScrollBar* v = verticalScrollBar();
        const int tail = h->value(), vv = v->value();
        // Scrolling brings the grabbed sheet point back under the pointer. With 500 grabbed, the
        // pointer now over 480 and the bar at 100, the bar goes to 120 and the pointer is over 500
        // again, so grab_ itself need not change.
        h->setValue(tail + grab_.x() - at.x());
        v->setValue(vv + grab_.y() - at.y());
        // When the bar did not move, as at the end of its range, the grab point goes to the
        // pointer. Turning back then scrolls at once instead of first making up the distance
        // overshot.
        if (h->value() == tail) grab_.setX(at.x());
        if (v->value() == vv) grab_.setY(at.y());
    }
    platform::setHintDelay(INT_MAX);
    // Ctrl with the left button starts a pencil line in this window, so no hints are started while
    // Ctrl is held.
    const bool ctrlBlocks = dynamic_cast<TForm_GID*>(this) != nullptr && (mods & Qt::ControlModifier);
    if (!ctrlBlocks && last_.x() > 0 && at != last_) {
        // Set before Podskazka() runs below, because that reads last_ to build the text.
        last_ = at;
        const QPoint cursor = QCursor::pos();
        // More than 20 pixels from the hint's place, the hint is taken down and the 500 ms wait
        // begins anew. Nearer than that, the text is refreshed at once for the new point, and
        // hintPoint_ is dropped if there is nothing to say there.
        if (std::abs(cursor.x() - hintPoint_.x()) > 20 || std::abs(cursor.y() - hintPoint_.y()) > 20) {
            QToolTip::hideText();
            hintPoint_ = {};
            if (!drag_) TimerHint.start();
        } else if (!drag_) {
            TimerHint.start();
            if (!Podskazka()) hintPoint_ = {};
        }
    }
    last_ = at;
}

void SheetWindow::sheetMouseUp(QPoint at)
{
    unsetCursor();
    TimerHint.stop();
    drag_ = false;
    last_ = at;
    // While dragging only this window scrolls; the partner catches up here, by the total since the
    // press. A press at 200 and release at 260 passes a delta of 60.
    followVertical(verticalScrollBar()->value() - grabVertical_);
    if (partner) partner->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

bool SheetWindow::event(QEvent* e)
{
    // Pointer memory and hint timers left from an earlier activation are dropped before the
    // callback runs.
    if (e->type() == QEvent::WindowActivate) {
        last_ = hintPoint_ = {};
        TimerHint.stop();
        TimerHintHide.stop();
        if (activated) activated();
    } else if (e->type() == QEvent::WindowDeactivate) {
        QToolTip::hideText();
        TimerHint.stop();
        TimerHintHide.stop();
    } else if (e->type() == QEvent::ToolTip) {
        return true;  // the sheets show hints of their own
    }
    return QScrollArea::event(e);
}

void SheetWindow::wheelEvent(QWheelEvent* e)
{
    // Only the sign of the turn counts, so 120 and 30 both scroll by one step of 50. The base
    // class is not called, which would scroll this window a second time and leave the partner
    // behind.
    if (e->angleDelta().y() > 0)
        ActionUpExecute();
    else
        ActionDownExecute();
    e->accept();
}

void SheetWindow::placeRestored()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt sets WA_Moved on move() and on setGeometry(), so the call below also makes later calls
    // return here.
    if (!screen || testAttribute(Qt::WA_Moved)) return;
    const QRect area = screen->availableGeometry();
    // A free area of 1920x1080 at 0,0 gives an outer size of 1280x720 at 320,180.
    setGeometry(centredClientRect(area, area.size() * 2 / 3, frameMarginsOf(*this)));
}

void SheetWindow::showEvent(QShowEvent* e)
{
    // The picture may have got another size while the window was hidden.
    view_->fit();
    QScrollArea::showEvent(e);
}

// --- the executed-movement window

TForm_GID::TForm_GID(GraphSheets& sheets, QWidget* parent)
    : SheetWindow(sheets, &sheets.Image_GID, QStringLiteral("График исполненного движения"), parent)
{
    setObjectName("Form_GID");
}

void TForm_GID::overlayChanged(const QRect& area)
{
    view_->overlayChanged(area);
    dirty_ = true;
}

void TForm_GID::overlayLine(QPoint a, QPoint b, bool invert)
{
    const platform::Rgb grey = platform::rgb(128, 128, 128), white = platform::rgb(255, 255, 255);
    Canvas& c = sheets_.Holst_PGD;
    // Inverting turns grey to white and anything else to grey, so on an overlay holding just these
    // two colours a second pass along the same line restores what was there, earlier strokes
    // included.
    forEachLinePoint(a.x(), a.y(), b.x(), b.y(), [&](int x, int y) {
        if (invert)
            c.setPixel(x, y, c.pixel(x, y) == grey ? white : grey);
        else
            c.setPixel(x, y, grey);
    });
    // The line may run leftwards or upwards, so the rectangle is normalised; the margin keeps both
    // end points inside.
    overlayChanged(QRect(a, b).normalized().adjusted(-1, -1, 1, 1));
}

void TForm_GID::overlaySquare(QPoint centre, bool outline)
{
    const platform::Rgb grey = platform::rgb(128, 128, 128), white = platform::rgb(255, 255, 255);
    Canvas& c = sheets_.Holst_PGD;
    // White is shown as clear, so this fill both erases the pencil marks under the square and
    // removes an outline drawn there before.
    c.fillRect(centre.x() - 8, centre.y() - 8, centre.x() + 9, centre.y() + 9, white);
    if (outline) {
        // Only the pen position is put back afterwards; the pen's colour, width and style and the
        // clear brush stay set on the canvas.
        const QPoint keep = c.penPos;
        c.penColour = grey;
        c.penWidth = 1;
        c.penStyle = PenStyle::Solid;
        c.brushClear = true;
        c.rectangle(centre.x() - 8, centre.y() - 8, centre.x() + 9, centre.y() + 9);
        c.penPos = keep;
    }
    // For a centre of 100,50 the told area runs from 92,42 to 108,58.
    overlayChanged(QRect(centre.x() - 8, centre.y() - 8, 17, 17));
}

void TForm_GID::sheetMouseDown(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    if (button == Qt::LeftButton && (mods & Qt::ControlModifier)) {
        end_ = at;
        // The start is the point Prilip returns for the press, while the end is still the pointer
        // itself. The two can differ, and then a first piece is drawn at once.
        start_ = sheets_.Prilip(at.x(), at.y());
        pencil_ = true;
        setCursor(Qt::CrossCursor);
        if (start_ != end_) overlayLine(start_, end_, false);
    } else if (button == Qt::LeftButton) {
        SheetWindow::sheetMouseDown(at, button, mods);
    } else if (button == Qt::RightButton) {
        eraser_ = true;
        square_ = at;
        overlaySquare(at, true);
    }
}

void TForm_GID::sheetMouseMove(QPoint at, Qt::KeyboardModifiers mods)
{
    if (!isActiveWindow()) return;
    if (pencil_) {
        if (at != end_) {
            // The old line must be inverted away before end_ changes, as it has to be traced over
            // exactly the same pixels. The second call then draws the new one.
            overlayLine(start_, end_, true);
            end_ = sheets_.Prilip(at.x(), at.y());
            overlayLine(start_, end_, true);
        }
        // A pencil stroke takes the move for itself: no scrolling and no hints until the button is
        // released.
        return;
    }
    if (eraser_) {
        // The old square is cleared of its outline before the new one is drawn, so a drag leaves a
        // trail of erased squares.
        overlaySquare(square_, false);
        square_ = at;
        overlaySquare(at, true);
    }
    SheetWindow::sheetMouseMove(at, mods);
}

void TForm_GID::sheetMouseUp(QPoint at)
{
    unsetCursor();
    if (eraser_) {
        overlaySquare(square_, false);
        eraser_ = false;
    } else if (pencil_) {
        // Drawn plainly this time: where the inverted line crossed earlier grey strokes it had
        // left white gaps, and this pass fills them.
        overlayLine(start_, end_, false);
        pencil_ = false;
    } else {
        SheetWindow::sheetMouseUp(at);
    }
}

std::string TForm_GID::hintFor(QPoint at) const
{
    const int mx = at.x(), my = at.y();
    std::string text;
    for (const SheetRow& r : sheets_.layout.rows) {
        // A row answers to two heights, its own line and the one kRowHeight above, each within 5
        // pixels. The put text is added only on the row's own line, and the first row that matches
        // ends the search.
        const bool onLine = std::abs(my - r.line) < 6;
        if (!onLine && std::abs(my - (r.line - kRowHeight)) >= 6) continue;
        // An hour is 108 pixels wide and a minute 1.8. At 200 pixels past kDayX0 the hour is 1 and
        // the remaining 92 pixels give 51.1, shown as 1:51. The largest remainder, 107, gives 59,
        // so the minutes never reach 60.
        const int h = (mx - kDayX0) / 108;
        // The left edge needs its own test, because integer division truncates towards zero and a
        // point just before the day would also give hour 0.
        if (mx >= kDayX0 && h < 24) {
            const int m = static_cast<int>(std::nearbyint((mx - kDayX0 - 108 * h) / 1.8));
            std::string name = Imya_Stanz(sheets_.world().data, r.stanz, 3);
            if (const size_t amp = name.find('&'); amp != std::string::npos) name.erase(amp, 1);
            text = std::to_string(h) + ":" + twoDigitMinutes(m) + "  " + name;
            if (onLine) text += "  " + Put_Str(r.put, "*-й");
        }
        break;
    }
    const TPoezd& sp = sheets_.world().model.Poezd;
    for (int i = 0; i < sp.Count(); ++i) {
        const TRec_Poezd& p = sp.GetItem(i);
        if (p.vid_dvij == 0) continue;
        const int dx = std::abs(int(p.gid_x) - mx), dy = std::abs(int(p.gid_y) - my);
        // The reach is 5 pixels for gid_sost 2 and 6 for 0; with other values a train gives no
        // hint. The first one in list order that is near enough is named.
        const bool near = (p.gid_sost == 2 && dx <= 5 && dy <= 5) || (p.gid_sost == 0 && dx <= 6 && dy <= 6);
        if (!near) continue;
        if (!text.empty()) text += "\r";
        text += "поезд № " + std::to_string(p.nom);
        break;
    }
    return text;
}

// --- the normative window

TForm_GDP::TForm_GDP(GraphSheets& sheets, QWidget* parent)
    : SheetWindow(sheets, &sheets.Image_GDP, QStringLiteral("Нормативный график движения поездов"), parent)
{
    setObjectName("Form_GDP");
}

std::string TForm_GDP::hintFor(QPoint at) const
{
    const int mx = at.x(), my = at.y();
    for (const SheetBand& b : sheets_.layout.bands) {
        if (std::abs(my - b.normativeLine) >= 10) continue;
        const int h = (mx - kDayX0) / 108;
        // The first band within 9 pixels settles the answer, so a point outside the 24 hours gives
        // no hint at all.
        if (mx < kDayX0 || h >= 24) return {};
        const int m = static_cast<int>(std::nearbyint((mx - kDayX0 - 108 * h) / 1.8));
        return std::to_string(h) + ":" + twoDigitMinutes(m) + "  " + Imya_Stanz(sheets_.world().data, b.number, 0);
    }
    return {};
}

// --- the speed window

TForm_Speed::TForm_Speed(GraphSheets& sheets, QWidget* parent) : QScrollArea(parent), sheets_(sheets)
{
    setObjectName("Form_Speed");
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Графики скоростей составов"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setStyleSheet(QStringLiteral("QScrollArea { background: rgb(192, 192, 192); }"));
    struct View : QWidget {
        View(QWidget* parent, const QImage* image) : QWidget(parent), image_(image) {}
        void paintEvent(QPaintEvent* e) override
        {
            // Grey goes down first, so that parts of the view the picture does not cover or leaves
            // transparent still have a defined colour.
            QPainter p(this);
            p.fillRect(e->rect(), QColor(192, 192, 192));
            p.drawImage(e->rect().topLeft(), *image_, e->rect());
        }
        const QImage* image_;
    };
    view_ = new View(this, &sheets.Image_speed);
    setWidget(view_);
    pictureResized();
    // As wide as the picture and its scroll bar, maximised when that is wider than the first monitor.
    clientWidth_ = verticalScrollBar()->sizeHint().width() + kSpeedWidth + 2 * frameWidth();
    setMaximumWidth(clientWidth_);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the window takes its own full width and a height of 700.
    const QSize monitor = screen ? screen->geometry().size() : QSize(clientWidth_, 700);
    resize(std::min(clientWidth_, monitor.width()), monitor.height());
    if (clientWidth_ > monitor.width()) setWindowState(Qt::WindowMaximized);
    refresh_.setInterval(200);
    connect(&refresh_, &QTimer::timeout, this, [this] {
        if (!isVisible()) return;
        // Flushed just before the repaint, so the picture shown includes these lines, and only
        // while the window is visible.
        sheets_.flushSpeedStatusLines();
        view_->update();
    });
    refresh_.start();
    addKey(this, "ActionEsc", Qt::Key_Escape, [this] { hide(); });
    addKey(this, "ActionDown", Qt::Key_Down, [this] { scrollBy(50); });
    addKey(this, "ActionUp", Qt::Key_Up, [this] { scrollBy(-50); });
    addKey(this, "ActionPgDn", Qt::Key_PageDown, [this] { scrollBy(680); });
    addKey(this, "ActionPgUp", Qt::Key_PageUp, [this] { scrollBy(-680); });
    // Does nothing but take the key, in line with takesKey, which counts 0 as this window's own.
    addKey(this, "Action0", Qt::Key_0, [] {});
}

void TForm_Speed::ActionDownExecute() { scrollBy(50); }
void TForm_Speed::ActionUpExecute() { scrollBy(-50); }
// The scroll bar limits the value to its range, so steps past either end stop there.
void TForm_Speed::scrollBy(int delta) { verticalScrollBar()->setValue(verticalScrollBar()->value() + delta); }

void TForm_Speed::pictureResized()
{
    view_->resize(sheets_.Image_speed.size());
    dirty_ = true;
}

void TForm_Speed::pictureChanged() { dirty_ = true; }

void TForm_Speed::wheelEvent(QWheelEvent* e)
{
    if (e->angleDelta().y() > 0)
        ActionUpExecute();
    else
        ActionDownExecute();
    e->accept();
}

// The height comes from the monitor, the centring from the whole desktop. A 1920x1080 monitor on a
// 3840x1080 desktop, a client width of 900 and margins of 8, 30, 8, 8 give a frame of 916x1080 at
// 1462,0 and a client of 900x1042 at 1470,30.
QRect TForm_Speed::placement(const QRect& monitor, const QRect& desktop, const QMargins& frame, int clientWidth)
{
    const QSize outer(clientWidth + frame.left() + frame.right(), monitor.height());
    return centredClientRect(desktop, outer, frame);
}

void TForm_Speed::placeOnDesktop()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    // Stored before the geometry is set: the Move event that follows compares the margins with
    // this value, and finding them equal does not place the window again.
    placedWith_ = frameMarginsOf(*this);
    setGeometry(placement(screen->geometry(), screen->virtualGeometry(), placedWith_, clientWidth_));
}

void TForm_Speed::showEvent(QShowEvent* e)
{
    // Runs at each showing, so a window moved by hand is centred again when next shown, unless it
    // is maximised or full screen.
    placeOnDesktop();
    QScrollArea::showEvent(e);
}

bool TForm_Speed::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && activated) activated();
    // Under a window manager the frame is known only once the window is framed, at the latest when
    // it is first activated; a frame other than the one counted places the window again.
    if ((e->type() == QEvent::Move || e->type() == QEvent::WindowActivate) && isVisible() &&
        frameMarginsOf(*this) != placedWith_)
        placeOnDesktop();
    return QScrollArea::event(e);
}


}  // namespace vorn::graphs
