/*
 * Checks the colour arithmetic behind the scheme's palette with fixed numbers: unpacking of packed
 * colours, scaling by brightness, blending of two colours, and the order of the finished table.
 * The rounding checked in the first tests carries into the last one, where most entries are
 * blends.
 */
#include "diagram/palette.h"

#include <gtest/gtest.h>

using namespace vorn;
using platform::rgb;

TEST(Palette, ColourConstantsAreConvertedFromBlueGreenRed)
{
    // The lowest byte is red: 0x80FFFF splits into blue 128, green 255, red 255.
    EXPECT_EQ(platform::fromTColor(0x80FFFF), rgb(255, 255, 128));
    EXPECT_EQ(platform::fromTColor(0x0000FF), rgb(255, 0, 0));
    EXPECT_EQ(platform::fromTColor(0xFFFF00), rgb(0, 255, 255));
    EXPECT_EQ(lampColour(0), rgb(64, 64, 64));
    EXPECT_EQ(lampColour(7), rgb(0, 255, 0));
}

TEST(Palette, BackgroundBrightnessRoundsHalfToEven)
{
    // y is a percentage applied to each channel, so 100 returns the colour unchanged.
    struct Case { int r, g, b, y; platform::Rgb want; };
    const Case cases[] = {
        {80, 128, 80, 150, rgb(120, 192, 120)},
        {80, 128, 80, 50, rgb(40, 64, 40)},
        {80, 128, 80, 100, rgb(80, 128, 80)},
        {255, 200, 171, 150, rgb(255, 255, 255)},  // capped at 255; 171 * 1.5 = 256.5
        {85, 87, 1, 50, rgb(42, 44, 0)},            // 42.5 -> 42, 43.5 -> 44, 0.5 -> 0
        {5, 15, 25, 110, rgb(6, 16, 28)},           // 5.5 -> 6, 16.5 -> 16, 27.5 -> 28
    };
    for (const Case& c : cases) EXPECT_EQ(Cvet_Fon(c.r, c.g, c.b, c.y), c.want) << c.r << "," << c.g << "," << c.b << " @" << c.y;
}

TEST(Palette, BlendsAverageEachChannelHalfToEven)
{
    EXPECT_EQ(Sred_Cvet(rgb(255, 255, 128), rgb(0, 0, 0)), rgb(128, 128, 64));  // 127.5 -> 128
    // Truncation would give 0, 1, 2 here and rounding halves up 1, 2, 3.
    EXPECT_EQ(Sred_Cvet(rgb(1, 3, 5), rgb(0, 0, 0)), rgb(0, 2, 2));             // 0.5, 1.5, 2.5
    EXPECT_EQ(Sred_Cvet(rgb(64, 64, 64), rgb(80, 128, 80)), rgb(72, 96, 72));
}

TEST(Palette, SixteenEntriesInTheirFixedOrder)
{
    const auto p = schemePalette(makeLampPalette(rgb(80, 128, 80)));
    // From index 3 the entries run in threes: a colour, its blend with black, its blend with the
    // background. For red, (255 + 80) / 2 = 167.5 gives 168.
    const platform::Rgb want[16] = {
        rgb(0, 0, 0),       rgb(80, 128, 80),   rgb(40, 64, 40),  rgb(64, 64, 64),
        rgb(32, 32, 32),    rgb(72, 96, 72),    rgb(255, 255, 128), rgb(128, 128, 64),
        rgb(168, 192, 104), rgb(255, 0, 0),     rgb(128, 0, 0),   rgb(168, 64, 40),
        rgb(0, 255, 0),     rgb(0, 128, 0),     rgb(40, 192, 40), rgb(0, 255, 255),
    };
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p[size_t(i)], want[i]) << i;
    // A background of the off grey makes two equal entries; the indices still tell them apart.
    const auto g = schemePalette(makeLampPalette(rgb(64, 64, 64)));
    EXPECT_EQ(g[kPalBackground], g[kPalGrey]);
}
