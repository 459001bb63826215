#include "line_model/builtin_line_checks.h"

#include "line_model/data_blocks.h"
#include "platform/errors.h"

namespace vorn {
namespace {

struct Throat { uint16_t stanz, napr; };
// The twelve throats by position, as the duty officers' rules address them: 0 station 1 towards
// station 2; 1..3 station 7 towards 6, the branch and 8; 4 and 5 station 12; 6 and 7 station 1 on
// its dead-end side; 8, 9 station 3; 10, 11 station 5.
constexpr Throat kThroats[12] = {{1, 1}, {7, 0}, {7, 0}, {7, 1}, {12, 0}, {12, 1},
                                 {1, 0}, {1, 0}, {3, 0}, {3, 1}, {5, 0}, {5, 1}};

}  // namespace

bool checkBuiltInLine(const DataFile& d, const Model& m, uint8_t& flag)
{
    // A plan without its end mark is reported by the plan's own scan when it runs; here only the
    // records that can be read are looked at.
    const bool planOk = checkedLoad(Block::Plan_Form, flag, [&] {
        BlockView b(d, Block::Plan_Form);
        for (uint32_t p = b.begin(); b.contains(p + 10) && b.at(p) != kEnd; p += planFormRecordWidth(d, p))
            if (b.at(p + 2) >= m.Ocheredi.size()) return false;
        return true;
    });
    if (!planOk || d.Kod_Uchastka != 1) return planOk;

    // The throats the data gives must face the way the rules expect of their position.
    return checkedLoad(Block::Gorl_Stanz, flag, [&] {
        BlockView b(d, Block::Gorl_Stanz);
        const auto recs = b.recordsToEnd(3, 0, true);
        for (size_t i = 0; i < std::size(kThroats) && i < recs.size(); ++i)
            if (b.at(recs[i]) != kThroats[i].stanz || b.at(recs[i] + 1) != kThroats[i].napr) return false;
        return true;
    });
}

}  // namespace vorn
