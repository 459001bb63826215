/*
 * Relays time-line moves and overlay wipes to callbacks that may be unset.
 */
#include "graphs/graph_plotting.h"

namespace vorn::graphs {

void GraphPlotting::timeLines(int x)
{
    if (timeLinesMoved) timeLinesMoved(x);
}

void GraphPlotting::ClearPGD()
{
    // The sheet is wiped even with no callback set.
    const QRect wiped = sheets_.ClearPGD();
    if (!wiped.isEmpty() && overlayWiped) overlayWiped(wiped);
}

}  // namespace vorn::graphs
