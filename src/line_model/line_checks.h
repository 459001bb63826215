#pragma once
// Load-time checks of the blocks the model build leaves unread: every number a step, a painting or a
// drawing will index by lies inside its list, every walk over a block reaches its end mark, every
// train route can be walked from its first section to its last with its own switch positions, the
// topology's links agree and its lengths are usable, the views fit the screens, and every station code
// the data names has a name. A file that passes them does not fail inside the simulation on a number
// of its own.
#include "line_model/data_file.h"
#include "line_model/model.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

// The largest scheme a view may ask for: the width of two full-HD monitors, the height of a 4K one.
constexpr uint16_t kMaxViewWidth = 3840;
constexpr uint16_t kMaxViewHeight = 2160;

// A problem found: the box's text and caption, and whether it is shown in the standard error dialog
// (the walks over the timetable and plan blocks) rather than the system-modal box.
struct LineProblem {
    std::string text;
    std::string caption = "Ошибка!";
    bool standardDialog = false;
};

// The first problem, in the order of the blocks; none when the data is sound.
std::optional<LineProblem> findLineProblem(const DataFile& d, const Model& m);

// Runs the checks after the model build: the first problem is shown, sets the flag and gives false.
bool checkLineData(const DataFile& d, const Model& m, uint8_t& Flag_Oshibki_Dannyh);

}  // namespace vorn
