#pragma once
// Shows a palette image (the scheme or the clock). It keeps its own copy of the pixels and refreshes
// only the rectangles it is told changed, each exactly, so a lamp repaint costs its box; a whole
// refresh also takes the palette anew.
#include "platform/indexed_image.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <vector>

namespace vorn {

class IndexedView : public QWidget {
    Q_OBJECT
public:
    explicit IndexedView(QWidget* parent = nullptr);
    // Shows `image` (kept by reference; it must outlive the view or be replaced).
    void setImage(const platform::IndexedImage* image);
    // Copies the rectangle of the image into the view and repaints it; the whole image when `r` covers it.
    void refresh(const QRect& r);
    void refreshAll();
    const QImage& shown() const { return shown_; }

signals:
    void mouseMoved(int x, int y, Qt::KeyboardModifiers mods);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    const platform::IndexedImage* image_ = nullptr;
    QImage shown_;
    static constexpr size_t kMostWaitingAreas = 256;
    std::vector<QRect> waiting_;  // the areas asked to be repainted since the last paint, each as asked
};

}  // namespace vorn
