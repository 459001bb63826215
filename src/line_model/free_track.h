#pragma once
// `Vibor_Put`: a free receiving track at station 1, 7 or 12 of the built-in line (variant 1) for a
// train kind and park. The throats addressed are those of the built-in line, by their position in
// Data_Gorl_Stanz (the model build checks that they exist).
namespace vorn {

struct LineState;

// Kind 1 freight, 2 passenger, 3 shunting, 4 light locomotive; park 0 any, 1 second park only (codes
// above 100), 2 first park only (codes below 100). Gives the track code, 0 when none.
int Vibor_Put(LineState& w, int stanz, int vid, int park);

}  // namespace vorn
