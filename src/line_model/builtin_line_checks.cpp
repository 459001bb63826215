#include "line_model/builtin_line_checks.h"

#include "line_model/builtin_line.h"
#include "line_model/data_blocks.h"
#include "platform/errors.h"

namespace vorn {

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
        for (size_t i = 0; i < std::size(builtin::kThroats) && i < recs.size(); ++i)
            if (b.at(recs[i]) != builtin::kThroats[i].station || b.at(recs[i] + 1) != builtin::kThroats[i].direction)
                return false;
        return true;
    });
}

}  // namespace vorn
