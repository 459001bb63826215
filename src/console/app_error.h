#pragma once
// `TForm1.AppError`: the last net for an exception that no handler of the system took. The main
// window installs it as the application's exception handler before it loads the line.
#include <exception>

namespace vorn {

struct World;

// While the simulation runs, the snapshot of the last whole second is written to "save-err.sav", the
// simulation is paused, so that the steps the box lets run do not meet the same fault again and open
// box after box, and the exception's text is shown under "Программная ошибка" with where the data
// went. While it is stopped the text is shown under "Ошибка в data.dat" (a data error under its
// own caption).
void AppError(World& w, const std::exception& e);

}  // namespace vorn
