#pragma once
// Load-time checks of numbers the rules address by position: on the built-in line (variant 1) the
// duty officers address the throat records by position, so each must be of the station and direction
// its position stands for; on every variant, each formation-plan record must name an existing queue.
#include "line_model/data_file.h"
#include "line_model/model.h"

#include <cstdint>

namespace vorn {

// Shows "Неверный формат блока данных <block> в data.dat" for the first rule broken, sets the flag
// and returns false.
bool checkBuiltInLine(const DataFile& d, const Model& m, uint8_t& Flag_Oshibki_Dannyh);

}  // namespace vorn
