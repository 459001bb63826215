// The canvas draws a wide line from its kept shape exactly as the raster engine draws that line in
// place: every extent, pen width and style, anywhere on the image, at its edges and beyond them.
#include "graphs/canvas.h"
#include "graphs/graph_fixture.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <string>

namespace vorn::graphs {
namespace {

// A background with every pixel known, so a pixel painted over or left out shows.
QImage patterned(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, (x * 7 + y * 13) % 3 == 0 ? 0xFFC0C0C0u : 0xFFFFFFFFu);
    return img;
}

// The same line drawn straight by the raster engine, as the canvas draws the largest lines.
void drawDirect(QImage& img, QPoint from, QPoint to, int width, bool dot, QRgb colour)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor::fromRgb(colour), width, dot ? Qt::DotLine : Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (from == to)
        p.drawPoint(from);
    else
        p.drawLine(from, to);
}

TEST(CanvasLines, WideLinesMatchTheRasterEngineEverywhere)
{
    struct Extent {
        int dx, dy;
    };
    const Extent extents[] = {{0, 0},  {1, 0},   {-1, 0}, {0, 1},   {0, -1},   {5, 0},   {-5, 0},  {0, 7},
                              {1, 1},  {-1, -1}, {3, 1},  {1, 3},   {-7, 2},   {2, -9},  {30, 0},  {-30, 0},
                              {30, 1}, {30, -1}, {29, 12}, {-11, 40}, {60, 60}, {100, 3}, {-3, -100}};
    const QPoint starts[] = {{60, 50}, {0, 0}, {1, 1}, {119, 99}, {118, 50}, {60, 0}, {-2, 40}, {60, 101}, {-40, -30}};
    const QRgb colour = 0xFFFF0000u;
    for (int width : {2, 3}) {
        for (bool dot : {false, true}) {
            QImage mine = patterned(120, 100), direct = mine;
            Canvas c(&mine);
            c.penWidth = width;
            c.penStyle = dot ? PenStyle::Dot : PenStyle::Solid;
            c.penColour = colour;
            for (const QPoint& s : starts) {
                for (const Extent& e : extents) {
                    const QPoint to = s + QPoint(e.dx, e.dy);
                    c.moveTo(s.x(), s.y());
                    c.lineTo(to.x(), to.y());
                    EXPECT_EQ(c.penPos, to);
                    drawDirect(direct, s, to, width, dot, colour);
                    const std::string what = "width " + std::to_string(width) + (dot ? " dot" : " solid") + " from " +
                                             std::to_string(s.x()) + "," + std::to_string(s.y()) + " by " +
                                             std::to_string(e.dx) + "," + std::to_string(e.dy);
                    ASSERT_EQ(mine, direct) << what;
                }
            }
        }
    }
}

TEST(CanvasLines, TheSameLineAgainPaintsOverWhatWasDrawnSince)
{
    QImage img = patterned(40, 20);
    Canvas c(&img);
    c.penWidth = 2;
    c.penColour = 0xFFFF0000u;
    c.moveTo(10, 10);
    c.lineTo(10, 10);
    const QImage first = img;
    c.penColour = 0xFF0000FFu;  // another train's thread across the point
    c.moveTo(5, 10);
    c.lineTo(15, 10);
    c.penColour = 0xFFFF0000u;
    c.moveTo(10, 10);
    c.lineTo(10, 10);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_TRUE(first.pixel(x, y) != 0xFFFF0000u || img.pixel(x, y) == 0xFFFF0000u) << x << "," << y;
}

// The smallest rectangle holding every pixel that differs between two images of one size.
QRect changedArea(const QImage& a, const QImage& b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

TEST(CanvasLines, TheDrawnAreaHoldsEveryPixelAnOperationChanged)
{
    test::ensureGuiApplication();  // for the fonts
    struct Operation {
        const char* what;
        std::function<void(Canvas&)> draw;
    };
    const Operation operations[] = {
        {"a pixel", [](Canvas& c) { c.setPixel(7, 9, 0xFFFF0000u); }},
        {"a thin dotted line", [](Canvas& c) { c.penStyle = PenStyle::Dot; c.moveTo(5, 50); c.lineTo(90, 20); }},
        {"a wide line", [](Canvas& c) { c.penWidth = 3; c.moveTo(100, 10); c.lineTo(40, 70); }},
        {"a wide point at the edge", [](Canvas& c) { c.penWidth = 2; c.moveTo(0, 79); c.lineTo(0, 79); }},
        {"a rectangle", [](Canvas& c) { c.rectangle(20, 20, 60, 40); }},
        {"an ellipse", [](Canvas& c) { c.penWidth = 2; c.brushClear = true; c.ellipse(30, 10, 80, 60); }},
        {"a filled area", [](Canvas& c) { c.fillRect(110, 70, 200, 90, 0xFF0000FFu); }},
        {"text", [](Canvas& c) { c.brushClear = false; c.textOut(10, 30, "2004 Сургут"); }},
        {"text turned", [](Canvas& c) { c.font.escapement = 600; c.textOut(60, 70, "1245 Ингуягун"); }},
        {"text turned the other way", [](Canvas& c) { c.font.escapement = -450; c.textOut(20, 5, "602"); }},
    };
    for (const Operation& o : operations) {
        QImage img = patterned(120, 80);
        Canvas c(&img);
        c.penColour = 0xFFFF0000u;
        c.fontColour = 0xFF0000FFu;
        c.brushColour = 0xFF00FF00u;
        c.forgetDrawn();
        const QImage before = img;
        o.draw(c);
        const QRect changed = changedArea(before, img);
        EXPECT_FALSE(changed.isEmpty()) << o.what;
        EXPECT_TRUE(c.drawnArea().contains(changed)) << o.what;
        EXPECT_TRUE(c.drawnOnlyHere()) << o.what;
    }
}

TEST(CanvasLines, AChangeOfTheImageBesideTheCanvasIsSeenUntilForgotten)
{
    QImage img = patterned(40, 20);
    Canvas c(&img);
    EXPECT_FALSE(c.drawnOnlyHere());  // nothing is known before the first forget
    c.forgetDrawn();
    EXPECT_TRUE(c.drawnOnlyHere());
    EXPECT_TRUE(c.drawnArea().isEmpty());
    img.setPixel(3, 3, 0xFF000000u);  // beside the canvas, then the canvas draws again
    c.setPixel(5, 5, 0xFFFF0000u);
    EXPECT_FALSE(c.drawnOnlyHere());
    c.forgetDrawn();
    c.setPixel(5, 6, 0xFFFF0000u);
    EXPECT_TRUE(c.drawnOnlyHere());
    { QPainter p(&img); p.fillRect(0, 0, 2, 2, Qt::black); }  // after the canvas's last drawing
    EXPECT_FALSE(c.drawnOnlyHere());
    c.forgetDrawn();
    img = patterned(40, 20);  // another image in its place
    EXPECT_FALSE(c.drawnOnlyHere());
}

// The thin lines are written straight into the image: the same pixels as setting every point of the
// line (every other one dotted) one by one, at the edges and beyond them too.
TEST(CanvasLines, ThinLinesSetThePointsOfTheLine)
{
    const QPoint starts[] = {{30, 20}, {0, 0}, {59, 39}, {-5, 10}, {30, -3}, {70, 45}};
    const QPoint extents[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {25, 0}, {-25, 0}, {0, 30},
                              {0, -30}, {7, 3}, {-3, 11}, {40, -40}, {-80, 50}, {90, 1}};
    const QRgb colour = 0xFFFF0000u;
    for (bool dot : {false, true}) {
        QImage mine = patterned(60, 40), plain = mine;
        Canvas c(&mine);
        c.penStyle = dot ? PenStyle::Dot : PenStyle::Solid;
        c.penColour = colour;
        for (const QPoint& s : starts)
            for (const QPoint& e : extents) {
                const QPoint to = s + e;
                c.moveTo(s.x(), s.y());
                c.lineTo(to.x(), to.y());
                int n = 0;
                forEachLinePoint(s.x(), s.y(), to.x(), to.y(), [&](int x, int y) {
                    if ((!dot || n % 2 == 0) && plain.valid(x, y)) plain.setPixel(x, y, colour);
                    ++n;
                });
                ASSERT_EQ(mine, plain) << (dot ? "dot" : "solid") << " from " << s.x() << "," << s.y() << " by "
                                       << e.x() << "," << e.y();
            }
    }
}

// Several pixels at once are what setting them one after the other gives: the later one wins where
// they meet, and those outside the image are left out.
TEST(CanvasPixels, SeveralAtOnceAsOneAfterTheOther)
{
    using W = Canvas::PixelWrite;
    const std::vector<std::vector<W>> cases = {
        {{5, 5, 0xFFFF0000u}, {5, 9, 0xFFFFFFFFu}, {5, 13, 0xFF00FF00u}},
        {{5, 5, 0xFFFF0000u}, {5, 5, 0xFFFFFFFFu}, {5, 5, 0xFF00FF00u}},
        {{-1, 5, 0xFFFF0000u}, {5, -1, 0xFFFFFFFFu}, {39, 19, 0xFF00FF00u}},
        {{-1, 5, 0xFFFF0000u}, {5, -1, 0xFFFFFFFFu}, {40, 20, 0xFF00FF00u}},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::vector<W>& writes = cases[k];
        QImage together = patterned(40, 20), apart = together;
        Canvas a(&together), b(&apart);
        a.forgetDrawn();
        a.setPixels({writes[0], writes[1], writes[2]});
        for (const W& w : writes) b.setPixel(w.x, w.y, w.colour);
        EXPECT_EQ(together, apart) << "case " << k;
        EXPECT_TRUE(a.drawnOnlyHere()) << "case " << k;
        for (const W& w : writes) {
            if (together.valid(w.x, w.y)) {
                EXPECT_TRUE(a.drawnArea().contains(w.x, w.y)) << "case " << k;
            }
        }
    }
}

// A rectangle moved within its image holds what a copy of it drawn there would: to every side, over
// itself, and partly or wholly outside the image.
TEST(CanvasPixels, ARectangleMovedWithinItsImageIsItsCopyDrawnThere)
{
    struct Move {
        QRect from;
        QPoint to;
    };
    const Move moves[] = {
        {{20, 0, 25, 30}, {3, 0}},   {{3, 0, 25, 30}, {20, 0}},  {{0, 10, 50, 20}, {0, 4}},
        {{0, 4, 50, 20}, {0, 10}},   {{10, 5, 20, 10}, {13, 8}}, {{10, 5, 20, 10}, {7, 2}},
        {{-5, -5, 20, 20}, {10, 10}}, {{30, 20, 40, 40}, {-10, -10}}, {{0, 0, 50, 30}, {45, 25}},
        {{5, 5, 10, 10}, {100, 5}},  {{5, 5, 0, 10}, {0, 0}},    {{5, 5, 10, -3}, {0, 0}},
    };
    for (const Move& m : moves) {
        QImage moved = patterned(50, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 50; ++x) moved.setPixel(x, y, 0xFF000000u | uint32_t(x * 5 + y * 1000));
        QImage drawn = moved.copy();
        copyWithin(moved, m.from, m.to);
        const QRect src = m.from.intersected(drawn.rect());
        if (!src.isEmpty()) {
            const QImage part = drawn.copy(src);
            QPainter p(&drawn);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(m.to + (src.topLeft() - m.from.topLeft()), part);
        }
        EXPECT_EQ(moved, drawn) << m.from.x() << "," << m.from.y() << " " << m.from.width() << "x" << m.from.height()
                                << " to " << m.to.x() << "," << m.to.y();
    }
}

// A width measured again, in any order of faces and sizes, is the width a canvas that never measured
// anything gives.
TEST(CanvasText, AWidthMeasuredAgainIsTheFreshMeasure)
{
    test::ensureGuiApplication();
    QImage img = patterned(10, 10);
    Canvas kept(&img);
    const FontSpec fonts[] = {{Face::SansSerif, 12, false}, {Face::Serif, 27, true}, {Face::SansSerif, 12, false, 900},
                              {Face::SansSerif, 19, false}};
    const std::string texts[] = {"5", " 5", "  5", "12", "   № 2001   вид движ 1", "", "IА", "Сургут"};
    for (int round = 0; round < 3; ++round)
        for (const FontSpec& f : fonts)
            for (const std::string& t : texts) {
                kept.font = f;
                Canvas fresh(&img);
                fresh.font = f;
                ASSERT_EQ(kept.textWidth(t), fresh.textWidth(t)) << t << " at " << f.pixelSize;
            }
}

}  // namespace
}  // namespace vorn::graphs
