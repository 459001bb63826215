/*
 * Draws the digits by recolouring segment areas that the clock image already outlines. Each digit
 * becomes a seven-bit pattern, and each bit chooses the lit or the unlit colour for one flood
 * fill. Bit n of a pattern belongs to fill point n, so the two tables must keep the same order.
 */
#include "diagram/clock_digits.h"

#include "diagram/palette.h"

namespace vorn {

uint8_t segmentPattern(int digit)
{
    static constexpr uint8_t kPatterns[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    return digit >= 0 && digit <= 9 ? kPatterns[digit] : 0;
}

namespace {

// The palette entry showing `colour`: the entry of the scheme layout when it holds it, else the nearest.
uint8_t entryFor(const platform::IndexedImage& img, platform::Rgb colour, uint8_t layoutIndex)
{
    if (layoutIndex < img.palette.size() && img.palette[layoutIndex] == colour) return layoutIndex;
    return uint8_t(img.nearestIndex(colour));
}

}  // namespace

QRect Ris_Cifra(platform::IndexedImage& clock, int position, int digit)
{
    static constexpr int kDigitX[4] = {0, 17, 39, 56};
    struct Point { int x, y; };
    static constexpr Point kFill[7] = {{6, 2}, {14, 4}, {14, 13}, {6, 20}, {3, 13}, {3, 4}, {6, 11}};
    if (position < 0 || position > 3) return {};
    const uint8_t on = entryFor(clock, platform::tcolor::kAqua, kPalAqua);
    const uint8_t off = entryFor(clock, platform::tcolor::kGrey, kPalGrey);
    const uint8_t pattern = segmentPattern(digit);
    // All seven segments are filled, the dark ones too, so the previous digit needs no erasing.
    for (int bit = 0; bit < 7; ++bit)
        clock.floodFill(kDigitX[position] + kFill[bit].x, kFill[bit].y, (pattern >> bit) & 1 ? on : off);
    return QRect(kDigitX[position], 0, 18, clock.height()) & QRect(0, 0, clock.width(), clock.height());
}

void drawClockTime(platform::IndexedImage& clock, int hours, int minutes)
{
    // 7:05 is drawn as 10, 7, 0, 5, where 10 has the empty pattern.
    Ris_Cifra(clock, 0, hours < 10 ? 10 : hours / 10);
    Ris_Cifra(clock, 1, hours % 10);
    Ris_Cifra(clock, 2, minutes / 10);
    Ris_Cifra(clock, 3, minutes % 10);
}

}  // namespace vorn
