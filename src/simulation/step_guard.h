#pragma once
// The one guard for a data error met inside a step: a bad number of the data (a `DataError`) ends
// the routine that met it for this step, the running simulation is paused, and the error's text is
// shown under its caption, once per run for each text (the same fault met again in later steps
// stays silent). The step runs every routine of its order inside this guard; a routine that must
// carry on past an error it can stand (a report and a fallback value) reports it with
// `reportDataErrorOnce` itself.
#include "platform/errors.h"

#include <string>

namespace vorn {

struct World;

// Pauses the running simulation and shows the text under the caption, unless this text was shown
// already in this run.
void reportDataErrorOnce(World& w, const std::string& text, const std::string& caption = "Ошибка данных");

// Runs `routine`; a DataError inside it is reported once and ends only the routine.
template <typename F>
void guardStep(World& w, F&& routine)
{
    try {
        routine();
    } catch (const DataError& e) {
        reportDataErrorOnce(w, e.what(), e.caption());
    }
}

}  // namespace vorn
