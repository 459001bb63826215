#pragma once
// The arithmetic the train side shares: the one random helper R(n), rounding half to even, and the
// effort-to-speed step. Everything is computed in 64-bit integers; a value is narrowed to its record
// width only where the record names that width.
#include "platform/ticks.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vorn::trains {

// A uniform integer 0..n−1; 0 for n ≤ 0 (so R(0) = 0 and a bad negative bound never reaches the
// generator). Tests replace the generator with platform::setRandomSource.
inline int64_t R(int64_t n)
{
    if (n <= 0) return 0;
    if (n > std::numeric_limits<int>::max()) n = std::numeric_limits<int>::max();
    return platform::random(static_cast<int>(n));
}

// A real value rounded to the nearest integer, halves to the even neighbour.
inline int64_t Okrugl(double x) { return static_cast<int64_t>(std::nearbyint(x)); }

// n / d rounded half to even, exact for every sign (d > 0).
inline int64_t delOkrugl(int64_t n, int64_t d)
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

// The speed change per second of an effort of magnitude k: k / 10 + 0.01 rounded. The 0.01 lifts
// the halves, so this is k / 10 rounded half up.
inline int64_t shagSkor(int64_t k) { return k >= 0 ? (k + 5) / 10 : -((-k + 4) / 10); }

// Narrowing to the 16-bit fields that saturate instead of wrapping.
inline uint16_t sat16(int64_t v) { return v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(v); }

// A speed in km/h as dm/s: v / 3.6 × 10 rounded.
inline int64_t kmhVDms(int64_t kmh) { return delOkrugl(kmh * 100, 36); }

}  // namespace vorn::trains
