/*
 * Draws lines, shapes, text and single pixels into a QImage without antialiasing, so that the
 * colours stay exact, and turns finished pictures into sixteen-colour ones. Drawing calls open a
 * Drawing guard, which adds their area to the drawn region and compares the image's cache key to
 * notice changes made by other means. Whoever replaces or repaints the image directly calls
 * forgetDrawn() afterwards to set a new baseline. Thin lines and fills write the pixels
 * themselves, while ellipses, text and wide lines rely on QPainter, with line shapes, the font and
 * text widths cached.
 */
#include "graphs/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vorn::graphs {
namespace {

// NoAntialias keeps glyphs in the font colour alone, without blended shades that toSixteenColours
// would not find in its table. The escapement is left out, as textOut turns the painter instead.
QFont qtFont(const FontSpec& f)
{
    QFont q(f.face == Face::Serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    // QFont accepts only pixel sizes above 0.
    q.setPixelSize(f.pixelSize > 0 ? f.pixelSize : 1);
    q.setBold(f.bold);
    q.setStyleStrategy(QFont::NoAntialias);
    q.setHintingPreference(QFont::PreferFullHinting);
    return q;
}

QColor qc(platform::Rgb c) { return QColor::fromRgb(c); }

// The rectangle with both points in it (QRect::normalized leaves out an edge when it turns a rectangle).
QRect spanning(QPoint a, QPoint b)
{
    // The QRect made from two corners contains both: (5, 5) and (2, 9) give columns 2 to 5 and
    // rows 5 to 9.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Wide lines whose bounding box is larger than this are drawn directly, not kept as shapes.
constexpr int64_t kMostShapeArea = 1 << 16;

// Needed for every new QPainter, because render hints belong to the painter and text antialiasing
// is on by default.
void setupAliased(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
}

}  // namespace

// Counts 96 pixels to 72 points and rounds: 8 points are 10.67, so 11 pixels, and 20 points are
// 27.
int pointsToPixels(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

// The pen moves even when there is no image, so a chain of lineTo calls keeps its position.
void Canvas::lineTo(int x, int y)
{
    const QPoint from = penPos;
    penPos = {x, y};
    if (!image_) return;
    // Room for the round caps and half the width of a wide pen; a thin line stays within its two
    // end points.
    const int reach = penWidth <= 1 ? 0 : penWidth + 2;
    Drawing drawing(*this, spanning(from, penPos).adjusted(-reach, -reach, reach, reach));
    if (penWidth <= 1) {
        Pixels pixels(*image_);
        const platform::Rgb colour = penColour;
        if (penStyle == PenStyle::Solid) {
            forEachLinePoint(from.x(), from.y(), x, y, [&](int px, int py) { pixels.put(px, py, colour); });
        } else {
            // The count starts anew with each line, so the first point of a dotted thin line is
            // painted.
            int n = 0;
            forEachLinePoint(from.x(), from.y(), x, y, [&](int px, int py) {
                if (n++ % 2 == 0) pixels.put(px, py, colour);
            });
        }
        return;
    }
    const int dx = x - from.x(), dy = y - from.y();
    // The product is taken in 64 bits so that long lines cannot overflow it. A line of 300 by 300
    // gives 301 * 301 = 90601, above 65536, and is drawn directly.
    if (int64_t(std::abs(dx) + 1) * (std::abs(dy) + 1) <= kMostShapeArea) {
        // The reference points into the cache and may end with the next lineShape() call, so the
        // shape is used up at once.
        const std::vector<QPoint>& shape = lineShape({penWidth, penStyle == PenStyle::Dot ? 1 : 0, dx, dy});
        Pixels pixels(*image_);
        for (const QPoint& d : shape) pixels.put(from.x() + d.x(), from.y() + d.y(), penColour);
        return;
    }
    QPainter p(image_);
    setupAliased(p);
    p.setPen(QPen(qc(penColour), penWidth, penStyle == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawLine(from, penPos);
}

size_t Canvas::LineShapeHash::operator()(const LineShapeKey& k) const
{
    // The casts to uint32_t keep a negative dy from spreading its sign into the half that holds
    // dx. Equal hashes of different keys do no harm, as the map compares the keys as well.
    return std::hash<uint64_t>()((uint64_t(uint32_t(k.dx)) << 32 | uint32_t(k.dy)) ^ (uint64_t(k.width) << 20) ^
                                 uint64_t(k.dot) << 40);
}

const std::vector<QPoint>& Canvas::lineShape(const LineShapeKey& key)
{
    if (auto it = lineShapes_.find(key); it != lineShapes_.end()) return it->second;
    // A bounded cache: the threads of moving trains give many extents, each drawn seldom.
    if (lineShapes_.size() >= 4096) lineShapes_.clear();
    // The line drawn aliased in white on black with room for its caps all round; the white pixels
    // are its shape. Integer positions draw the same pixels wherever the line lies.
    const int margin = key.width + 2;
    // A line running left or up starts further in, so that its end still has the margin. With
    // width 2 and dx = -10 the margin is 4: start at 14, end at 4, and 19 columns in all.
    const QPoint start(margin + std::max(0, -key.dx), margin + std::max(0, -key.dy));
    QImage scratch(std::abs(key.dx) + 2 * margin + 1, std::abs(key.dy) + 2 * margin + 1, QImage::Format_RGB32);
    scratch.fill(Qt::black);
    {
        QPainter p(&scratch);
        setupAliased(p);
        p.setPen(QPen(Qt::white, key.width, key.dot ? Qt::DotLine : Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPoint end = start + QPoint(key.dx, key.dy);
        // Both points are equal when the pen does not move; a point then leaves the dot of the
        // round pen.
        if (end == start)
            p.drawPoint(start);
        else
            p.drawLine(start, end);
    }
    // Holds offsets from the start point, negative ones included, so lineTo only adds its own
    // start.
    std::vector<QPoint> shape;
    const int scratchWidth = scratch.width(), scratchHeight = scratch.height();
    for (int yy = 0; yy < scratchHeight; ++yy) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(yy));
        for (int xx = 0; xx < scratchWidth; ++xx)
            if ((row[xx] & 0xFFFFFFu) != 0) shape.push_back(QPoint(xx, yy) - start);
    }
    return lineShapes_.emplace(key, std::move(shape)).first->second;
}

// x2 and y2 lie outside: 0, 0, 10, 12 has its right edge at column 9 and its bottom edge at row
// 11. The outline is one pixel wide whatever penWidth says, and pen width and position are
// restored.
void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    if (!image_ || x2 <= x1 || y2 <= y1) return;
    Drawing drawing(*this, QRect(x1, y1, x2 - x1, y2 - y1));
    // The fill also covers the border pixels, so it must come before the outline.
    if (!brushClear) fillInside(x1, y1, x2, y2, brushColour);
    const QPoint keep = penPos;
    const int w = penWidth;
    penWidth = 1;
    moveTo(x1, y1);
    lineTo(x2 - 1, y1);
    lineTo(x2 - 1, y2 - 1);
    lineTo(x1, y2 - 1);
    lineTo(x1, y1);
    penWidth = w;
    penPos = keep;
}

void Canvas::ellipse(int x1, int y1, int x2, int y2)
{
    if (!image_ || x2 <= x1 || y2 <= y1) return;
    const int reach = penWidth + 2;
    Drawing drawing(*this, QRect(x1, y1, x2 - x1, y2 - y1).adjusted(-reach, -reach, reach, reach));
    QPainter p(image_);
    setupAliased(p);
    p.setPen(QPen(qc(penColour), penWidth));
    if (brushClear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(qc(brushColour));
    // QPainter's outline reaches one pixel beyond the given size, so one is taken off to keep x2
    // and y2 outside, as in rectangle().
    p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void Canvas::fillRect(int x1, int y1, int x2, int y2) { fillRect(x1, y1, x2, y2, brushColour); }

void Canvas::fillRect(int x1, int y1, int x2, int y2, platform::Rgb colour)
{
    if (!image_ || x2 <= x1 || y2 <= y1) return;
    Drawing drawing(*this, QRect(x1, y1, x2 - x1, y2 - y1));
    fillInside(x1, y1, x2, y2, colour);
}

// Opens no Drawing guard, so callers must hold one. Clipping to the image comes before scanLine(),
// which needs a valid row; pixels are written as 32-bit values.
void Canvas::fillInside(int x1, int y1, int x2, int y2, platform::Rgb colour)
{
    if (!image_ || x2 <= x1 || y2 <= y1) return;
    const QRect r = QRect(x1, y1, x2 - x1, y2 - y1).intersected(image_->rect());
    if (r.isEmpty()) return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image_->scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) line[x] = colour;
    }
}

// Keeps one font at a time. Escapement is no part of the comparison, since turned text has the
// same widths; another face, size or weight replaces the entry and drops its measured widths.
const Canvas::QtFont& Canvas::qtFont() const
{
    FontSpec upright = font;
    upright.escapement = 0;
    if (!cache_ || !(cache_->description == upright)) {
        const QFont f = vorn::graphs::qtFont(upright);
        cache_ = std::make_unique<QtFont>(QtFont{upright, f, QFontMetrics(f), {}});
    }
    return *cache_;
}

// (x, y) is the top left corner of the text and also the point it turns about.
void Canvas::textOut(int x, int y, const std::string& text)
{
    if (!image_ || text.empty()) return;
    const QtFont& q = qtFont();
    const QFontMetrics& fm = q.metrics;
    const QString s = QString::fromStdString(text);
    // The text's box with room for glyphs that reach past their advance, turned as the text is.
    const int advance = textWidth(text), height = fm.height();
    QTransform turn;
    turn.translate(x, y);
    // Escapement counts tenths of a degree anticlockwise and QPainter turns clockwise, hence the
    // minus: 900 becomes -90 and the text reads upwards.
    if (font.escapement != 0) turn.rotate(-font.escapement / 10.0);
    Drawing drawing(*this, turn.mapRect(QRect(-height, -height, advance + 2 * height, 3 * height)).adjusted(-2, -2, 2, 2));
    QPainter p(image_);
    setupAliased(p);
    p.setFont(q.font);
    p.translate(x, y);
    if (font.escapement != 0) p.rotate(-font.escapement / 10.0);
    if (!brushClear) p.fillRect(QRect(0, 0, advance, height), qc(brushColour));
    p.setPen(qc(fontColour));
    // drawText takes the baseline, so the ascent is added to bring the top of the text to y.
    p.drawText(0, fm.ascent(), s);
}

int Canvas::textWidth(const std::string& text) const
{
    const QtFont& q = qtFont();
    if (const auto known = q.widths.find(text); known != q.widths.end()) return known->second;
    const int width = q.metrics.horizontalAdvance(QString::fromStdString(text));
    if (q.widths.size() >= 1024) q.widths.clear();  // bounded: the sheets' labels are few
    q.widths.emplace(text, width);
    return width;
}

// The line height depends on the font alone, so the text passed in makes no difference.
int Canvas::textHeight(const std::string&) const { return qtFont().metrics.height(); }

platform::Rgb Canvas::pixel(int x, int y) const
{
    if (!image_ || !image_->valid(x, y)) return 0;
    return image_->pixel(x, y);
}

void Canvas::setPixel(int x, int y, platform::Rgb colour)
{
    // A point outside returns before the guard is opened, leaving the drawn area as it was.
    if (!image_ || !image_->valid(x, y)) return;
    Drawing drawing(*this, QRect(x, y, 1, 1));
    Pixels(*image_).put(x, y, colour);
}

// One guard covers the whole list, with the box around all points as its area, so the key
// comparison is made once rather than for each pixel.
void Canvas::setPixels(std::initializer_list<PixelWrite> writes)
{
    if (!image_ || writes.size() == 0) return;
    int x0 = writes.begin()->x, x1 = x0, y0 = writes.begin()->y, y1 = y0;
    for (const PixelWrite& p : writes) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Only a box that misses the image entirely ends here; one that overlaps it in part goes on.
    if (!QRect(QPoint(x0, y0), QPoint(x1, y1)).intersects(image_->rect())) return;
    Drawing drawing(*this, QRect(QPoint(x0, y0), QPoint(x1, y1)));
    Pixels pixels(*image_);
    for (const PixelWrite& p : writes) pixels.put(p.x, p.y, p.colour);
}

Canvas::Drawing::Drawing(Canvas& c, const QRect& area) : c_(c), area_(area)
{
    // Only the outermost operation compares: the ones inside it see its own changes.
    if (c_.drawingDepth_++ == 0 && c_.image_ && c_.image_->cacheKey() != c_.keyAfterDrawing_)
        c_.drawnElsewhere_ = true;
}

// The key is read after the outermost operation has written, because writing changes it. In
// rectangle() the four lineTo guards sit at depth 2 and only the outer one stores the key. Areas
// are clipped, since their margins may pass the image's edge.
Canvas::Drawing::~Drawing()
{
    if (c_.image_) c_.drawn_ |= area_ & c_.image_->rect();
    if (--c_.drawingDepth_ == 0 && c_.image_) c_.keyAfterDrawing_ = c_.image_->cacheKey();
}

// The last comparison finds changes made since the latest drawing here, the flag those found when
// a drawing began. Without an image the answer is false.
bool Canvas::drawnOnlyHere() const
{
    return image_ && !drawnElsewhere_ && image_->cacheKey() == keyAfterDrawing_;
}

void Canvas::forgetDrawn()
{
    drawn_ = QRect();
    drawnElsewhere_ = false;
    keyAfterDrawing_ = image_ ? image_->cacheKey() : 0;
}

void copyWithin(QImage& image, const QRect& from, QPoint to)
{
    if (image.depth() != 32) return;
    const QPoint shift = to - from.topLeft();
    // Keeps the source pixels whose target also lies inside. In an image 100 wide, columns 80 to
    // 99 moved right by 10 shrink to 80 to 89 and land on 90 to 99.
    const QRect src = from.intersected(image.rect()).intersected(image.rect().translated(-shift));
    if (src.isEmpty()) return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const size_t rowBytes = size_t(src.width()) * 4;
    // Rows moved down go bottom first, so that none is overwritten before it is copied; memmove
    // takes care of the overlap within a row.
    const bool downwards = shift.y() > 0;
    for (int k = 0; k < src.height(); ++k) {
        const int y = downwards ? src.bottom() - k : src.top() + k;
        std::memmove(bits + qsizetype(y + shift.y()) * stride + (src.left() + shift.x()) * 4,
                     bits + qsizetype(y) * stride + src.left() * 4, rowBytes);
    }
}

const QList<QRgb>& sixteenColours()
{
    using platform::rgb;
    // A colour's place is its index in the converted picture: black 0, silver 7, grey 8, white 15.
    // Changing the order changes the stored pixel values.
    static const QList<QRgb> table = {
        rgb(0, 0, 0),     rgb(128, 0, 0),   rgb(0, 128, 0),   rgb(128, 128, 0), rgb(0, 0, 128),   rgb(128, 0, 128),
        rgb(0, 128, 128), rgb(192, 192, 192), rgb(128, 128, 128), rgb(255, 0, 0), rgb(0, 255, 0), rgb(255, 255, 0),
        rgb(0, 0, 255),   rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255)};
    return table;
}

// Alpha is set to full first, as the table's entries are opaque; -1 means that the colour is not
// in the table.
int sixteenColourIndex(QRgb pixel)
{
    const QList<QRgb>& table = sixteenColours();
    const auto at = std::find(table.begin(), table.end(), pixel | 0xFF000000u);
    return at == table.end() ? -1 : static_cast<int>(at - table.begin());
}

QImage toSixteenColours(const QImage& rgbImage)
{
    const QList<QRgb>& table = sixteenColours();
    // The sheets are drawn in the table's colours alone, so each pixel is found in the table exactly
    // (a run of one colour once), which is the nearest entry; a picture with any other colour goes
    // through the nearest-colour conversion whole. The disk save writes the sheet this way often.
    if (rgbImage.format() == QImage::Format_RGB32) {
        QImage out(rgbImage.size(), QImage::Format_Indexed8);
        out.setColorTable(table);
        // A new QImage does not take over the source's resolution, offset, pixel ratio or texts,
        // so they are copied one by one.
        out.setDotsPerMeterX(rgbImage.dotsPerMeterX());
        out.setDotsPerMeterY(rgbImage.dotsPerMeterY());
        out.setOffset(rgbImage.offset());
        out.setDevicePixelRatio(rgbImage.devicePixelRatio());
        for (const QString& key : rgbImage.textKeys()) out.setText(key, rgbImage.text(key));
        bool exact = true;
        const int width = rgbImage.width(), height = rgbImage.height();
        for (int y = 0; exact && y < height; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(rgbImage.constScanLine(y));
            uchar* to = out.scanLine(y);
            for (int x = 0; x < width;) {
                const int index = sixteenColourIndex(from[x]);
                // One foreign colour ends both loops, and the half-filled result is given up for
                // the full conversion.
                if (index < 0) {
                    exact = false;
                    break;
                }
                int end = x + 1;
                while (end < width && (from[end] | 0xFF000000u) == (from[x] | 0xFF000000u)) ++end;
                // Format_Indexed8 has one byte per pixel, so a run of 300 white pixels takes one
                // table search and 300 bytes of value 15.
                std::memset(to + x, index, static_cast<size_t>(end - x));
                x = end;
            }
        }
        if (exact) return out;
    }
    return rgbImage.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace vorn::graphs
