#include "diagram/clock_digits.h"

#include "diagram/diagram.h"
#include "diagram/palette.h"
#include "diagram/scheme_ops.h"
#include "diagram/scheme_port.h"
#include "fixtures/indexed_fixture.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// A hand-made clock face: each digit's seven segments are grey areas separated by black.
struct Seg { int x0, y0, x1, y1, fx, fy; };
constexpr Seg kSegs[7] = {
    {5, 1, 12, 3, 6, 2},     {13, 4, 15, 10, 14, 4}, {13, 12, 15, 18, 14, 13}, {5, 19, 12, 21, 6, 20},
    {2, 12, 4, 18, 3, 13},   {2, 4, 4, 10, 3, 4},    {5, 11, 12, 11, 6, 11},
};
constexpr int kDigitX[4] = {0, 17, 39, 56};

platform::IndexedImage clockFace()
{
    platform::IndexedImage img(kClockWidth, kClockHeight, 16, kPalBlack);
    const auto pal = schemePalette(makeLampPalette(platform::rgb(80, 128, 80)));
    img.palette.assign(pal.begin(), pal.end());
    for (int x0 : kDigitX)
        for (const Seg& s : kSegs) img.fillRect(x0 + s.x0, s.y0, s.x1 - s.x0 + 1, s.y1 - s.y0 + 1, kPalGrey);
    return img;
}

// Which segments of a position are lit, checked at the far corner of each (the whole area filled).
uint8_t litSegments(const platform::IndexedImage& img, int pos, uint8_t on)
{
    uint8_t bits = 0;
    for (int b = 0; b < 7; ++b) {
        const Seg& s = kSegs[b];
        const bool a = img.pixel(kDigitX[pos] + s.fx, s.fy) == on;
        const bool c = img.pixel(kDigitX[pos] + s.x1, s.y1) == on;
        EXPECT_EQ(a, c) << "segment " << b << " filled only in part";
        if (a) bits |= uint8_t(1 << b);
    }
    return bits;
}

}  // namespace

TEST(ClockDigits, EachDigitLightsItsSegments)
{
    const uint8_t want[11] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x00};
    auto img = clockFace();
    for (int pos = 0; pos < 4; ++pos)
        for (int d = 0; d <= 10; ++d) {
            Ris_Cifra(img, pos, d);
            EXPECT_EQ(litSegments(img, pos, kPalAqua), want[d]) << "digit " << d << " at " << pos;
        }
    // Drawing 8 then 1 turns the other segments back to grey.
    Ris_Cifra(img, 2, 8);
    Ris_Cifra(img, 2, 1);
    EXPECT_EQ(img.pixel(39 + 6, 2), kPalGrey);
    // Outside 0..3: nothing.
    const auto before = img.pixels();
    EXPECT_TRUE(Ris_Cifra(img, 4, 8).isEmpty());
    EXPECT_EQ(img.pixels(), before);
}

TEST(ClockDigits, TimeWithASingleDigitHourBlanksTheFirstPosition)
{
    auto img = clockFace();
    drawClockTime(img, 17, 48);
    drawClockTime(img, 7, 5);
    EXPECT_EQ(litSegments(img, 0, kPalAqua), 0x00);
    EXPECT_EQ(litSegments(img, 1, kPalAqua), 0x07);
    EXPECT_EQ(litSegments(img, 2, kPalAqua), 0x3F);
    EXPECT_EQ(litSegments(img, 3, kPalAqua), 0x6D);
}

TEST(ClockDigits, ColoursAreFoundInAClockOfAnotherPalette)
{
    auto img = clockFace();
    // Aqua kept in entry 7 and grey in entry 2 of this bitmap.
    img.palette[kPalAqua] = platform::rgb(1, 2, 3);
    img.palette[7] = platform::tcolor::kAqua;
    img.palette[kPalGrey] = platform::rgb(200, 0, 0);
    img.palette[2] = platform::tcolor::kGrey;
    img.replaceIndex(kPalGrey, 2);
    Ris_Cifra(img, 0, 1);
    EXPECT_EQ(litSegments(img, 0, 7), 0x06);
    EXPECT_EQ(img.pixel(6, 2), 2);
}

TEST(ClockDigits, ColonDotsAreFilledLitAndDark)
{
    // Two 3 x 3 grey dots around (36, 7) and (36, 15), between the second and third digit.
    Diagram g;
    g.clock = clockFace();
    g.clock.fillRect(35, 6, 3, 3, kPalGrey);
    g.clock.fillRect(35, 14, 3, 3, kPalGrey);
    struct Told : SchemePort {
        std::vector<QRect> clock;
        void clockChanged(const QRect& r) override { clock.push_back(r); }
    } port;
    g.port = &port;
    const std::vector<QRect>& told = port.clock;
    const auto segmentsBefore = litSegments(g.clock, 1, kPalAqua);

    drawClockColon(g, true);
    for (auto [x, y] : {std::pair{36, 7}, {35, 6}, {37, 8}, {36, 15}, {35, 14}, {37, 16}})
        EXPECT_EQ(g.clock.pixel(x, y), kPalAqua) << x << ", " << y;
    for (auto [x, y] : {std::pair{34, 7}, {38, 7}, {36, 5}, {36, 9}, {36, 13}, {36, 17}})
        EXPECT_EQ(g.clock.pixel(x, y), kPalBlack) << x << ", " << y;  // the fill stays inside the dots
    EXPECT_EQ(litSegments(g.clock, 1, kPalAqua), segmentsBefore);
    EXPECT_EQ(g.clock.pixel(kDigitX[1] + 6, 2), kPalGrey);  // a digit's segment is no part of the colon
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(told.back().contains(QRect(35, 6, 3, 11)));

    drawClockColon(g, false);
    for (auto [x, y] : {std::pair{36, 7}, {37, 8}, {36, 15}, {35, 14}})
        EXPECT_EQ(g.clock.pixel(x, y), kPalGrey) << x << ", " << y;
}
