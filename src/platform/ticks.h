#pragma once
// The monotonic millisecond tick count the step scheduler paces itself by, and the one random
// generator of the system. Both are replaceable in tests.
#include <cstdint>
#include <functional>

namespace vorn::platform {

// Milliseconds of a monotonic clock, wrapping at 2^32 like the system tick count.
uint32_t tickCount();
// Replaces the tick source (nullptr restores the real clock).
void setTickSource(std::function<uint32_t()> source);

// Uniform integer 0..n-1; 0 for n <= 0.
int random(int n);
// Seeds the generator from the clock (start-up).
void randomizeFromClock();
// Replaces the generator (nullptr restores the built-in one). The function receives n > 0.
void setRandomSource(std::function<int(int)> source);
void seedRandom(uint64_t seed);

}  // namespace vorn::platform
