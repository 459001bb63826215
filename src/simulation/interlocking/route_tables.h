#pragma once
// The route tables Data_Marsh_P (train routes) and Data_Marsh_M (shunting routes): looking a route up,
// reading its record, walking its own sections; the load-time check of the tables and of the switch
// and haul data the interlocking indexes by; data errors shown once per run.
#include "platform/errors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

struct World;

// A route record: start and end point, the two blink entries, first and last section, the switch
// entries position·100 + switch up to the first 0.
struct RouteTableRecord {
    uint32_t pos = 0;  // position of the record in Data (`Ind_Marsh`)
    uint16_t c = 0;    // switch entries per record of the station's group (`Kol_Strel_Marsh`)
    uint16_t nach = 0, kon = 0;
    uint16_t mig1 = 0, mig2 = 0;
    uint16_t sekz_perv = 0, sekz_posl = 0;
    std::vector<uint16_t> strel;
};

inline int switchNumber(uint16_t entry) { return entry % 100; }
inline int switchPosition(uint16_t entry) { return entry / 100; }

// The walking direction of a route from its start point: (start div 10) mod 2.
inline int routeDirection(int nach) { return (nach / 10) % 2; }

// The record of (start, end) in the station's group, the first that matches; shunting picks
// Data_Marsh_M. A record whose numbers lie outside their lists is reported once and not found; so is
// a station whose group lies beyond the block. `c` receives the group's switch-entry count.
std::optional<RouteTableRecord> findRoute(World& w, int stanz, int nach, int kon, bool manevr, int* c = nullptr);

// `Nayti_Marsh`: the pair is a record of the station's group; sets `Kol_Strel_Marsh` and, when found,
// `Ind_Marsh`.
bool Nayti_Marsh(World& w, int stanz, int nach, int kon, int manevr);

// The route's signal lamp: the signal at the end of the first section in the walking direction.
// 0 when the section has none (a data error for a train or shunting route).
int routeSignal(World& w, const RouteTableRecord& z);

// The state a signal lamp stands for: while the lamp blinks (another route from the same signal is
// being set) the state it keeps to show when the blinking stops, else the lamp's state; 0 for a
// number outside the lamp list.
int signalStandsFor(World& w, int lamp);

// The route's own sections, met by stepping from the first section in the walking direction through
// the switches as they lie, up to and including the last one, at most ten steps. A switch of the route
// thrown since the train passed it is taken as the record has it, so the walk never strays onto
// another route. `complete` is false
// when a step found no next section or the last section did not come up within ten steps.
struct RouteSections {
    std::vector<int> sekz;
    bool complete = false;
};
RouteSections routeSections(World& w, const RouteTableRecord& z);

// The texts of the two route-table errors found when a route is used: a main exit onto a haul that
// does not exist, a train or shunting route without a signal at its first section.
std::string noHaulText(int stanz, int kon, int pereg);
std::string noSignalText(int stanz, int nach, int kon, bool manevr);

// The load-time check of what the interlocking indexes by: every station group of both route tables
// within its block, the switch entries (switch 1..N, position 0 or 1), blink entries and sections of
// every record, a signal at the first section of every record, the block lamps of every haul record
// (the last not below the first), a Data_Str record for every switch.
// Returns the texts of the problems found (empty: all sound).
std::vector<std::string> routeTableProblems(World& w);
// Runs the check at start-up: what it found is shown in one box (caption "Ошибка данных"), sets
// `Flag_Oshibki_Dannyh` and gives false, like the other load-time checks of the data.
bool checkRouteTables(World& w);

}  // namespace vorn
