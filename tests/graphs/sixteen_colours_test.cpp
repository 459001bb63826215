// The pictures in the 16 colours: the drawn sheets give exactly what the nearest-colour conversion
// gives, pixel for pixel and byte for byte in the written file; a picture with other colours too.
#include "graphs/graph_fixture.h"

#include <QBuffer>
#include <QImageWriter>

namespace vorn::test {
namespace {

QByteArray bmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

QImage nearestColours(const QImage& rgb)
{
    return rgb.convertToFormat(QImage::Format_Indexed8, graphs::sixteenColours(), Qt::ThresholdDither | Qt::AvoidDither);
}

void expectSameConversion(const QImage& rgb, const char* what)
{
    const QImage fast = graphs::toSixteenColours(rgb), nearest = nearestColours(rgb);
    ASSERT_EQ(fast.format(), QImage::Format_Indexed8) << what;
    EXPECT_EQ(fast.colorTable(), nearest.colorTable()) << what;
    EXPECT_EQ(fast.size(), nearest.size()) << what;
    int differing = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) differing += fast.pixelIndex(x, y) != nearest.pixelIndex(x, y);
    EXPECT_EQ(differing, 0) << what;
    EXPECT_EQ(bmpBytes(fast), bmpBytes(nearest)) << what;
}

TEST_F(GraphTest, DrawnSheetsAndOtherColoursConvertAsTheNearestColour)
{
    load(graphLine());
    createSheets();
    sheets->Holst_GID.fillRect(10, 10, 20, 20, platform::rgb(0, 0, 0));
    QImage sheet = sheets->Image_GID;
    sheet.setDotsPerMeterX(2835);
    sheet.setDotsPerMeterY(3780);
    expectSameConversion(sheet, "the executed-movement sheet");

    // Colours off the table anywhere in the picture: the first pixel, the middle, the last.
    for (const QPoint at : {QPoint(0, 0), QPoint(sheet.width() / 2, 40), QPoint(sheet.width() - 1, sheet.height() - 1)}) {
        QImage other = sheet;
        other.setPixel(at, platform::rgb(250, 10, 10));
        other.setPixel((at.x() + 7) % other.width(), at.y(), platform::rgb(100, 100, 100));
        expectSameConversion(other, "a colour off the table");
    }
    // Every grey from black to white, each in its own column.
    QImage greys(256, 3, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 3; ++y) greys.setPixel(x, y, platform::rgb(x, x, 255 - x));
    expectSameConversion(greys, "the greys");
    // A picture with an alpha channel goes the general way.
    QImage alpha(4, 4, QImage::Format_ARGB32);
    alpha.fill(qRgba(255, 0, 0, 40));
    expectSameConversion(alpha, "a picture with alpha");
}

}  // namespace
}  // namespace vorn::test
