#pragma once
// The whole state the simulation's routines take, in plain structs a test can build fresh: the line
// and its painted scheme (the layers below), the clock, the step order, the settings, the
// interlocking and the train side, and the one port through which the windows are told and asked.
// What only the console keeps is added above it (`console/console_state.h`).
#include "diagram/painted_line.h"
#include "simulation/clock.h"
#include "simulation/interlocking_state.h"
#include "simulation/messages.h"
#include "simulation/port.h"
#include "simulation/setting_values.h"
#include "simulation/snapshot_store.h"
#include "simulation/step_scheduler.h"
#include "simulation/train_side.h"

#include <set>
#include <string>

namespace vorn {

struct World : PaintedLine {
    Clock clock;              // simulated time, speed-up and pause
    StepScheduler scheduler;  // the step's order of routines
    Settings settings;        // the settings window's values
    MessageSetup soobshenie;  // where the operator messages find their sounds
    Interlocking interlocking;  // station selection and route entry
    TrainSide trains;         // the train side beside the train records
    SnapshotStore snapshot;   // the snapshot of the last whole second and its folder
    // `Nom_Prikaz`: the number of the last order given to a driver (0 after 255).
    uint8_t Nom_Prikaz = 0;
    // The data errors of the running model already shown (`reportDataErrorOnce`).
    std::set<std::string> reportedDataErrors;

    World() { diagram.port = port_; }

    // Never null: the windows' port, or the silent one.
    Port& port() const { return *port_; }
    // Connects the windows (or a test's port); null connects the silent port again.
    void setPort(Port* port)
    {
        port_ = port ? port : &silentPort();
        diagram.port = port_;
    }

    // A running simulation is paused (`ActionPExecute`).
    void pauseForError() override;
    // Once per text, through the step guard's record (`reportDataErrorOnce`).
    void reportDataError(const std::string& text, const std::string& caption) override;

private:
    Port* port_ = &silentPort();
};

}  // namespace vorn
