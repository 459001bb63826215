#pragma once
// One input of the snapshot fuzzer: the bytes of a "Save.sav" for the shipped demo line are restored
// as the program restores its snapshot at start-up; a snapshot that is taken is run headless for some
// thousands of model steps. The answer names what went wrong, empty when the input kept the rules:
// - a refused snapshot shows nothing itself (the loader's one box tells the fault);
// - a taken snapshot runs without any error message other than those a run of the line can show
//   on its own (a train over the speed limit, a jam at an entry).
#include "load_and_run.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::fuzz {

Outcome restoreAndRun(std::string_view saveBytes, int steps = 3000);

// Snapshots of runs of the demo line: trains formed at the three formation stations and from the
// plan, routes set at several stations, waiting trains in the queues; taken at a few moments.
std::vector<std::string> demoSnapshots();

}  // namespace vorn::fuzz
