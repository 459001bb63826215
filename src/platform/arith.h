#pragma once
// The arithmetic the whole system shares: rounding half to even for any sign, the km/h to dm/s
// conversion, and the narrowing to a 16-bit field that saturates. Everything is computed in 64-bit
// integers; a value is narrowed to its record's width only where the record names that width.
#include <cmath>
#include <cstdint>

namespace vorn {

// n / d rounded to the nearest integer, halves to the even neighbour, exact for every sign (d > 0).
constexpr int64_t divRoundHalfEven(int64_t n, int64_t d)
{
    int64_t q = n / d;
    int64_t r = n % d;
    if (r < 0) {  // floor division
        r += d;
        --q;
    }
    const int64_t r2 = 2 * r;
    if (r2 > d || (r2 == d && (q & 1) != 0)) ++q;
    return q;
}

// A real value rounded to the nearest integer, halves to the even neighbour.
inline int64_t roundHalfEven(double x) { return static_cast<int64_t>(std::nearbyint(x)); }

// A speed in km/h as dm/s: v / 3.6 × 10 rounded (never exactly half way: v · 25 / 9).
constexpr int64_t kmhToDmPerS(int64_t kmh) { return divRoundHalfEven(kmh * 100, 36); }

// Narrowing to a 16-bit field that saturates instead of wrapping.
constexpr uint16_t saturate16(int64_t v) { return v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(v); }

}  // namespace vorn
