/*
 * Worlds without windows share one silent port, and pausing for an error does nothing unless the
 * timer runs.
 */
#include "simulation/world.h"

#include "simulation/step_guard.h"

namespace vorn {

Port& silentPort()
{
    static Port silent;
    return silent;
}

void World::pauseForError()
{
    if (clock.Timer1) ActionPExecute(*this);
}

void World::reportDataError(const std::string& text, const std::string& caption)
{
    reportDataErrorOnce(*this, text, caption);
}

}  // namespace vorn
