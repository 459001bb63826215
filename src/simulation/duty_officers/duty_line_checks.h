#pragma once
// The load check of what the duty officers of the built-in line (variant 1) address by number: the
// twelve throats with their station, direction and haul, the switch groups at the throat sections,
// the tracks they set groups for by number, the stations' exit-permission lamps, and a Data_Zakr_Sv pair for every signal they light
// themselves, so that it goes out behind the train.
namespace vorn {

struct World;

// Shows "Неверный формат блока данных <block> в data.dat" for the first fault, sets
// `Flag_Oshibki_Dannyh` and gives false; true at once on another line variant.
bool checkDutyOfficerData(World& w);

}  // namespace vorn
