#pragma once
// The scheme's 16-entry palette. Its layout is fixed (the console bitmap uses the same one): black, the
// background, and for the off grey and the three lamp colours the colour itself, its blend with black and
// its blend with the background. Lamps are lit by moving pixels between these entries, and the
// background and brightness change by rewriting the entries alone.
#include "platform/tcolor.h"

#include <array>
#include <cstdint>

namespace vorn {

// Palette indices of the scheme.
enum PalIndex : uint8_t {
    kPalBlack = 0,
    kPalBackground = 1,
    kPalBackgroundBlack = 2,
    kPalGrey = 3,
    kPalGreyBlack = 4,
    kPalGreyBackground = 5,
    kPalYellow = 6,
    kPalYellowBlack = 7,
    kPalYellowBackground = 8,
    kPalRed = 9,
    kPalRedBlack = 10,
    kPalRedBackground = 11,
    kPalGreen = 12,
    kPalGreenBlack = 13,
    kPalGreenBackground = 14,
    kPalAqua = 15,
};

// The lamp colour's palette index for a lamp state: 0 off, 1 red, 2 light yellow, any other green. Its
// blend with black is the next index and its blend with the background the one after.
uint8_t lampColourIndex(uint8_t state);
platform::Rgb lampColour(uint8_t state);

// `Sred_Cvet`: the per-channel average of two colours, halves rounded to even.
platform::Rgb Sred_Cvet(platform::Rgb a, platform::Rgb b);


// `Cvet_Fon`: each background component times `Yarkost` / 100, rounded half to even, at most 255.
platform::Rgb Cvet_Fon(int fonRed, int fonGreen, int fonBlue, int yarkost);

// `Palitra_Lamp`: the background and its nine derived colours.
struct Palitra_Lamp {
    platform::Rgb fon = 0, fonBlack = 0;
    std::array<platform::Rgb, 4> withBlack{}, withFon{};  // off grey, light yellow, red, green
};
Palitra_Lamp makeLampPalette(platform::Rgb cvetFon);

// The 16 entries in their fixed order.
std::array<platform::Rgb, 16> schemePalette(const Palitra_Lamp& p);

}  // namespace vorn
