#pragma once
// The line with its painted scheme: what the diagram's routines work on.
#include "diagram/diagram.h"
#include "line_model/line_state.h"

namespace vorn {

struct PaintedLine : LineState {
    Diagram diagram;  // the scheme, its lamps' places, the clock image, blinking and highlight

    // What is derived from the data and the model's counts, rebuilt whenever the data is read (the
    // start, the constructor's redraw): the track table, and the lamp coordinate table sized to the
    // lamps (the scheme's composition fills it). A loaded snapshot restores states only, never the
    // data, so it leaves both as they are.
    void rebuildDerived()
    {
        tracks.rebuild(data, model);
        diagram.Koord_Lamp.assign(static_cast<size_t>(model.Kol_Lamp), KoordLamp{});
    }
};

}  // namespace vorn
