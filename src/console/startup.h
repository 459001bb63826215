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
// error. Then the snapshot "Save.sav" of `dir` is loaded (a rejected one is told, its run's files set
// aside, and the run starts afresh; false with the flag set when they cannot be set aside), or, on a
// fresh start, the graph pictures are deleted; the header is applied to the clock and the console.
bool loadLine(World& w, const std::string& dir);
// The steps of `loadLine` after the data file has been read into `w.data`.
bool buildLoadedLine(World& w);

// The console bitmap "Vorn.bmp" in `dir` must be a 16-colour bitmap (an 8-bit one of at most 16
// colours is taken too): otherwise "Неверный формат файла Vorn.bmp" is shown, the flag set and the
// answer false, so that the program ends like after a fatal data error. A bitmap too small for the
// station fragments and name strips of the loaded data is refused the same way, with its own text.
bool checkConsoleBitmap(World& w, const std::string& dir);

// `TForm1.FormClose`, the part without windows: the highlight switched off, then, unless the
// data-error flag is set or saving is off, the snapshot written to disk with its copies.
void FormClose(World& w);

}  // namespace vorn
