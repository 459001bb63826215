#pragma once
// Lamps and track indication: lighting a lamp, a section's state and its lamps (`Ustan_Sekz`), the
// switch strips, the haul arrows, the blinking lamps and the station highlight. Every number taken from
// the data is checked; a bad one is reported as a data error (the running simulation paused first) and
// the work it would have done is left out.
#include <cstdint>

namespace vorn {

struct PaintedLine;

// `Zajech_Lamp`: stores the lamp's state and repaints it (nothing visible when it is not placed).
void Zajech_Lamp(PaintedLine& w, int lamp, uint8_t state);
// Every lamp whose state is not 0 painted again, in number order (after a new composition).
void relightLamps(PaintedLine& w);

// `Ustan_Sekz`: section `s` takes code k: 0 free, 1 occupied by a train of direction 1, 2 by one of
// direction 0, 3 by a shunting movement, 4 locked in a route, 5 and 6 highlight on and off.
void Ustan_Sekz(PaintedLine& w, int s, int k);
// `Ris_Strel`: the track strip of one switch section in state t; with h = 1 the highlight may turn it
// light yellow.
void Ris_Strel(PaintedLine& w, int s, uint8_t t, int h);
// `Zajech_Lamp_Mig`: lights a lamp that may be blinking.
void Zajech_Lamp_Mig(PaintedLine& w, int lamp, uint8_t t);
// `Ris_Napr_Pereg`: the arrow pair of haul n's present direction in state t.
void Ris_Napr_Pereg(PaintedLine& w, int n, uint8_t t);
// `Pereg_Svoboden`: haul n's block sections free: mode 0 none occupied, 1 all free, 2 and 3 no head of
// a passenger train of direction 0 or 1 on them; other modes true.
bool Pereg_Svoboden(PaintedLine& w, int n, int mode);
// `Podsvet`: the selected station's highlight on (mode 2) or off (0); with remember 1 the state is kept
// in `Podsvet_Vkl`.
void Podsvet(PaintedLine& w, int mode, int remember);
// `Mig_Lamp`: blink entry i of Data_Mig_Lamp starts (1) or stops (0) blinking. Starting one that already
// blinks keeps its steady state; stopping one that does not blink does nothing.
void Mig_Lamp(PaintedLine& w, int i, int start);
// `Mig_Faza`: the blink phase, 1 lit and 0 dark.
void Mig_Faza(PaintedLine& w, int phase);

// `Nayti_Sekz_Lamp`: the section a lamp shows, its switch and branch (0 always lit, 1 lit when normal,
// 2 lit when reversed, 255 none).
struct SectionLamp {
    int sekz = 0, strel = 0, branch = 255;
    bool operator==(const SectionLamp&) const = default;
};
SectionLamp Nayti_Sekz_Lamp(PaintedLine& w, int lamp);

}  // namespace vorn
