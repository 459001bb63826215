#pragma once
// The one port from the model to the windows: everything the model and the console's headless code
// tell a window or ask of a dialog, grouped by window, one header per group. Every call does nothing
// (or answers "no choice") until a window overrides it; the windows implement it, tests replace it.
// A new call is one more virtual function with a do-nothing body in its window's group; a new window
// is one more group header and one more base below.
#include "diagram/scheme_port.h"
#include "simulation/port/constructor_port.h"
#include "simulation/port/dialog_port.h"
#include "simulation/port/graph_port.h"
#include "simulation/port/main_window_port.h"

namespace vorn {

class Port : public SchemePort,
             public MainWindowPort,
             public GraphPort,
             public TaskDialogPort,
             public DriverDialogPort,
             public DestinationDialogPort,
             public ConstructorPort {
};

// The port that shows and asks nothing, in force until a window or a test connects its own.
Port& silentPort();

}  // namespace vorn
