#pragma once
// The program's start-up as far as it runs without windows: the check of the required files and the
// loading half of the main window's creation.
#include "simulation/world.h"

#include <string>

namespace vorn {

// Checks "Vorn.bmp", "Data.dat" and the three sounds in `dir`, in this order; shows the box for the
// first missing one ("Отсутствует файл ...", caption "Ошибка!") and returns false.
bool checkRequiredFiles(const std::string& dir);

// The model-loading steps of the main window's creation: saving on, format word, random seed,
// the data file read, the presence check of the blocks, the model build with its format checks (and
// the lamp coordinate table sized to the lamps). Returns false with the flag set on a fatal data
// error. The later steps (snapshot, clock) join here as they are built.
bool loadLine(World& w, const std::string& dir);

}  // namespace vorn
