#pragma once
// The columns the reports share: station names, weights in tonnes and lengths in wagons.
#include <string>

namespace vorn {

struct World;
struct TRec_Poezd;

// A station's name, empty for code 0.
std::string reportStationName(World& w, int code);
// The weight in tonnes, right-aligned to four characters.
std::string reportWeight(const TRec_Poezd& p);
// The length in conventional wagons of 14 m, half to even.
long long reportWagons(const TRec_Poezd& p);

}  // namespace vorn
