#include "diagram/lamp_paint.h"

#include "diagram/palette.h"
#include "fixtures/indexed_fixture.h"

#include <gtest/gtest.h>

using namespace vorn;
using test::imageFromRows;
using test::rowsOf;

namespace {

// The extent of the pixels of index `idx`.
QRect extentOf(const platform::IndexedImage& img, int idx, int* count)
{
    QRect r;
    *count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == idx) {
                r |= QRect(x, y, 1, 1);
                ++*count;
            }
    return r;
}

}  // namespace

TEST(LampPaint, ShapeBySizeCode)
{
    // On an image of solid off-grey every box pixel turns red; the extent is the lamp's shape.
    struct Case { int code; QRect box; int pixels; };
    const Case cases[] = {
        {1, QRect(20, 10, 1, 3), 3},
        {11, QRect(20, 10, 11, 3), 33},
        {44, QRect(20, 10, 44, 3), 132},
        {45, QRect(20, 10, 45, 3), 135},
        // a name lamp: 47 x 9 and the lamp-coloured columns of its brackets, 18..19 and 67..68
        {47, QRect(18, 10, 51, 9), 47 * 9 + 2 * (7 + 5)},
        {99, QRect(18, 10, 103, 9), 99 * 9 + 2 * (7 + 5)},
        {100, QRect(), 0},
        {101, QRect(20, 10, 5, 1), 5},
        {150, QRect(20, 10, 5, 50), 250},
        {200, QRect(20, 10, 5, 100), 500},
        {201, QRect(20, 10, 3, 1), 3},
        {350, QRect(20, 10, 3, 150), 450},
    };
    for (const Case& c : cases) {
        platform::IndexedImage img(140, 170, 16, kPalGrey);
        const QRect touched = paintLamp(img, 20, 10, c.code, 1);
        int n = 0;
        const QRect red = extentOf(img, kPalRed, &n);
        EXPECT_EQ(red, c.box) << c.code;
        EXPECT_EQ(n, c.pixels) << c.code;
        if (c.pixels) EXPECT_TRUE(touched.contains(red)) << c.code;
        else EXPECT_TRUE(touched.isEmpty());
    }
}

TEST(LampPaint, EdgeBlendFollowsThePixelLeftOfTheBoxAndRoundTripsExactly)
{
    // A short lamp next to a black outline: edges are blends with black.
    const std::vector<std::string> onBlack = {
        "0000000",
        "0434340",
        "0313130",  // two background pixels inside the box stay
        "0424240",
        "0000000",
    };
    auto img = imageFromRows(onBlack);
    paintLamp(img, 1, 1, 5, 1);
    EXPECT_EQ(rowsOf(img), (std::vector<std::string>{"0000000", "0A9A9A0", "0919190", "0A2A2A0", "0000000"}));
    paintLamp(img, 1, 1, 5, 3);
    EXPECT_EQ(rowsOf(img)[1], "0DCDCD0");
    paintLamp(img, 1, 1, 5, 0);
    EXPECT_EQ(rowsOf(img), onBlack);

    // The same lamp lying on the background: edges become blends with the background.
    const std::vector<std::string> onFon = {"1111111", "1535351", "1333331", "1535351", "1111111"};
    img = imageFromRows(onFon);
    paintLamp(img, 1, 1, 5, 2);
    EXPECT_EQ(rowsOf(img), (std::vector<std::string>{"1111111", "1868681", "1666661", "1868681", "1111111"}));
    paintLamp(img, 1, 1, 5, 0);
    EXPECT_EQ(rowsOf(img), onFon);

    // Code 45 always blends with black, even on the background.
    img = platform::IndexedImage(47, 3, 16, kPalBackground);
    img.fillRect(1, 0, 45, 3, kPalGreyBackground);
    paintLamp(img, 1, 0, 45, 1);
    EXPECT_EQ(img.pixel(1, 0), kPalRedBlack);
    EXPECT_EQ(img.pixel(46, 0), kPalBackground);
}

TEST(LampPaint, VerticalLampKeepsItsBackgroundBlends)
{
    auto img = imageFromRows({"1111111", "1545451", "1434341", "1111111"});
    paintLamp(img, 1, 1, 102, 1);  // 5 wide, 2 high
    EXPECT_EQ(rowsOf(img), (std::vector<std::string>{"1111111", "15A5A51", "1A9A9A1", "1111111"}));
    // A tall narrow lamp (codes from 201) checks the pixel on its left like a short one.
    img = imageFromRows({"1535", "1535"});
    paintLamp(img, 1, 0, 202, 1);
    EXPECT_EQ(rowsOf(img), (std::vector<std::string>{"1B9B", "1B9B"}));
}

TEST(LampPaint, NameLampBrackets)
{
    platform::IndexedImage img(60, 9, 16, kPalBlack);
    img.fillRect(5, 0, 47, 9, kPalGrey);
    paintLamp(img, 5, 0, 47, 3);
    auto col = [&](int x) {
        std::string s;
        for (int y = 0; y < 9; ++y) s += "0123456789ABCDEF"[img.pixel(x, y)];
        return s;
    };
    EXPECT_EQ(col(4), "0CCCCCCC0");
    EXPECT_EQ(col(3), "0DCCCCCD0");
    EXPECT_EQ(col(2), "000DDD000");
    EXPECT_EQ(col(1), "000000000");
    EXPECT_EQ(col(52), "0CCCCCCC0");
    EXPECT_EQ(col(53), "0DCCCCCD0");
    EXPECT_EQ(col(54), "000DDD000");
    EXPECT_EQ(col(55), "000000000");
}

TEST(LampPaint, BoxesAreClippedToTheScheme)
{
    platform::IndexedImage img(10, 10, 16, kPalGrey);
    EXPECT_EQ(paintLamp(img, 8, 8, 47, 1), QRect(5, 8, 5, 2));
    EXPECT_EQ(paintLamp(img, 0, 0, 350, 1), QRect(0, 0, 3, 10));  // no pixel left of x 0
    EXPECT_TRUE(paintLamp(img, 60000, 60000, 11, 1).isEmpty());
    EXPECT_EQ(img.pixel(9, 9), kPalRed);
}
