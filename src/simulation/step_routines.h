#pragma once
// The routines of the step's fixed order (`stepRoutines`), each defined by its subsystem below the
// step (the interlocking, the trains, and the ones to come). A new routine of the order is declared
// here and given its place in the order's table.
#include <string>

namespace vorn {

struct World;
struct TOchered_Form;
struct TRec_Poezd;

void Taimer_Tek_Stanz(World& w);  // the selection's time-out (interlocking/route_entry)
void protectRoutesAhead(World& w);  // sections ahead of shunting movements (interlocking/route_commands)
void Perevod_Strel(World& w);     // switch throws (interlocking/field_timers)
void Obrab_Komand(World& w);      // route commands (interlocking/route_commands)
void Smena_Napr(World& w);        // haul directions (interlocking/field_timers)
void Zvonok_Podhod(World& w);     // approach bells (interlocking/field_timers)
void Razmik_Marsh(World& w);      // route release (interlocking/route_commands)
void Taimer_Stanz(World& w);      // permission lamps (interlocking/field_timers)
void Dvij_Poezd(World& w);        // the trains (trains/movement)
void Zadan_DSP_Takt(World& w);    // the duty officers' throat tasks (duty_officers/task_execution)
void Avtom_DSP(World& w);         // the simulated duty officers (duty_officers/simulated_officers)
void Obrab_Plan_Form(World& w);   // the formation plan (traffic/traffic_plan)
void Avtom_Formir(World& w);      // unscheduled trains (traffic/traffic_plan)
void runApproachQueues(World& w);     // every approach queue (traffic/approach_queues)

// Called inside the trains' routine by the traffic, which builds on the trains: the return working
// of a passenger train that has just left the line is queued (traffic/traffic_plan).
void Oborot_Pass(World& w, int nom);

// Called by the snapshot before it is built: every waiting train of queue `index` gets the queue's
// index and its position, so that a load restores the queue in that order (traffic/approach_queues).
void Pronumerovat(TOchered_Form& q, int index);

// Called by the snapshot after a restore: whether a restored train on the line is one the train step
// can move, asked as the step asks it; empty when it is, else what is wrong (trains/train_record).
std::string restoredTrainFault(World& w, const TRec_Poezd& p);

}  // namespace vorn
