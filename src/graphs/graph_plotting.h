#pragma once
// The train graphs as the simulation drives them: the movement's and the formation's calls, the
// step's time lines and overlay wiping, and the blank sheet of a new start, all onto `GraphSheets`.
#include "graphs/graph_sheets.h"
#include "simulation/trains/train_record.h"

#include <functional>

namespace vorn::graphs {

class GraphPlotting : public TrainGraphs {
public:
    // Installs itself into the world's train side and step hooks; the destructor takes it out again.
    explicit GraphPlotting(GraphSheets& sheets);
    ~GraphPlotting() override;
    GraphPlotting(const GraphPlotting&) = delete;
    GraphPlotting& operator=(const GraphPlotting&) = delete;

    void polnoch(World&) override;
    void triChasa(World&) override;
    void Sdvig_Graf_Skor(World&) override;
    void cvetTeksta(World&, const TRec_Poezd& p, int band) override;
    void strokaSostoyaniya(World&, const TRec_Poezd& p, int band) override;
    void dobavitPolosu(World&, const TRec_Poezd& p) override;
    void udalitPolosu(World&, int band) override;
    void tochki(World&, const TRec_Poezd& p, int band, int64_t L, int signal) override;
    void Ris_Nit_GID(World&, TRec_Poezd& p, int put, int stanz, int signal) override;

    // The windows' time lines move to sheet x (every ten simulated seconds).
    std::function<void(int x)> timeLines;

private:
    GraphSheets& sheets_;
};

}  // namespace vorn::graphs
