#pragma once
// Where the snapshot lives between its rebuilds: `Potok_Sohr`, the bytes of the last whole simulated
// second, and the working folder its files are written to.
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

struct SnapshotStore {
    // The working folder of "Save.sav" and its copies; empty (a headless run, a test) writes nothing.
    std::string dir;
    std::vector<uint8_t> Potok_Sohr;  // the latest snapshot, swapped in whole
    // The buffer the next rebuild is written into (the second before the latest, once swapped out),
    // kept so that a rebuild allocates nothing while the counts stay the same.
    std::vector<uint8_t> rebuildBuffer;
    bool loaded = false;              // the run was resumed from "Save.sav" at start-up
};

}  // namespace vorn
