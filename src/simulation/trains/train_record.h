#pragma once
// What the train side keeps beside the train records of `Model::Poezd`: the seam to the train graphs,
// the destination dialog and the traffic-plan turnover it calls, and the speed-graph column. Also the
// record's invariants as a check that tests and the behaviour runs apply, and the train messages.
#include "simulation/trains/track_cache.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vorn {

struct World;
struct TRec_Poezd;

// The train graphs as the movement and the formation drive them. Every operation does nothing until
// the graph windows install their own; the simulation never waits on them.
class TrainGraphs {
public:
    virtual ~TrainGraphs() = default;
    // 00:00:00: the executed-movement graph is archived (when the settings ask and saving is on) and
    // its sheet redrawn for hours 0 to 21; 03:00:00: the rest is redrawn.
    virtual void polnoch(World&) {}
    virtual void triChasa(World&) {}
    // `Sdvig_Graf_Skor`, in every model step.
    virtual void Sdvig_Graf_Skor(World&) {}
    // The speed graph of the train in band `band` (0-based rank on the line): the text colours in
    // every model step, and at tenth 0 its status line.
    virtual void cvetTeksta(World&, const TRec_Poezd&, int /*band*/) {}
    virtual void strokaSostoyaniya(World&, const TRec_Poezd&, int /*band*/) {}
    // A band at the bottom for a train just placed; the band of a train that leaves the line.
    virtual void dobavitPolosu(World&, const TRec_Poezd&) {}
    virtual void udalitPolosu(World&, int /*band*/) {}
    // The governing limit, the speed and the look-ahead at the present column.
    virtual void tochki(World&, const TRec_Poezd&, int /*band*/, int64_t /*L*/, int /*signal*/) {}
    // `Ris_Nit_GID`: the train on the executed-movement graph.
    virtual void Ris_Nit_GID(World&, TRec_Poezd&, int /*put*/, int /*stanz*/, int /*signal*/) {}
};

struct TrainSide {
    TrainSide();
    // Never null: the graphs' own object, or the silent one.
    TrainGraphs* graphs;
    // `X_Graf_Skor`: the speed graph's present column, one pixel per simulated second.
    int32_t X_Graf_Skor = 0;
    // The destination dialog `TForm_Stanz_Nazn` shown modally: the chosen station code, 0 when it was
    // closed without a choice. Unset, no destination is chosen.
    std::function<int()> Stanz_Nazn;
    // The main window's auto-hiding menu put away with the pointer at y (`TForm1.Image_mnemMouseMove`).
    std::function<void(int y)> skrytMenu;
    // `Oborot_Pass`: the traffic plan queues the return working of a train that left the line.
    std::function<void(World&, int nom)> Oborot_Pass;
    // Set when a movement step ended early (a train message), cleared at each step's start.
    bool dvijPrervano = false;
    // The unchanging answers of the track topology.
    TrackCache kesh;
};

// Every train number the system forms is free and positive; trains are identified by their record's
// address, which stays the same from formation until the record is freed.
// The record's invariants for a train on the line (or waiting); empty when they hold, else what fails.
std::string Narushenie_Invariantov(World& w, const TRec_Poezd& p);

// A train message: the running simulation is paused, then the standard error dialog shows the text.
void Soobsh_Poezda(World& w, const std::string& text);
// "Ошибка при вычислении следующей секции (поезд №N, секция - XXXXh)".
void Oshibka_Sled_Sekz(World& w, const TRec_Poezd& p);

}  // namespace vorn
