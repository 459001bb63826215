/*
 * Wipes the overlay before announcing it, and calls only handlers that are set.
 */
#include "graphs/graph_plotting.h"

namespace vorn::graphs {

void GraphPlotting::timeLines(int x)
{
    if (timeLinesMoved) timeLinesMoved(x);
}

void GraphPlotting::ClearPGD()
{
    sheets_.ClearPGD();
    if (overlayWiped) overlayWiped();
}

}  // namespace vorn::graphs
