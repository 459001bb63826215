#pragma once
// The duty-officer task operations: a departure, reception or pass-through task tested against the
// model, talked over with the trainee and stored in the throat records of `Zadan_DSP`. The task
// dialog's state reaches them as plain values; the simulated duty officers call the departure task
// silently. Every message goes through `Soobshenie` with no form of address.
namespace vorn {

struct World;

// What an operation reads of the task dialog: its station (`Tag`), the track code of its checked
// track button (`Vspom1`) and whether "Отправить четный с" or "Напроход четный по" is checked.
struct TaskDialogChoice {
    int Tag = 0;
    int put = 0;
    bool otprCh = false;  // `RadioButtonOtprCh`
    bool prohCh = false;  // `RadioButtonProhCh`
};

// `Vsp_Zadan_DSP_otpr`: a departure task for the throat of `station` whose direction is
// `direction` (with `haul` not 0, the one behind which that haul lies). Mode 0: from the dialog, every
// check with its message, the track taken from `dialog`; mode 1: the checks, silent, nothing stored;
// mode 2: stored without checks. True when the task was (mode 1: would be) accepted. A station without
// such a throat is refused (mode 0 reports it as a data error).
bool Vsp_Zadan_DSP_otpr(World& w, int station, int direction, int haul, int mode, int track,
                        const TaskDialogChoice& dialog = {});

// The checks of mode 1 once more, for a departure the trainee agreed to while the model ran on: a
// refusal is told with the text mode 0 gives it. True when the task may be set.
bool departureStillPossible(World& w, int station, int direction, int haul);

// `Vsp_Zadan_DSP_priem`: a reception task in throat `throatIndex` (position in Zadan_DSP) for trains
// of `direction`; the approach sections lie in front of the route (approach1 0 = none).
void Vsp_Zadan_DSP_priem(World& w, const TaskDialogChoice& dialog, int throatIndex, int approach1, int approach2,
                         int direction);

// `Vsp_Zadan_DSP_proh`: a pass-through: a reception at the entry throat and a departure with the same
// track at the exit throat. group1 and group2 (255 = none) are the exit throat's slots of `Gorl_Put`,
// exitHaulRecord the exit haul's position in Data_Graph_Peregon from 0, haulSideSection the station's
// section next to that haul.
void Vsp_Zadan_DSP_proh(World& w, const TaskDialogChoice& dialog, int entryThroat, int exitThroat, int group1,
                        int group2, int exitHaulRecord, int haulSideSection, int approach1, int approach2,
                        int direction);

}  // namespace vorn
