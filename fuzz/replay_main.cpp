// Runs the load-and-run rules over files or folders of inputs (the seed corpus, a crash file) without
// libFuzzer, so that any compiler's build checks the corpus. Exit code 1 on the first violation.
#include "load_and_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::directory_iterator(argv[i]))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else {
            inputs.push_back(argv[i]);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    int loaded = 0;
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const vorn::fuzz::Outcome o = vorn::fuzz::loadAndRun(text);
        loaded += o.loaded;
        std::cout << p.filename().string() << ": " << (o.loaded ? "loaded, " + std::to_string(o.steps) + " steps, " +
                                                                      std::to_string(o.boxes) + " boxes"
                                                                : std::string("refused"))
                  << "\n";
        if (!o.violation.empty()) {
            std::cout << "violation: " << o.violation << "\n";
            return 1;
        }
    }
    std::cout << inputs.size() << " inputs, " << loaded << " loaded\n";
    return inputs.empty() ? 1 : 0;
}
