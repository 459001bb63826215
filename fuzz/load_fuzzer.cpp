// libFuzzer entry: any violation of the load-and-run rules ends the run with its text. Besides
// libFuzzer's own byte mutations, two of three mutations change one or two numbers of the text, as
// whoever writes a data file by hand gets a number wrong. At the end the run tells how many inputs it
// tried, how many loaded and how many model steps they ran.
#include "fuzz_runs.h"
#include "load_and_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

vorn::fuzz::RunCounts counts{"load fuzzer", "loaded"};

bool digit(char c) { return c >= '0' && c <= '9'; }

// The numbers of the text before the station names: start and length of each run of digits.
std::vector<std::pair<size_t, size_t>> numbers(const std::string& t)
{
    std::vector<std::pair<size_t, size_t>> out;
    const size_t names = t.find("[Data_Stanz_Name]");
    const size_t end = names == std::string::npos ? t.size() : names;
    for (size_t i = 0; i < end;) {
        if (!digit(t[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < end && digit(t[j])) ++j;
        out.emplace_back(i, j - i);
        i = j;
    }
    return out;
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::mt19937 rng(seed);
    if (rng() % 3 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    const std::string original(reinterpret_cast<const char*>(data), size);
    std::string text = original;
    const auto nums = numbers(original);
    const auto value = [&](size_t k) { return nums[k].second <= 6 ? std::stol(original.substr(nums[k].first, nums[k].second)) : 0L; };
    if (nums.empty()) return LLVMFuzzerMutate(data, size, maxSize);
    // One or two numbers, the later one first so that the earlier position stays valid; the values are
    // read from the text as it was.
    std::vector<size_t> pick{rng() % nums.size()};
    if (rng() % 3 == 0) pick.push_back(rng() % nums.size());
    std::sort(pick.rbegin(), pick.rend());
    pick.erase(std::unique(pick.begin(), pick.end()), pick.end());
    for (size_t k : pick) {
        const auto [at, len] = nums[k];
        const long old = value(k);
        long v = 0;
        switch (rng() % 8) {
        case 0: v = 0; break;
        case 1: v = 1; break;
        case 2: v = 65535; break;
        case 3: v = old + 1; break;
        case 4: v = old > 0 ? old - 1 : 2; break;
        case 5: v = long(rng() % 1000); break;
        case 6: v = long(rng() % 65536); break;
        default: v = value(rng() % nums.size());
        }
        text.replace(at, len, std::to_string(v));
    }
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    counts.add(vorn::fuzz::loadAndRun(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
