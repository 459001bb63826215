// The console bitmap: a 16-colour file as it is, an 8-bit one brought to 16 entries by colour, and
// everything else refused.
#include "diagram/console_bitmap.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::IndexedImage;
using platform::rgb;

// An 8-bit image whose pixels use `colours` colours, at the indices 20, 21, ... (beyond 16) and 3.
IndexedImage eightBit(int colours)
{
    IndexedImage img(colours + 1, 2, 256, 3);
    for (int i = 0; i < 256; ++i) img.palette[size_t(i)] = rgb(uint8_t(i), uint8_t(255 - i), 7);
    img.setPixel(0, 0, 3);
    for (int c = 1; c < colours; ++c) img.setPixel(c, 1, uint8_t(19 + c));
    return img;
}

TEST(ConsoleBitmap, SixteenColoursAreTakenAndMoreRefused)
{
    // A 4-bit file keeps its indices and palette.
    IndexedImage four(5, 3, 16);
    for (int i = 0; i < 16; ++i) four.palette[size_t(i)] = rgb(uint8_t(16 * i), 0, 0);
    four.setPixel(4, 2, 15);
    IndexedImage out;
    ASSERT_TRUE(consoleBitmapFromBytes(four.toBmp(), out));
    EXPECT_EQ(out.palette, four.palette);
    EXPECT_EQ(out.pixels(), four.pixels());

    struct Case { int colours; bool taken; };
    for (const Case c : {Case{2, true}, Case{16, true}, Case{17, false}}) {
        SCOPED_TRACE(c.colours);
        const IndexedImage img = eightBit(c.colours);
        ASSERT_GT(img.toBmp()[28], 4);  // written with 8 bits per pixel
        IndexedImage r;
        ASSERT_EQ(consoleBitmapFromBytes(img.toBmp(), r), c.taken);
        if (!c.taken) continue;
        ASSERT_EQ(r.palette.size(), 16u);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                ASSERT_LT(r.pixel(x, y), 16);
                EXPECT_EQ(r.palette[size_t(r.pixel(x, y))], img.palette[size_t(img.pixel(x, y))]) << x << "," << y;
            }
        EXPECT_EQ(r.pixel(0, 0), 3);  // an index below 16 keeps its place in the layout
    }
}

TEST(ConsoleBitmap, WhatIsNoPaletteBitmapIsRefused)
{
    std::string bmp = IndexedImage(4, 4, 16).toBmp();
    std::string rgb24 = bmp;
    rgb24[28] = 24;
    // A header claiming 65535 x 65535 pixels is refused before anything is decoded.
    std::string huge = bmp;
    for (size_t at : {18u, 22u}) huge.replace(at, 4, std::string("\xFF\xFF\x00\x00", 4));
    const std::string cases[] = {"", "\x89PNG\r\n\x1a\n", bmp.substr(0, bmp.size() / 2), rgb24, huge};
    for (const std::string& bytes : cases) {
        IndexedImage out;
        EXPECT_FALSE(consoleBitmapFromBytes(bytes, out)) << bytes.size();
    }
}

}  // namespace
}  // namespace vorn
