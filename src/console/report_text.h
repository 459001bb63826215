#pragma once
// The columns the reports share: station names, weights in tonnes and lengths in wagons.
#include <initializer_list>
#include <string>

namespace vorn {

struct World;
struct TRec_Poezd;

// The pieces of a row joined in order (appended, so GCC 12 does not falsely warn about a literal put
// in front of a string).
std::string joined(std::initializer_list<std::string> pieces);
// A station's name, empty for code 0.
std::string reportStationName(World& w, int code);
// The weight in tonnes, right-aligned to four characters.
std::string reportWeight(const TRec_Poezd& p);
// The length in conventional wagons of 14 m, half to even.
long long reportWagons(const TRec_Poezd& p);

}  // namespace vorn
