#pragma once
// The whole state of a run, in plain structs a test can build fresh. Each subsystem adds its own
// member here; nothing in the model reads a widget.
#include "console/console_keys.h"
#include "console/settings.h"
#include "diagram/diagram.h"
#include "line_model/data_file.h"
#include "line_model/model.h"
#include "simulation/clock.h"
#include "simulation/interlocking/interlocking_state.h"
#include "simulation/messages.h"
#include "simulation/step_scheduler.h"
#include "simulation/trains/train_record.h"

#include <cstdint>

namespace vorn {

struct World {
    DataFile data;
    // Fatal data error: set during start-up it ends the program; set later it skips all saving.
    uint8_t Flag_Oshibki_Dannyh = 0;
    uint8_t Sohr_Vkl = 1;            // saving enabled
    // The developer mode: the key K reaches the layout constructor. Only a developer build or a test
    // sets it.
    uint8_t Rejim_Razrab = 0;
    int32_t Versiya_Formata = 2103;  // snapshot format word
    Model model;                     // the lists of lamps, switches, sections, hauls, stations, throats, trains

    Clock clock;              // simulated time, speed-up and pause
    StepScheduler scheduler;  // the step's order of routines and its hooks
    Settings settings;        // the settings window's values
    MessageSetup soobshenie;  // what the operator messages need from other subsystems
    Diagram diagram;          // the scheme, its lamps' places, the clock image, blinking and highlight
    Interlocking interlocking;  // station selection and route entry
    ConsoleKeys console;        // the press latch and the dialogs the console keys open
    TrainSide trains;         // the train side's seams: graphs, destination dialog, turnover
};

}  // namespace vorn
