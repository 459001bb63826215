#include "platform/indexed_image.h"

#include "fixtures/indexed_fixture.h"

#include <gtest/gtest.h>

using namespace vorn;
using platform::IndexedImage;
using test::imageFromRows;
using test::rowsOf;

TEST(IndexedImage, BmpRoundTripKeepsIndicesAndPaletteAtOddWidths)
{
    for (int colours : {16, 200}) {
        IndexedImage img(7, 3, colours);
        for (int i = 0; i < colours; ++i) img.palette[size_t(i)] = platform::rgb(i, 255 - i, i / 2);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) img.setPixel(x, y, uint8_t((x * 3 + y * 5) % colours));
        const std::string bmp = img.toBmp();
        EXPECT_EQ(uint8_t(bmp[28]), colours <= 16 ? 4 : 8);
        IndexedImage back;
        std::string err;
        ASSERT_TRUE(IndexedImage::fromBmp(bmp, back, &err)) << err;
        EXPECT_EQ(back.width(), 7);
        EXPECT_EQ(back.height(), 3);
        EXPECT_EQ(back.pixels(), img.pixels());
        EXPECT_EQ(back.palette, img.palette);
    }
}

TEST(IndexedImage, MalformedBmpIsRefusedWithoutReadingPastTheBytes)
{
    IndexedImage img(5, 4, 16);
    const std::string good = img.toBmp();
    IndexedImage out;
    std::string err;
    // Cut anywhere: refused, never read past the end (the sanitizer build checks the reads).
    for (size_t n : {size_t(0), size_t(10), size_t(40), size_t(60), good.size() - 1}) {
        EXPECT_FALSE(IndexedImage::fromBmp(std::string_view(good).substr(0, n), out, &err)) << n;
        EXPECT_FALSE(err.empty());
    }
    // 24-bit and compressed files are not palette images.
    std::string rgb = good;
    rgb[28] = 24;
    EXPECT_FALSE(IndexedImage::fromBmp(rgb, out, &err));
    std::string rle = good;
    rle[30] = 2;
    EXPECT_FALSE(IndexedImage::fromBmp(rle, out, &err));
    // A pixel naming an entry beyond the palette's used count.
    std::string used = good;
    used[46] = 2;  // two colours in use
    used[14 + 40 + 16 * 4] = char(0x55);  // first stored row
    EXPECT_FALSE(IndexedImage::fromBmp(used, out, &err));
}

TEST(IndexedImage, TopDownEightBitFileReadsRowsInOrder)
{
    IndexedImage img(2, 2, 256);
    std::string bmp = img.toBmp();
    // Make it top-down (negative height) with rows 0: 1 2, 1: 3 4.
    const int32_t h = -2;
    for (int i = 0; i < 4; ++i) bmp[22 + i] = char((uint32_t(h) >> (8 * i)) & 0xFF);
    const size_t at = 14 + 40 + 256 * 4;
    bmp[at] = 1, bmp[at + 1] = 2, bmp[at + 4] = 3, bmp[at + 5] = 4;
    IndexedImage out;
    ASSERT_TRUE(IndexedImage::fromBmp(bmp, out));
    EXPECT_EQ(out.pixel(0, 0), 1);
    EXPECT_EQ(out.pixel(1, 0), 2);
    EXPECT_EQ(out.pixel(0, 1), 3);
    EXPECT_EQ(out.pixel(1, 1), 4);
}

TEST(IndexedImage, CopyAndFillAreClippedToBothImages)
{
    IndexedImage src = imageFromRows({"123", "456", "789"});
    IndexedImage dst = imageFromRows({"0000", "0000", "0000"});
    dst.copyFrom(src, 0, 0, 2, 2, -1, 1);  // one column and one row fall outside
    EXPECT_EQ(rowsOf(dst), (std::vector<std::string>{"0000", "2300", "5600"}));
    dst.copyFrom(src, -2, 1, 5, 1, 0, 0);  // source wider than the source image
    EXPECT_EQ(rowsOf(dst)[0], "0045");
    dst.copyFrom(src, 2, 2, 1, 1, 0, 0);  // inverted: nothing
    dst.copyFrom(src, 0, 0, 2, 2, 60000, -60000);
    EXPECT_EQ(rowsOf(dst)[0], "0045");
    dst.fillRect(2, -5, 100, 7, 9);
    EXPECT_EQ(rowsOf(dst), (std::vector<std::string>{"0099", "2399", "5600"}));
    EXPECT_EQ(dst.pixel(-1, 0), -1);
    EXPECT_EQ(dst.pixel(4, 0), -1);
    dst.setPixel(4, 0, 1);  // ignored
    dst.replaceIndex(9, 1);
    EXPECT_EQ(rowsOf(dst)[0], "0011");
}

TEST(IndexedImage, LineLeavesOutItsEndPoint)
{
    IndexedImage img = imageFromRows({"00000", "00000", "00000"});
    img.drawLine(0, 1, 5, 1, 3);  // across the whole width: 0..4
    img.drawLine(2, 0, 2, 0, 9);  // zero length: nothing
    img.drawLine(4, 0, 4, 2, 9);  // vertical, rows 0 and 1
    img.drawLine(-3, 2, 2, 2, 7); // starts outside
    EXPECT_EQ(rowsOf(img), (std::vector<std::string>{"00009", "33339", "77000"}));
}

TEST(IndexedImage, FloodFillTakesTheFourConnectedAreaOfOneIndex)
{
    IndexedImage img = imageFromRows({
        "33030",
        "30033",
        "33300",
        "00033",
    });
    EXPECT_EQ(img.floodFill(0, 0, 15), QRect(0, 0, 3, 3));
    // The diagonal neighbour at (3,0)-(4,1) is not reached; (3,3) is separate.
    EXPECT_EQ(rowsOf(img), (std::vector<std::string>{"FF030", "F0033", "FFF00", "00033"}));
    EXPECT_TRUE(img.floodFill(-1, 0, 1).isEmpty());  // outside: nothing
    EXPECT_TRUE(img.floodFill(0, 0, 15).isEmpty());  // same index: nothing
    EXPECT_EQ(rowsOf(img)[0], "FF030");
}

TEST(IndexedImage, NearestIndexPrefersTheFirstExactEntry)
{
    IndexedImage img(1, 1, 4);
    img.palette = {platform::rgb(0, 0, 0), platform::rgb(64, 64, 64), platform::rgb(64, 64, 64), platform::rgb(0, 255, 255)};
    EXPECT_EQ(img.nearestIndex(platform::rgb(64, 64, 64)), 1);
    EXPECT_EQ(img.nearestIndex(platform::rgb(10, 250, 240)), 3);
}
