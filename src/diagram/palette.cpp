/*
 * Derives the scheme's colours from the background and maps lamp states to palette entries. A
 * background scaled by brightness goes into the blends, and these are then laid out in index
 * order.
 */
#include "diagram/palette.h"

#include "platform/arith.h"

#include <algorithm>

namespace vorn {

using platform::Rgb;

uint8_t lampColourIndex(uint8_t state)
{
    switch (state) {
    case 0: return kPalGrey;
    case 1: return kPalRed;
    case 2: return kPalYellow;
    default: return kPalGreen;
    }
}

Rgb lampColour(uint8_t state)
{
    switch (state) {
    case 0: return platform::tcolor::kGrey;
    case 1: return platform::tcolor::kRed;
    case 2: return platform::tcolor::kLightYellow;
    default: return platform::tcolor::kGreen;
    }
}

Rgb Sred_Cvet(Rgb a, Rgb b)
{
    // Halves go to the even value: 255 with 0 gives 128, and 5 with 0 gives 2.
    auto avg = [](int x, int y) { return int(divRoundHalfEven(x + y, 2)); };
    return platform::rgb(avg(platform::red(a), platform::red(b)), avg(platform::green(a), platform::green(b)),
                         avg(platform::blue(a), platform::blue(b)));
}

Rgb Cvet_Fon(int fonRed, int fonGreen, int fonBlue, int yarkost)
{
    auto scale = [&](int c) {
        // A negative brightness counts as 0, and the 64-bit product cannot overflow for a large
        // one. Component 200 at 150 gives 300, which is cut to 255 below.
        const int64_t v = divRoundHalfEven(int64_t(std::clamp(c, 0, 255)) * std::max(yarkost, 0), 100);
        return int(std::min<int64_t>(v, 255));
    };
    return platform::rgb(scale(fonRed), scale(fonGreen), scale(fonBlue));
}

Palitra_Lamp makeLampPalette(Rgb cvetFon)
{
    const Rgb black = platform::tcolor::kBlack;
    Palitra_Lamp p;
    p.fon = cvetFon;
    p.fonBlack = Sred_Cvet(cvetFon, black);
    // This is the palette's order, not that of the lamp states, where 1 is red; schemePalette
    // relies on it when it picks blends by position.
    const Rgb lamps[4] = {platform::tcolor::kGrey, platform::tcolor::kLightYellow, platform::tcolor::kRed,
                          platform::tcolor::kGreen};
    for (int i = 0; i < 4; ++i) {
        p.withBlack[i] = Sred_Cvet(lamps[i], black);
        p.withFon[i] = Sred_Cvet(lamps[i], cvetFon);
    }
    return p;
}

std::array<Rgb, 16> schemePalette(const Palitra_Lamp& p)
{
    using namespace platform::tcolor;
    // Positions must match PalIndex, with each colour followed by its black blend and then its
    // background blend, because lamp painting reaches the blends by adding 1 or 2.
    return {kBlack,      p.fon,          p.fonBlack,    kGrey,  p.withBlack[0], p.withFon[0],
            kLightYellow, p.withBlack[1], p.withFon[1], kRed,   p.withBlack[2], p.withFon[2],
            kGreen,      p.withBlack[3], p.withFon[3],  kAqua};
}

}  // namespace vorn
