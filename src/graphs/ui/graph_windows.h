#pragma once
// The three graph windows: the executed-movement graph `TForm_GID` with its pencil overlay, the
// normative graph `TForm_GDP`, and the speed graph `TForm_Speed`. They only show and scroll the
// pictures of `GraphSheets`; the simulation draws on those whether a window is shown or not.
#include "graphs/graph_sheets.h"

#include <QScrollArea>
#include <QTimer>
#include <functional>

namespace vorn::graphs {

class SheetView;

// The client rectangle of a window whose frame, of the given outer size, stands centred on an area.
QRect centredClientRect(const QRect& area, QSize outer, const QMargins& frame);
// The frame the window manager draws around a window, as far as it is known (none before the
// window is first shown, or without a window manager).
QMargins frameMarginsOf(const QWidget& window);

// What the executed-movement and normative windows share: a sheet in a scroll area with a dotted time
// line, the keys, drag scrolling in step with the other window, and hints.
class SheetWindow : public QScrollArea {
    Q_OBJECT
public:
    SheetWindow(GraphSheets& sheets, QImage* sheet, const QString& caption, QWidget* parent = nullptr);

    // The other sheet window, kept in step.
    SheetWindow* partner = nullptr;
    // Before its first showing: the restored window, two thirds of the primary monitor's free area,
    // centred on it. A window moved elsewhere already keeps its place.
    void placeRestored();
    // Called when this window becomes active (the other graph windows are hidden, the main window's
    // navigation keys switched off).
    std::function<void()> activated;

    // `Scrolling`: this window by delta and the other in step (vertical: by the same fraction of its
    // own scrollable height).
    void Scrolling(int delta, bool vertical);
    void ActionDownExecute() { Scrolling(50, true); }
    void ActionUpExecute() { Scrolling(-50, true); }
    // The time line at sheet x.
    void moveTimeLine(int x);
    int timeLineX() const;
    // The picture changed: repainted at the next refresh.
    void sheetChanged();
    int scrollableHeight() const;
    int scrollableWidth() const;
    // `Podskazka` for the last pointer position; true when the hint has text.
    virtual bool Podskazka();
    std::string hintText() const { return hint_; }
    QPoint lastPointer() const { return last_; }

    // Pointer events in sheet coordinates (the view forwards them).
    virtual void sheetMouseDown(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    virtual void sheetMouseMove(QPoint at, Qt::KeyboardModifiers mods);
    virtual void sheetMouseUp(QPoint at);

    // The hint's text for a sheet point.
    virtual std::string hintFor(QPoint at) const = 0;

protected:
    // The other window's vertical position after this one moved by delta.
    void followVertical(int delta);
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // The wheel runs the up and down keys, so both sheets scroll in step.
    void wheelEvent(QWheelEvent* e) override;

    GraphSheets& sheets_;
    SheetView* view_;
    QTimer TimerHint, TimerHintHide, refresh_;
    bool drag_ = false;
    QPoint grab_;
    int grabVertical_ = 0;
    QPoint last_, hintPoint_;
    std::string hint_;
    bool dirty_ = false;
};

// `TForm_GID`: the executed-movement sheet with the pencil overlay.
class TForm_GID : public SheetWindow {
    Q_OBJECT
public:
    explicit TForm_GID(GraphSheets& sheets, QWidget* parent = nullptr);
    void sheetMouseDown(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods) override;
    void sheetMouseMove(QPoint at, Qt::KeyboardModifiers mods) override;
    void sheetMouseUp(QPoint at) override;
    // The overlay changed inside `area` (the wiping of its strip); an empty area: anywhere.
    void overlayChanged(const QRect& area = {});
    std::string hintFor(QPoint at) const override;

private:
    void overlayLine(QPoint a, QPoint b, bool invert);
    void overlaySquare(QPoint centre, bool outline);
    bool pencil_ = false, eraser_ = false;
    QPoint start_, end_, square_;
};

// `TForm_GDP`: the normative sheet.
class TForm_GDP : public SheetWindow {
    Q_OBJECT
public:
    explicit TForm_GDP(GraphSheets& sheets, QWidget* parent = nullptr);
    std::string hintFor(QPoint at) const override;
};

// `TForm_Speed`: "Графики скоростей составов".
class TForm_Speed : public QScrollArea {
    Q_OBJECT
public:
    explicit TForm_Speed(GraphSheets& sheets, QWidget* parent = nullptr);
    std::function<void()> activated;
    void ActionDownExecute();
    void ActionUpExecute();
    void scrollBy(int delta);
    // The picture changed size or content.
    void pictureResized();
    void pictureChanged();

    // The window's client rectangle on a desktop: as wide as the picture and its scroll bar, its frame
    // as high as the first monitor, centred on the desktop.
    static QRect placement(const QRect& monitor, const QRect& desktop, const QMargins& frame, int clientWidth);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    // Sizes and centres the window by `placement`, unless it is maximised.
    void placeOnDesktop();

    GraphSheets& sheets_;
    QWidget* view_;
    int clientWidth_ = 0;
    // The frame the last placing counted with; a frame the window manager adds later places it again.
    QMargins placedWith_;
    QTimer refresh_;
    bool dirty_ = false;
};

}  // namespace vorn::graphs
