// Runs the load-and-run rules over files or folders of inputs (the seed corpus, a crash file) without
// libFuzzer, so that any compiler's build checks the corpus. Exit code 1 on the first violation.
#include "fuzz_runs.h"
#include "load_and_run.h"

#include <filesystem>
#include <fstream>
#include <iterator>

int main(int argc, char** argv)
{
    const auto inputs = vorn::fuzz::inputFiles(argc, argv, 1);
    const int loaded = vorn::fuzz::replayInputs(inputs, "loaded", [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return vorn::fuzz::loadAndRun(text);
    });
    return loaded < 0 || inputs.empty() ? 1 : 0;
}
