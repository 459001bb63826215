#pragma once
// The arithmetic the train side adds to the shared one (`platform/arith.h`): the one random helper
// R(n) and the effort-to-speed step.
#include "platform/arith.h"
#include "platform/ticks.h"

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

// The speed change per second of an effort of magnitude k: k / 10 + 0.01 rounded. The 0.01 lifts
// the halves, so this is k / 10 rounded half up.
inline int64_t speedChangePerSecond(int64_t k) { return k >= 0 ? (k + 5) / 10 : -((-k + 4) / 10); }

}  // namespace vorn::trains
