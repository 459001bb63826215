#pragma once
// The simulation snapshot: rebuilt in memory once every simulated second, written to disk at the
// autosave interval and at shut-down with its rotated copies, loaded at start-up. The file format is
// the line model's (`line_model/snapshot_file.h`); this adds the header from the clock, the
// console state and the settings, and the files.
#include "line_model/snapshot_file.h"
#include "simulation/world.h"

#include <cstdint>
#include <span>

#include <string>

namespace vorn {

// The snapshot's files in the working folder.
inline constexpr const char* kSaveFile = "Save.sav";
inline constexpr const char* kCrashFile = "save-err.sav";
// The folders a broken snapshot's run is set aside in: this name and a number, the first free one.
inline constexpr const char* kBrokenRunFolder = "Save-broken-";

// `Zagolovok_Sohr` filled from the present state (the counts are set when the blocks are written).
void fillZagolovok(World& w);

// `Sohr_Modeli`: the snapshot rebuilt into `Potok_Sohr`; with `toDisk`, and while saving is on,
// also written to "Save.sav" with its copies and the executed-movement picture.
void Sohr_Modeli(World& w, bool toDisk);

// The disk save of the present `Potok_Sohr`: the new file written and flushed under a temporary
// name, then the older copies rotated, then the new file renamed into place. A failure leaves the
// previous "Save.sav", pauses a running simulation and is told in a box; gives false.
bool saveSnapshotToDisk(World& w);

enum class SnapshotLoad { Fresh, Loaded, Refused };

// The loading step of start-up: "Save.sav" read, checked and applied whole. Without the file the run
// starts afresh: the graph pictures are deleted, so that the graphs start blank. A file that does not
// fit leaves the model as built; the broken run's files (the snapshot, its copies, the crash
// snapshot, the graph pictures and their archive) are moved untouched into a new folder
// "Save-broken-N" beside them, the box tells the fault and that folder, and once it is answered the
// run starts afresh. When they cannot be moved, the box says so, the data-error flag is set and
// nothing is changed (Refused): the program ends.
SnapshotLoad loadSnapshot(World& w);

// The snapshot `bytes` read, checked against the line and applied whole, and kept as `Potok_Sohr`;
// nothing is shown. A refused one leaves the model as built; `detail` (when given) says why.
SnapshotFault restoreSnapshot(World& w, std::span<const uint8_t> bytes, std::string* detail = nullptr);

// What the step relies on in the present state beyond the ranges the file's loader checks, asked
// without a box: the trains on the line on occupied sections from tail to head, at distances, a
// length and a speed the step goes on from; the throats' tasks naming tracks of their stations; the
// switch groups' memory naming tracks. Empty when it holds, else what is wrong.
std::string restoredStateFault(World& w);

// The header applied after the load (or on a fresh start, all zero): the clock and date, the
// selected station, the blink phase, the speed-graph column; the seconds since the last save reset.
void applyZagolovok(World& w);

// The crash snapshot: the last whole second's `Potok_Sohr` written to "save-err.sav".
bool writeCrashSnapshot(const World& w);

}  // namespace vorn
