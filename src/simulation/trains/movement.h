#pragma once
// `TPoezd.Dvij_Poezd`: every train on the line, once per simulated second in its own tenth, advances
// by its speed, occupies the sections its head enters and frees those its tail leaves, stands at its
// stops, turns over at the end of a passenger run, leaves the line at an exit, and applies the control
// law. Also the reversal of a train, the next passenger stop and the next station ahead.
#include <cstdint>

namespace vorn {

struct World;
struct TRec_Poezd;

// Moves the trains whose second it is; called once per model step, after the station timers.
void Dvij_Poezd(World& w);

// How one train step ended.
enum class StepOutcome {
    Next,  // the visit goes on with the next train
    Left,   // the train left the line; its record is freed and the next one holds its index
    Stop,    // a train message ended the movement of all trains for this model step
};
// The train step of the train at list index `i` with speed-graph band `band`.
StepOutcome trainStep(World& w, int i, int band);

// `Smena_Napr_Poezd`: the train reverses in place.
void Smena_Napr_Poezd(World& w, TRec_Poezd& p);
// `Vich_Do_Ost`: the distance to the next passenger stop (passenger trains only).
void Vich_Do_Ost(World& w, TRec_Poezd& p);
// `Vich_Sled_Stanz`: the station after `stanz` in the train's direction, 255 when there is none.
int Vich_Sled_Stanz(const World& w, const TRec_Poezd& p, int stanz);

// The exits of the line (the same on every line variant): a train whose tail is on one of them
// leaves once its head is less than 500 m from the section's end.
bool isExitSection(int napr, int sekz);

}  // namespace vorn
