#pragma once
// `TForm1.AppError`: the last net for an exception that no handler of the system took. The main
// window installs it as the application's exception handler before it loads the line.
#include <exception>

namespace vorn {

struct World;

// While the simulation runs it is paused first, so that the steps the box lets run do not meet the
// same fault again and open box after box; then the exception's text is shown under "Программная
// ошибка". While it is stopped the text is shown under "Ошибка в data.dat" (a data error under its
// own caption).
void AppError(World& w, const std::exception& e);

}  // namespace vorn
