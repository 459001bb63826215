/*
 * Supplies the tick count and random numbers, each from an installed function if there is one and
 * otherwise from the steady clock or the built-in generator. The generator starts from seed 1, so
 * its sequence repeats from run to run until randomizeFromClock or seedRandom reseeds it.
 * Reseeding has no effect on an installed random source.
 */
#include "platform/ticks.h"

#include <array>
#include <chrono>
#include <random>

namespace vorn::platform {
namespace {

// The 64-bit Mersenne twister: seed for seed the numbers of std::mt19937_64, but its refill of the
// state mixes the constant in by a mask, where the library branches on a random bit and so mispredicts
// every other word.
class Twister64 {
public:
    using result_type = uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type(0); }
    explicit Twister64(result_type s) { seed(s); }
    void seed(result_type s)
    {
        x_[0] = s;
        for (size_t i = 1; i < kN; ++i) x_[i] = 6364136223846793005ULL * (x_[i - 1] ^ (x_[i - 1] >> 62)) + i;
        // Marks the state as used up, so the first draw refills it.
        next_ = kN;
    }
    result_type operator()()
    {
        if (next_ >= kN) refill();
        uint64_t z = x_[next_++];
        z ^= (z >> 29) & 0x5555555555555555ULL;
        z ^= (z << 17) & 0x71D67FFFEDA60000ULL;
        z ^= (z << 37) & 0xFFF7EEE000000000ULL;
        return z ^ (z >> 43);
    }

private:
    static constexpr size_t kN = 312, kM = 156;
    static constexpr uint64_t kUpper = ~uint64_t(0) << 31, kLower = ~kUpper;
    static uint64_t mixed(uint64_t upper, uint64_t lower, uint64_t far)
    {
        const uint64_t y = (upper & kUpper) | (lower & kLower);
        // The subtraction gives all ones for an odd y and 0 for an even one, so the constant is
        // mixed in or left out without a branch.
        return far ^ (y >> 1) ^ (0xB5026F5AA96619E9ULL & (uint64_t(0) - (y & 1)));
    }
    void refill()
    {
        size_t k = 0;
        for (; k < kN - kM; ++k) x_[k] = mixed(x_[k], x_[k + 1], x_[k + kM]);
        // Here k + kM would pass the end, so the index wraps: k = 156 reads x_[0], already
        // refilled by the first loop. The ascending order therefore matters.
        for (; k < kN - 1; ++k) x_[k] = mixed(x_[k], x_[k + 1], x_[k + kM - kN]);
        x_[kN - 1] = mixed(x_[kN - 1], x_[0], x_[kM - 1]);
        next_ = 0;
    }
    std::array<uint64_t, kN> x_{};
    size_t next_ = kN;
};

std::function<uint32_t()> tickSource;
std::function<int(int)> randomSource;
Twister64 engine{1};

}  // namespace

uint32_t tickCount()
{
    if (tickSource) return tickSource();
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so elapsed time must be an unsigned difference: from
    // 4294967290 to 5 is 11 ms.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void setTickSource(std::function<uint32_t()> source) { tickSource = std::move(source); }

int random(int n)
{
    if (n <= 0) return 0;
    if (randomSource) {
        int v = randomSource(n);
        // An installed source may answer out of range; 0 keeps the promise of 0..n-1.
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
