#pragma once
// Builds the model lists from the data file at start-up, with the block format checks in their
// place, and then checks every number the model and its queries will index by: sections, lamps,
// switches, stations, hauls and switch groups must lie inside their lists, and section lengths must
// fit the trains' 16-bit decimetre distances. On the built-in line (variant 1) the fixed sections,
// lamps and throats its rules address must exist.
#include "line_model/data_file.h"
#include "line_model/model.h"

#include <cstdint>

namespace vorn {

// Each error shows "Неверный формат блока данных <block> в data.dat" (caption "Ошибка!"), sets
// `Flag_Oshibki_Dannyh` and ends the build with false; the model is then only partly built.
bool buildModel(const DataFile& d, Model& m, uint8_t& Flag_Oshibki_Dannyh);

// The reference checks alone (run by buildModel after the lists are built).
bool checkModelReferences(const DataFile& d, const Model& m, uint8_t& Flag_Oshibki_Dannyh);

// Limits of the data the checks hold to.
constexpr uint16_t kMaxSectionLength = 6553;  // m: ten times it still fits 16 bits of decimetres
constexpr uint16_t kFirstGroupWord = 100;     // switch words 100 .. 100 + 15 name a switch group
constexpr uint16_t kFirstSwitchWordAfterGroups = 200;  // from here on a switch word is a switch again

}  // namespace vorn
