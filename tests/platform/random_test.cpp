// The system's random numbers: seed for seed and range for range the draws of a uniform distribution
// over std::mt19937_64, across several refills of the generator's state, reseeding included.
#include "platform/ticks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace vorn::platform {
namespace {

TEST(Random, DrawsAsTheLibrarysTwisterDoesSeedForSeed)
{
    setRandomSource(nullptr);
    // The ranges of the step's draws, and wide ones whose rejection zone a draw meets now and then.
    const int ranges[] = {1, 2, 6, 7, 10, 16, 55, 60, 61, 1000, 65536, 1 << 30, 0x7FFFFFFF};
    for (const uint64_t seed : {uint64_t(0), uint64_t(1), uint64_t(8), uint64_t(20250103), ~uint64_t(0)}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        seedRandom(seed);
        std::mt19937_64 plain(seed);
        for (int k = 0; k < 4000; ++k) {
            const int n = ranges[size_t(k) % std::size(ranges)];
            const int expected = std::uniform_int_distribution<int>(0, n - 1)(plain);
            ASSERT_EQ(random(n), expected) << "draw " << k << " of 0.." << n - 1;
        }
    }
    EXPECT_EQ(random(0), 0);
    EXPECT_EQ(random(-3), 0);
    seedRandom(1);  // as the program starts
}

}  // namespace
}  // namespace vorn::platform
