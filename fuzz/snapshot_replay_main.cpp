// Runs the snapshot rules over files or folders of snapshots (the seed corpus, a crash file) without
// libFuzzer, so that any compiler's build checks the corpus. Exit code 1 on the first violation, or
// when no input was taken (the corpus no longer fits the demo line). With --make-seeds FOLDER it
// writes the snapshots of the demo runs there instead.
#include "fuzz_runs.h"
#include "snapshot_and_run.h"

#include "platform/atomic_file.h"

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
    const int taken =
        vorn::fuzz::replayInputs(vorn::fuzz::inputFiles(argc, argv, 1), "taken", [](const fs::path& p) {
            std::string bytes;
            vorn::platform::readWholeFile(p.string(), bytes);
            return vorn::fuzz::restoreAndRun(bytes);
        });
    return taken <= 0 ? 1 : 0;
}
