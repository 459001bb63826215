// libFuzzer entry of the snapshot rules. Two of three mutations change one or two bytes in place, so
// that the file keeps the length its counts ask for and reaches the checks of its contents, as a
// file damaged on the disk or edited by hand would; the others are libFuzzer's own. At the end the
// run tells how many inputs it tried, how many were taken and how many model steps they ran.
#include "fuzz_runs.h"
#include "snapshot_and_run.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

vorn::fuzz::RunCounts counts{"snapshot fuzzer", "taken"};

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::mt19937 rng(seed);
    if (size < 64 || rng() % 3 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    const int changes = rng() % 3 == 0 ? 2 : 1;
    for (int k = 0; k < changes; ++k) {
        // Half of the changes fall on the trains at the end of the file, where most fields are.
        const size_t from = rng() % 2 ? size - std::min<size_t>(size, 80 * 8) : 16;
        const size_t at = from + rng() % (size - from);
        switch (rng() % 4) {
        case 0: data[at] = static_cast<uint8_t>(rng()); break;
        case 1: ++data[at]; break;
        case 2: --data[at]; break;
        default: data[at] = data[from + rng() % (size - from)]; break;
        }
    }
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    counts.add(vorn::fuzz::restoreAndRun(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
