#pragma once
// The train graphs as the model tells them: the movement's and the formation's calls and the step's
// time lines and overlay wiping reach `GraphSheets` here. It is a whole port (every other call does
// nothing), so a headless run can connect it alone; the main window passes its graph calls on to it.
#include "graphs/graph_sheets.h"
#include "simulation/port.h"

#include <functional>

namespace vorn::graphs {

class GraphPlotting : public Port {
public:
    explicit GraphPlotting(GraphSheets& sheets) : sheets_(sheets) {}

    void timeLines(int x) override;
    void ClearPGD() override;
    void midnight() override { sheets_.midnight(); }
    void threeOClock() override { sheets_.threeOClock(); }
    void Sdvig_Graf_Skor() override { sheets_.Sdvig_Graf_Skor(); }
    void speedBandColours(const TRec_Poezd& p, int) override { sheets_.speedTextColour(p); }
    void speedBandStatus(const TRec_Poezd& p, int band) override { sheets_.speedStatusLine(p, band); }
    void addSpeedBand(const TRec_Poezd&) override { sheets_.addSpeedBand(); }
    void removeSpeedBand(int band) override { sheets_.removeSpeedBand(band); }
    void speedBandPoints(const TRec_Poezd& p, int band, int64_t limit, int signal) override
    {
        sheets_.plotSpeed(p, band, limit, signal);
    }
    void Ris_Nit_GID(TRec_Poezd& p, int put, int stanz, int signal) override { sheets_.Ris_Nit_GID(p, put, stanz, signal); }
    void writeGidPicture(const std::string& path) override { sheets_.writeExecutedSheet(path); }

    // The windows' time lines move to sheet x (every ten simulated seconds).
    std::function<void(int x)> timeLinesMoved;
    // The overlay lost its strip behind the time line (the area wiped; not called when the overlay
    // was white there already).
    std::function<void(const QRect& strip)> overlayWiped;

private:
    GraphSheets& sheets_;
};

}  // namespace vorn::graphs
