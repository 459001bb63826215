#pragma once
// Every modal dialog and message box of the program runs through `execModal`, so that what must go on
// while one is open hears when it opens and closes: the simulation's timer starts one more pacing
// timer for each (a timer's handler is not called again while it is itself inside a modal loop).
#include <functional>

class QDialog;

namespace vorn::platform {

// The hook told `true` when a modal dialog opens and `false` when it closes; nullptr for none.
void setModalHook(std::function<void(bool open)> hook);

// Runs `dialog` modally under the hook; answers what QDialog::exec answers.
int execModal(QDialog& dialog);

}  // namespace vorn::platform
