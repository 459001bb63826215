// libFuzzer entry: any violation of the load-and-run rules ends the run with its text. At the end the
// run tells how many inputs it tried, how many loaded and how many model steps they ran.
#include "load_and_run.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Counts {
    long long inputs = 0, loaded = 0, steps = 0, boxes = 0;
    ~Counts()
    {
        std::fprintf(stderr, "load fuzzer: %lld inputs, %lld loaded, %lld model steps, %lld boxes while running\n",
                     inputs, loaded, steps, boxes);
    }
} counts;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const vorn::fuzz::Outcome o =
        vorn::fuzz::loadAndRun(std::string_view(reinterpret_cast<const char*>(data), size));
    ++counts.inputs;
    counts.loaded += o.loaded;
    counts.steps += o.steps;
    counts.boxes += o.boxes;
    if (!o.violation.empty()) {
        std::fprintf(stderr, "violation: %s\n", o.violation.c_str());
        std::abort();
    }
    return 0;
}
