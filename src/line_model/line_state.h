#pragma once
// The line as the model holds it: the data file, the model's lists and the track table built from
// them, and the two flags of the data's health. Each layer above extends this with its own state
// (the diagram with the scheme, the simulation with the clock, the interlocking and the trains), so
// a routine takes the narrowest state it needs and a test builds any of them fresh.
#include "line_model/data_file.h"
#include "line_model/model.h"
#include "line_model/snapshot_format.h"
#include "line_model/track_table.h"

#include <cstdint>
#include <string>

namespace vorn {

struct LineState {
    LineState() = default;
    LineState(const LineState&) = default;
    LineState(LineState&&) = default;
    LineState& operator=(const LineState&) = default;
    LineState& operator=(LineState&&) = default;
    virtual ~LineState() = default;

    DataFile data;
    // Fatal data error: set during start-up it ends the program; set later it skips all saving.
    uint8_t Flag_Oshibki_Dannyh = 0;
    uint8_t Sohr_Vkl = 1;                      // saving enabled
    // The developer mode: the key K reaches the layout constructor. Only a developer build or a test
    // sets it.
    uint8_t Rejim_Razrab = 0;
    int32_t Versiya_Formata = kSnapshotFormatWord;  // snapshot format word
    Model model;  // the lists of lamps, switches, sections, hauls, stations, throats, trains
    // The unchanging topology answers, rebuilt from `data` and `model` whenever the data is read.
    TrackTable tracks;

    // Stops a running simulation before a data or interlocking error box. The line alone has
    // nothing running; the simulation's state overrides this.
    virtual void pauseForError() {}
    // A data error met while the model runs, reported where the step would report it: the line alone
    // pauses and shows it every time; the simulation's state shows each text once per run, as its
    // step guard does.
    virtual void reportDataError(const std::string& text, const std::string& caption);
};

}  // namespace vorn
