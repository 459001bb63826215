#pragma once
// A drawing surface with the old library's canvas behaviour over an RGB image: a pen position that
// lines start from, lines that leave out their end point, text placed by its top-left corner with or
// without a filled background, rectangles whose outline stays inside the given corners. Everything is
// painted without smoothing, so the sheet holds only the colours it was given and converts to the
// 16-colour table exactly when it is written.
#include "platform/tcolor.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn::graphs {

enum class PenStyle { Solid, Dot };

// The faces the sheets name do not exist here; each maps to an installed face at the same pixel size.
enum class Face { SansSerif, Serif };

struct FontSpec {
    Face face = Face::SansSerif;
    int pixelSize = 11;  // 8 pt at 96 pixels per inch
    bool bold = false;
    int escapement = 0;  // tenths of a degree, counter-clockwise
    bool operator==(const FontSpec&) const = default;
};
// Pixel height of a point size at 96 pixels per inch.
int pointsToPixels(int points);

class Canvas {
public:
    explicit Canvas(QImage* image = nullptr) : image_(image) {}
    void setImage(QImage* image)
    {
        image_ = image;
        drawnElsewhere_ = true;
    }
    QImage* image() const { return image_; }
    int width() const { return image_ ? image_->width() : 0; }
    int height() const { return image_ ? image_->height() : 0; }

    platform::Rgb penColour = platform::tcolor::kBlack;
    int penWidth = 1;
    PenStyle penStyle = PenStyle::Solid;
    platform::Rgb brushColour = platform::rgb(255, 255, 255);
    bool brushClear = false;  // text and shapes leave what is under them
    platform::Rgb fontColour = platform::tcolor::kBlack;
    FontSpec font;
    QPoint penPos;

    void moveTo(int x, int y) { penPos = {x, y}; }
    // A line from the pen position to (x, y), the end point left out; the pen moves there.
    void lineTo(int x, int y);
    // The outline in the pen, the inside in the brush, covering x1..x2-1 and y1..y2-1.
    void rectangle(int x1, int y1, int x2, int y2);
    // An ellipse inside the same box.
    void ellipse(int x1, int y1, int x2, int y2);
    // The brush over x1..x2-1, y1..y2-1, no outline.
    void fillRect(int x1, int y1, int x2, int y2);
    void fillRect(int x1, int y1, int x2, int y2, platform::Rgb colour);
    // Text with its top-left corner at (x, y) (turned by the font's escapement around that corner);
    // on the brush colour unless the brush is clear.
    void textOut(int x, int y, const std::string& text);
    int textWidth(const std::string& text) const;
    int textHeight(const std::string& text) const;

    platform::Rgb pixel(int x, int y) const;  // 0 outside the image
    void setPixel(int x, int y, platform::Rgb colour);
    // Several pixels in one operation (those outside the image left out), as `setPixel` one after
    // the other would set them.
    struct PixelWrite {
        int x, y;
        platform::Rgb colour;
    };
    void setPixels(std::initializer_list<PixelWrite> pixels);

    // What the canvas drew since `forgetDrawn`: a rectangle holding every pixel its operations may
    // have changed, and whether the image changed through the canvas alone (a write to the image by
    // any other way, or another image put in its place, makes the area say nothing).
    QRect drawnArea() const { return drawn_; }
    bool drawnOnlyHere() const;
    void forgetDrawn();

private:
    // Kept around every drawing operation: notes a change of the image since the canvas last drew,
    // then the area the operation may have touched.
    class Drawing {
    public:
        Drawing(Canvas& c, const QRect& area);
        ~Drawing();

    private:
        Canvas& c_;
        QRect area_;
    };
    // The image's pixels written directly, inside one drawing operation (taking them detaches the
    // image once, as every write to it must).
    class Pixels {
    public:
        explicit Pixels(QImage& image)
            : bits_(reinterpret_cast<QRgb*>(image.bits())), stride_(image.bytesPerLine() / 4), w_(image.width()),
              h_(image.height())
        {
        }
        void put(int x, int y, platform::Rgb colour)
        {
            if (unsigned(x) < unsigned(w_) && unsigned(y) < unsigned(h_)) bits_[qsizetype(y) * stride_ + x] = colour;
        }

    private:
        QRgb* bits_;
        qsizetype stride_;
        int w_, h_;
    };
    void fillInside(int x1, int y1, int x2, int y2, platform::Rgb colour);
    // The Qt font of `font` (turning aside), made again only when the description changes.
    struct QtFont {
        FontSpec description;
        QFont font;
        QFontMetrics metrics;
        // The widths measured in this font, by text (a measure shapes the text each time; the status
        // lines measure the same few numbers over and over).
        mutable std::unordered_map<std::string, int> widths;
    };
    const QtFont& qtFont() const;
    // The pixels a wide line covers, relative to its start, by pen width, style and the line's
    // extent: the raster engine's own drawing of that line once, reused wherever the same line is
    // drawn again (a standing train's thread is the same short line every simulated second).
    struct LineShapeKey {
        int width, dot, dx, dy;
        bool operator==(const LineShapeKey&) const = default;
    };
    struct LineShapeHash {
        size_t operator()(const LineShapeKey& k) const;
    };
    const std::vector<QPoint>& lineShape(const LineShapeKey& key);
    QImage* image_;
    QRect drawn_;
    qint64 keyAfterDrawing_ = 0;  // the image's cache key after the canvas last drew (or forgot)
    bool drawnElsewhere_ = true;
    int drawingDepth_ = 0;
    mutable std::unique_ptr<QtFont> cache_;
    std::unordered_map<LineShapeKey, std::vector<QPoint>, LineShapeHash> lineShapes_;
};

// The 16 colours a sheet is written with (the standard 16-colour table).
const QList<QRgb>& sixteenColours();
// The entries of that table the sheets are drawn in by name.
namespace sheet_colour {
constexpr platform::Rgb kBlack = platform::rgb(0, 0, 0);
constexpr platform::Rgb kGrey = platform::rgb(128, 128, 128);
constexpr platform::Rgb kSilver = platform::rgb(192, 192, 192);
constexpr platform::Rgb kRed = platform::rgb(255, 0, 0);
constexpr platform::Rgb kYellow = platform::rgb(255, 255, 0);
constexpr platform::Rgb kWhite = platform::rgb(255, 255, 255);
}  // namespace sheet_colour
// The entry of that table a pixel is, -1 for a colour off the table (RGB32 keeps no alpha).
int sixteenColourIndex(QRgb pixel);
// An image in the 16 colours (each pixel the nearest entry), as the picture files hold it.
QImage toSixteenColours(const QImage& rgb);

// The pixels of `from` copied to the rectangle of its size at `to` in the same 32-bit image, as a copy
// of the rectangle drawn there would put them (the two may overlap); what falls outside the image is
// left out.
void copyWithin(QImage& image, const QRect& from, QPoint to);

// Every point of the line from (x0, y0) to (x1, y1), the end point left out, in order.
template <typename F>
void forEachLinePoint(int x0, int y0, int x1, int y1, F&& point)
{
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        point(x, y);
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace vorn::graphs
