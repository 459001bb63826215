#pragma once
// Colours. The system's colour constants are written as the old library's TColor values, 0x00BBGGRR
// (blue in the high byte); they are turned into 0xAARRGGBB (Qt's QRgb layout) here and only here.
#include <cstdint>

namespace vorn::platform {

using Rgb = uint32_t;  // 0xFFRRGGBB

constexpr Rgb rgb(int r, int g, int b)
{
    return 0xFF000000u | (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
           static_cast<uint32_t>(b & 0xFF);
}
constexpr Rgb fromTColor(uint32_t bbggrr) { return rgb(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF); }
constexpr int red(Rgb c) { return (c >> 16) & 0xFF; }
constexpr int green(Rgb c) { return (c >> 8) & 0xFF; }
constexpr int blue(Rgb c) { return c & 0xFF; }

namespace tcolor {
constexpr Rgb kBlack = fromTColor(0x000000);
constexpr Rgb kGrey = fromTColor(0x404040);         // lamp off
constexpr Rgb kRed = fromTColor(0x0000FF);
constexpr Rgb kLightYellow = fromTColor(0x80FFFF);  // RGB 255, 255, 128
constexpr Rgb kGreen = fromTColor(0x00FF00);
constexpr Rgb kAqua = fromTColor(0xFFFF00);         // RGB 0, 255, 255
}  // namespace tcolor

}  // namespace vorn::platform
