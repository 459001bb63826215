#pragma once
// The duty officers of the built-in line carry out the tasks stored in the throat records: a
// reception route is set when a train approaches and the task's countdown has run out, a departure
// route once a train stands on the track, the exit permission is lit and the haul is turned. Neither
// throws switches nor uses the pending commands: the throat's switch group is set by writing the track
// into `Gorl_Put`, the sections are locked and the signal lit directly. The same step works the
// automatic passing loop of station 13.
namespace vorn {

struct World;

// Once per model step on the built-in line.
void Zadan_DSP_Takt(World& w);

// `Ustan_Marsh_Zadan`: the reception route of throat `zi` with inner section a, outer section b,
// entry signal L, haul h (0 none) and switch-group slot k; true when it set the route.
bool Ustan_Marsh_Zadan(World& w, int zi, int a, int b, int L, int h, int k);
// `Otpr_Zadan`: the departure route of throat `zi`; true when it set the route.
bool Otpr_Zadan(World& w, int zi);

// The geometric order of station 7's tracks 1..8 (1→5, 2→4, 3→7, 4→3, 5→6, 6→2, 7→8, 8→1) and its
// inverse; anything else gives 0.
int Por_Put(int put);
int Put_Por(int order);

}  // namespace vorn
