// The shared arithmetic: halves to even on both sides of zero, the speed conversion, the saturating
// narrowing.
#include "platform/arith.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(Arith, DivisionRoundsHalvesToEvenForEverySign)
{
    struct Case { int64_t n, d, q; };
    const Case cases[] = {
        {5, 2, 2},   {7, 2, 4},   {-5, 2, -2}, {-7, 2, -4}, {-1, 2, 0},   {1, 2, 0},  {3, 2, 2},
        {-3, 2, -2}, {14, 10, 1}, {15, 10, 2}, {25, 10, 2}, {-15, 10, -2}, {-16, 10, -2}, {-14, 10, -1},
        {0, 7, 0},   {100, 3, 33}, {-100, 3, -33}, {101, 2, 50}, {-101, 2, -50},
    };
    for (const Case& c : cases) EXPECT_EQ(divRoundHalfEven(c.n, c.d), c.q) << c.n << " / " << c.d;
    // Against the floating-point rounding of the same quotient, both signs.
    for (int64_t n = -1000; n <= 1000; ++n)
        for (int64_t d : {2, 3, 10, 36})
            ASSERT_EQ(divRoundHalfEven(n, d), roundHalfEven(double(n) / double(d))) << n << " / " << d;
}

TEST(Arith, SpeedAndNarrowing)
{
    EXPECT_EQ(kmhToDmPerS(80), 222);
    EXPECT_EQ(kmhToDmPerS(40), 111);
    for (int64_t v = 0; v <= 400; ++v) ASSERT_EQ(kmhToDmPerS(v), (50 * v + 9) / 18) << v;
    EXPECT_EQ(saturate16(-1), 0);
    EXPECT_EQ(saturate16(0x10000), 0xFFFF);
    EXPECT_EQ(saturate16(1234), 1234);
}

}  // namespace
}  // namespace vorn
