// Runs the snapshot rules over files or folders of snapshots (the seed corpus, a crash file) without
// libFuzzer, so that any compiler's build checks the corpus. Exit code 1 on the first violation, or
// when no input was taken (the corpus no longer fits the demo line). With --make-seeds FOLDER it
// writes the snapshots of the demo runs there instead.
#include "snapshot_and_run.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc == 3 && std::string(argv[1]) == "--make-seeds") {
        const std::vector<std::string> seeds = vorn::fuzz::demoSnapshots();
        for (size_t i = 0; i < seeds.size(); ++i) {
            const std::string name = std::string(argv[2]) + "/demo-" + std::to_string(i + 1) + ".sav";
            if (!vorn::platform::writeFileAtomically(name, seeds[i])) return 1;
        }
        std::cout << seeds.size() << " snapshots written\n";
        return seeds.empty() ? 1 : 0;
    }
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
        std::string bytes;
        vorn::platform::readWholeFile(p.string(), bytes);
        const vorn::fuzz::Outcome o = vorn::fuzz::restoreAndRun(bytes);
        loaded += o.loaded;
        std::cout << p.filename().string() << ": "
                  << (o.loaded ? "taken, " + std::to_string(o.steps) + " steps, " + std::to_string(o.boxes) + " boxes"
                               : std::string("refused"))
                  << "\n";
        if (!o.violation.empty()) {
            std::cout << "violation: " << o.violation << "\n";
            return 1;
        }
    }
    std::cout << inputs.size() << " inputs, " << loaded << " taken\n";
    return loaded == 0 ? 1 : 0;
}
