#pragma once
// What the duty officers' tasks read of the line: a haul's block sections and arrow lamps, a
// station's exit-permission lamps, the switch group at a section's side, and the throat records
// themselves. Every number comes from the data and is checked here; a bad one is a DataError, which
// the step's guard reports once and the dialog's event entry reports as a box.
#include "simulation/world.h"

#include <cstdint>

namespace vorn {

struct World;
struct TRec_Zadan_DSP;

// The Data_Graph_Peregon record of a haul: the arrow lamps (words 7 and 8), the block lamps (9, 10)
// and the block sections first .. last (word 11 .. word 11 + w10 - w9).
struct HaulRecord {
    int arrowCh = 0, arrowN = 0;  // words 7 and 8
    int firstBlock = 0, lastBlock = 0;
};
// Haul n (1-based). A haul beyond the block, one without block sections, or whose last block lamp
// lies below its first, is a DataError.
HaulRecord haulRecord(World& w, int n);

// The exit-permission lamp of station s for direction d (Data_Graph_Fragm word 9 + d); 0 = none.
int permissionLamp(World& w, int s, int d);

// The switch-group slot at section s's side: Data_Sl_Sekz word 0 (direction-1 side) or word 3
// (direction-0 side), minus 100. A word that is no group of the 16 slots is a DataError.
int groupSlotAt(World& w, int s, int word);

// The throat record at position i of Zadan_DSP (checked). Inline: the officers ask it many times a
// step.
inline TRec_Zadan_DSP& throat(World& w, int i) { return w.model.Zadan_DSP.GetItem(i); }
// A throat holds a task while its track is not 0.
inline bool holdsTask(const TRec_Zadan_DSP& z) { return z.put != 0; }
// Clearing a task: track, train direction, countdown and tenth 0.
void clearTask(TRec_Zadan_DSP& z);
// Writes slot k of the switch-group memory (a slot outside the 16 is a DataError).
void setGroup(World& w, int k, int put);

// The section's state 0 free, 1 occupied, 2 locked (checked); `isFree` for state 0.
int sectionState(World& w, int s);
inline bool isFree(World& w, int s) { return sectionState(w, s) == 0; }
// The lamp's state 0..3 (checked).
int lampState(World& w, int lamp);

}  // namespace vorn
