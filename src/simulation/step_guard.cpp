/*
 * Pauses and reports a data error, recording its text first so steps behind the box stay silent.
 */
#include "simulation/step_guard.h"

#include "platform/message_box.h"
#include "simulation/world.h"

namespace vorn {

void reportDataErrorOnce(World& w, const std::string& text, const std::string& caption)
{
    if (!w.reportedDataErrors.insert(text).second) return;
    pauseForError(w);
    platform::showErrorBox(text, caption);
}

}  // namespace vorn
