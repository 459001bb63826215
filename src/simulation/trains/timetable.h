#pragma once
// `Vrem_Stoyanki`: the one timetable question the train side asks about a train at a station, from
// the normative timetable threads and the stations' dwell bases.
#include <cstdint>

namespace vorn {

struct World;
struct TRec_Poezd;

// Mode 1: the scheduled time at the station in minutes of the day. Mode 2: the minutes left to the
// scheduled departure (0 when none are left). Mode 0: the dwell in minutes. `kind` is the train kind
// (1 freight, 2 passenger, 4 light locomotive). A freight train's origin and destination are those
// of `train`; without one, of the first train on the line with this number.
int Vrem_Stoyanki(World& w, int stanz, int kind, int nom, int mode, const TRec_Poezd* train = nullptr);

// HHMM as minutes of the day.
inline int minutesOfHhmm(int hhmm) { return (hhmm / 100) * 60 + hhmm % 100; }

}  // namespace vorn
