#pragma once
// The state of a run as the console holds it: the simulation's world and what only the console
// keeps beside it (the press latch of the console keys).
#include "console/console_keys.h"
#include "simulation/world.h"

namespace vorn {

struct ConsoleState : World {
    ConsoleKeys console;  // the press latch and the right-click flag of the console keys
};

}  // namespace vorn
