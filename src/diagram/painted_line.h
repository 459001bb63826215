#pragma once
// The line with its painted scheme: what the diagram's routines work on.
#include "diagram/diagram.h"
#include "line_model/line_state.h"

namespace vorn {

struct PaintedLine : LineState {
    Diagram diagram;  // the scheme, its lamps' places, the clock image, blinking and highlight
};

}  // namespace vorn
