/*
 * Converts text one character at a time, with Unicode code points between Windows-1251 and UTF-8.
 * `kHigh` serves both directions: `codePoint` indexes it and `utf8ToCp1251` searches it. The main
 * Russian letters are computed instead, because both sides hold them in one unbroken run. Code
 * page 866 bypasses Unicode and is remapped byte to byte.
 */
#include "platform/codepage.h"

#include <cstdint>

namespace vorn::platform {
namespace {

// Unicode code points of Windows-1251 bytes 0x80..0xBF (0 = undefined).
constexpr uint16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

uint32_t codePoint(unsigned char b)
{
    if (b < 0x80) return b;
    // 0xE0, for example, becomes U+0430.
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);
    uint16_t cp = kHigh[b - 0x80];
    return cp ? cp : 0xFFFD;
}

// U+0416 becomes D0 96 and U+2116 becomes E2 84 96. Three bytes are enough, as `codePoint` gives
// nothing above U+FFFD.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Dos_V_Win(const std::string& cp866)
{
    std::string out = cp866;
    for (char& c : out) {
        auto b = static_cast<unsigned char>(c);
        // Setting one bit moves a whole range: 0x80 becomes 0xC0, 0xA0 becomes 0xE0, and in the
        // next range 0xE0 becomes 0xF0.
        if (b >= 0x80 && b <= 0xAF) b |= 0x40;
        else if (b >= 0xE0 && b <= 0xEF) b |= 0x10;
        else if (b == 0xF0) b = 0xA8;
        else if (b == 0xF1) b = 0xB8;
        c = static_cast<char>(b);
    }
    return out;
}

std::string cp1251ToUtf8(const std::string& cp1251)
{
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (char c : cp1251) appendUtf8(out, codePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1251(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        uint32_t cp;
        size_t len;
        // The length tests keep the following bytes inside the string. A lead byte that fits no
        // form here gives '?' and consumes only itself.
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) { cp = ((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F); len = 2; }
        else if ((b & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            cp = ((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            len = 3;
        } else { cp = '?'; len = 1; }
        i += len;
        if (cp < 0x80) { out += static_cast<char>(cp); continue; }
        if (cp >= 0x0410 && cp <= 0x044F) { out += static_cast<char>(0xC0 + (cp - 0x0410)); continue; }
        char found = '?';
        // The undefined slot's 0 cannot match, since values below 0x80 were handled above.
        for (int k = 0; k < 64; ++k)
            if (kHigh[k] == cp) { found = static_cast<char>(0x80 + k); break; }
        out += found;
    }
    return out;
}

}  // namespace vorn::platform
