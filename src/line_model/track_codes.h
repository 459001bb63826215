#pragma once
// Track codes: N is track N of a station's first park, 100 + N track N of its second park, written
// with the Cyrillic letter "А"; track 1 is written "I". The task dialog forwards its `Put_Str` and
// `Vspom2` here, so the graphs and the simulation use them before the dialog exists.
#include "line_model/data_file.h"

#include <cstdint>
#include <string>

namespace vorn {

// `TForm_Zadan_DSP.Put_Str`: the track phrase for a pattern "с *-го", "на *-й", "*-й", "по *-му", or the
// bare track name for an empty pattern. Any other pattern shows "Неверный параметр "..."" (caption
// "Ошибка") and gives an empty phrase.
std::string Put_Str(int put, const std::string& pattern);

// `TForm_Zadan_DSP.Vspom2`: the section of track `put` at station `stanz`, from the first Data_Put
// record of both (whatever its use); 0 when there is none.
uint16_t Vspom2(const DataFile& d, int stanz, int put);

}  // namespace vorn
