#pragma once
// The timed field equipment, once per model step each: switch throws, changes of a haul's permitted
// direction, the approach bell in front of a closed entry signal, and the exit-permission lamps of
// the stations. Every countdown is in simulated seconds and runs in the tenth stored beside it.

namespace vorn {

struct World;

// `TStrel.Perevod_Strel`: a commanded switch lies five seconds after the command unless a section of
// the switch, or of a coupled-switch group it belongs to, is occupied or locked.
void Perevod_Strel(World& w);
// `TPereg.Smena_Napr`: a requested direction is set four seconds after the request, counted while
// every block section of the haul is free.
void Smena_Napr(World& w);
// `TPereg.Zvonok_Podhod`: "Sound/Ring.wav" rings when a train occupies the approach section in front
// of a closed signal, and again every 60 seconds while it stands there.
void Zvonok_Podhod(World& w);
// `Taimer_Stanz`: the "Разр. Ч" and "Разр. Н" lamps go out when their countdowns run out.
void Taimer_Stanz(World& w);

// The exit-permission key of the selected station: lamp word 9 ("Разр. Ч", even) or word 10 of its
// Data_Graph_Fragm record lit light yellow for 120 seconds, when the station has such lamps.
void Razreshenie(World& w, bool even);

}  // namespace vorn
