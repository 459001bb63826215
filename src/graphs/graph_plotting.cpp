#include "graphs/graph_plotting.h"

#include "line_model/world.h"

namespace vorn::graphs {

GraphPlotting::GraphPlotting(GraphSheets& sheets) : sheets_(sheets)
{
    World& w = sheets.world();
    w.trains.graphs = this;
    w.scheduler.hooks.timeLines = [this](int x) {
        if (timeLines) timeLines(x);
    };
    w.scheduler.hooks.ClearPGD = [this] { sheets_.ClearPGD(); };
}

GraphPlotting::~GraphPlotting()
{
    World& w = sheets_.world();
    if (w.trains.graphs == this) w.trains.graphs = TrainSide().graphs;
    w.scheduler.hooks.timeLines = nullptr;
    w.scheduler.hooks.ClearPGD = nullptr;
}

void GraphPlotting::polnoch(World&) { sheets_.midnight(); }
void GraphPlotting::triChasa(World&) { sheets_.threeOClock(); }
void GraphPlotting::Sdvig_Graf_Skor(World&) { sheets_.Sdvig_Graf_Skor(); }
void GraphPlotting::cvetTeksta(World&, const TRec_Poezd& p, int) { sheets_.speedTextColour(p); }
void GraphPlotting::strokaSostoyaniya(World&, const TRec_Poezd& p, int band) { sheets_.speedStatusLine(p, band); }
void GraphPlotting::dobavitPolosu(World&, const TRec_Poezd&) { sheets_.addSpeedBand(); }
void GraphPlotting::udalitPolosu(World&, int band) { sheets_.removeSpeedBand(band); }
void GraphPlotting::tochki(World&, const TRec_Poezd& p, int band, int64_t L, int signal)
{
    sheets_.plotSpeed(p, band, L, signal);
}
void GraphPlotting::Ris_Nit_GID(World&, TRec_Poezd& p, int put, int stanz, int signal)
{
    sheets_.Ris_Nit_GID(p, put, stanz, signal);
}

}  // namespace vorn::graphs
