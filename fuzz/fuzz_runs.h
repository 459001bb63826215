#pragma once
// What the two fuzzers and their replays share: the counts a libFuzzer run tells at its end, and the
// replay of files or folders of inputs through a rule without libFuzzer.
#include "load_and_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace vorn::fuzz {

// The counts of one libFuzzer run, told under `name` when the run ends; `taken` names what a kept
// input did ("loaded", "taken").
struct RunCounts {
    const char* name;
    const char* taken;
    long long inputs = 0, loaded = 0, steps = 0, boxes = 0;
    ~RunCounts()
    {
        std::fprintf(stderr, "%s: %lld inputs, %lld %s, %lld model steps, %lld boxes while running\n", name, inputs,
                     loaded, taken, steps, boxes);
    }
    // Counts one input's outcome; a violation ends the run with its text.
    void add(const Outcome& o)
    {
        ++inputs;
        loaded += o.loaded;
        steps += o.steps;
        boxes += o.boxes;
        if (!o.violation.empty()) {
            std::fprintf(stderr, "violation: %s\n", o.violation.c_str());
            std::abort();
        }
    }
};

// The files named from argv[first] on, folders read for their files, in name order.
inline std::vector<std::filesystem::path> inputFiles(int argc, char** argv, int first)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = first; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::directory_iterator(argv[i]))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else {
            inputs.push_back(argv[i]);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// Runs `rule` over every input, one line each; stops at the first violation. Gives how many inputs
// were kept (`taken` names it), or -1 after a violation.
inline int replayInputs(const std::vector<std::filesystem::path>& inputs, const char* taken,
                        const std::function<Outcome(const std::filesystem::path&)>& rule)
{
    int kept = 0;
    for (const auto& p : inputs) {
        const Outcome o = rule(p);
        kept += o.loaded;
        std::cout << p.filename().string() << ": "
                  << (o.loaded ? std::string(taken) + ", " + std::to_string(o.steps) + " steps, " +
                                     std::to_string(o.boxes) + " boxes"
                               : std::string("refused"))
                  << "\n";
        if (!o.violation.empty()) {
            std::cout << "violation: " << o.violation << "\n";
            return -1;
        }
    }
    std::cout << inputs.size() << " inputs, " << kept << " " << taken << "\n";
    return kept;
}

}  // namespace vorn::fuzz
