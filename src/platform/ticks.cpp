/*
 * Supplies time and random numbers from the built-in clock and engine unless a replacement
 * function is installed.
 */
#include "platform/ticks.h"

#include <chrono>
#include <random>

namespace vorn::platform {
namespace {

std::function<uint32_t()> tickSource;
std::function<int(int)> randomSource;
// The fixed seed gives the same sequence in each run until the engine is reseeded.
std::mt19937_64 engine{1};

}  // namespace

uint32_t tickCount()
{
    if (tickSource) return tickSource();
    using namespace std::chrono;
    // Keeps the low 32 bits, so elapsed time must be taken by unsigned subtraction to survive the
    // wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void setTickSource(std::function<uint32_t()> source) { tickSource = std::move(source); }

int random(int n)
{
    if (n <= 0) return 0;
    if (randomSource) {
        int v = randomSource(n);
        // A replacement's result outside the range becomes 0: for n = 6, both 6 and -1 give 0.
        return (v < 0 || v >= n) ? 0 : v;
    }
    return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(engine));
}

void randomizeFromClock()
{
    engine.seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void setRandomSource(std::function<int(int)> source) { randomSource = std::move(source); }

void seedRandom(uint64_t seed) { engine.seed(seed); }

}  // namespace vorn::platform
