#pragma once
// Station selection and route entry: a station key selects the station for 20 simulated seconds, two
// route keys give a route's start and end point; the pair is looked up, tested against the pending
// commands and the haul's direction, and becomes a pending route command whose lamps blink and whose
// switches are commanded. Every refusal is silent: the entry is cleared and nothing else changes.
#include <cstdint>

namespace vorn {

struct World;

// `Vibor_Stanz`: selects station s (1..12; a number that is no station of the line is ignored).
// Nothing happens while the simulation is paused.
void Vibor_Stanz(World& w, int s);
// The selection time-out, once per model step: the selection lapses 20 s after the last station key.
void Taimer_Tek_Stanz(World& w);

// `Nabor_Marsh`: one route key with point code p.
void Nabor_Marsh(World& w, int p);

// `Gorl_Svoboden`: no pending command of the selected station uses the side of the station (the tens
// digit of the lower point) of the route nach -> kon.
bool Gorl_Svoboden(World& w, int nach, int kon);
// `Drugoy_Konez_Put`: the other end of a track point (21..29 -> +10, 31..39 -> -10), else 0.
int Drugoy_Konez_Put(int p);
// `Prov_Napr_Pereg`: a departure from station s to end point e may be set; starts the haul's change
// of direction when it is needed and none is pending. A main exit onto a haul that does not exist is
// refused and reported once.
bool Prov_Napr_Pereg(World& w, int s, int e);
// `Dobav_Komand`: appends a pending command for the selected station's entry; false (nothing
// appended) when the list is full.
bool Dobav_Komand(World& w, int nach, int kon, int vid);
// `Perevod_Strel_Marsh`: commands every switch of the route record at `Ind_Marsh` that does not lie
// as the route needs.
void Perevod_Strel_Marsh(World& w);

// The haul a departure from station s to end point e leaves onto and the direction it needs: the
// main exits 11 (haul s - 1, direction 0) and 41 (haul s, direction 1) and, on the built-in line, the
// branch exits of stations 7 and 13. The haul number may name no haul (station 1's exit 11).
struct HaulExit {
    bool exists = false;       // the end point is an exit onto a haul
    bool builtIn = false;   // one of the built-in line's branch exits
    int pereg = 0;
    int napr = 0;
};
HaulExit haulExit(const World& w, int s, int e);

}  // namespace vorn
