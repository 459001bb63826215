#include "simulation/world.h"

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

}  // namespace vorn
