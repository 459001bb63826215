#include "diagram/ui/indexed_view.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vorn {

IndexedView::IndexedView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void IndexedView::setImage(const platform::IndexedImage* image)
{
    image_ = image;
    refreshAll();
}

void IndexedView::refreshAll()
{
    if (!image_) {
        shown_ = QImage();
        update();
        return;
    }
    if (shown_.size() == QSize(image_->width(), image_->height()) && shown_.format() == QImage::Format_Indexed8) {
        // Same size: the pixels and the palette are copied into the kept image.
        const QList<QRgb> table(image_->palette.begin(), image_->palette.end());
        if (shown_.colorTable() != table) shown_.setColorTable(table);
        for (int y = 0; y < image_->height(); ++y)
            std::copy(image_->row(y), image_->row(y) + image_->width(), shown_.scanLine(y));
    } else {
        shown_ = image_->toQImage();
        setFixedSize(shown_.size());
    }
    waiting_.assign(1, shown_.rect());
    update();
}

void IndexedView::refresh(const QRect& r)
{
    if (!image_) return;
    const QRect all(0, 0, image_->width(), image_->height());
    if (shown_.size() != all.size() || r.contains(all)) {
        refreshAll();
        return;
    }
    const QRect part = r & all;
    if (part.isEmpty()) return;
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::copy(image_->row(y) + part.left(), image_->row(y) + part.right() + 1, shown_.scanLine(y) + part.left());
    // Qt paints exactly the areas given to update(), so each is kept as it was asked for; only an
    // area that lies inside one already waiting for its paint is not asked for again: the clock's
    // colon changes a thousand times a second at top speed, the screen far less often.
    for (const QRect& w : waiting_)
        if (w.contains(part)) return;
    if (waiting_.size() >= kMostWaitingAreas) {
        // Many areas and no paint (a minimised window): the rectangle enclosing them all is asked
        // for as one, which keeps the search above short.
        QRect all = part;
        for (const QRect& w : waiting_) all |= w;
        waiting_.assign(1, all);
        update(all);
        return;
    }
    waiting_.push_back(part);
    update(part);
}

void IndexedView::paintEvent(QPaintEvent* e)
{
    waiting_.clear();
    QPainter p(this);
    if (shown_.isNull()) {
        p.fillRect(e->rect(), Qt::black);
        return;
    }
    p.drawImage(e->rect(), shown_, e->rect());
}

void IndexedView::mouseMoveEvent(QMouseEvent* e)
{
    emit mouseMoved(int(e->position().x()), int(e->position().y()), e->modifiers());
    QWidget::mouseMoveEvent(e);
}

}  // namespace vorn
