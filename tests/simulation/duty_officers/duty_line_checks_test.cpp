// The load check of the numbers the duty officers address, on the demo line and with one fault at a
// time put into its data.
#include "simulation/duty_officers/duty_line_checks.h"

#include "line_model/data_blocks.h"
#include "simulation/duty_officers/demo_world.h"

#include <functional>

namespace vorn::test {
namespace {

// Walks the pairs from the block's start to kEnd and returns the index in Data of the first pair
// that begins with the lamp. Writing to that index therefore replaces the pair's lamp number, so
// the pair no longer names this signal.
uint32_t zakrSvPos(const DataFile& d, int lamp)
{
    for (uint32_t p = d.ind(Block::Zakr_Sv); d.at(p) != kEnd; p += 2)
        if (d.at(p) == lamp) return p;
    // 0 stands for "no pair begins with this lamp".
    return 0;
}

// The Data_Put record of a station's track.
uint32_t putPos(const DataFile& d, int stanz, int put)
{
    // Records are 7 values long, with the station at offset 3 and the track at offset 4.
    for (uint32_t p = d.ind(Block::Put); d.at(p) != kEnd; p += 7)
        if (d.at(p + 3) == stanz && d.at(p + 4) == put) return p;
    // ADD_FAILURE records the failure and carries on. FAIL would return without a value, which a
    // non-void function can't do.
    ADD_FAILURE() << "no track " << put << " at station " << stanz;
    return 0;
}

TEST(DutyOfficerDataCheck, TheDemoLineAndOneFaultAtATime)
{
    struct Case {
        const char* name;
        std::function<void(DataFile&)> fault;
        // The block the check names, which need not be the one altered: track 101 moved to station
        // 11 is a change in Data_Put but is reported under Data_Sl_Sekz.
        const char* block;  // empty: the check passes
    };
    // Sl_Sekz holds 13 values per section, counted from section 1, so 13 * 309 is where section
    // 310 starts.
    const Case cases[] = {
        {"the demo line as shipped", nullptr, ""},
        {"Мегион's even throat behind another haul", [](DataFile& d) { d.Data[d.ind(Block::Gorl_Stanz) + 3 * 8 + 2] = 3; },
         "Data_Gorl_Stanz"},
        {"a throat too few", [](DataFile& d) { d.Data[d.ind(Block::Gorl_Stanz) + 3 * 11] = kEnd; }, "Data_Gorl_Stanz"},
        {"Сургут's far throat without its group 5", [](DataFile& d) { d.Data[d.ind(Block::Sl_Sekz) + 13 * 309 + 3] = 0; },
         "Data_Sl_Sekz"},
        {"Сургут's track 101, which its far throat's group 5 is set for, given another code",
         [](DataFile& d) { d.Data[putPos(d, 12, 101) + 4] = 790; }, "Data_Put"},
        {"Нижневартовск-I's track 104, which the first park's exit group is set for, given another code",
         [](DataFile& d) { d.Data[putPos(d, 1, 104) + 4] = 790; }, "Data_Put"},
        {"Сургут's I-й путь beyond the station leading into the haul-side throat instead of the far one (311: 310 -> 309)",
         [](DataFile& d) { d.Data[d.ind(Block::Sl_Sekz) + 13 * (311 - 1) + 4] = 309; }, "Data_Sl_Sekz"},
        {"Сургут's track 101 given to station 11, where group 5 would then be looked for",
         [](DataFile& d) { d.Data[putPos(d, 12, 101) + 3] = 11; }, "Data_Sl_Sekz"},
        {"Нижневартовск-I's track 1, which group 8 is set for, leading nowhere back towards the group (1: 16 -> 0)",
         [](DataFile& d) { d.Data[d.ind(Block::Sl_Sekz) + 13 * (1 - 1) + 4] = 0; }, "Data_Sl_Sekz"},
        {"Мегион without its odd permission lamp", [](DataFile& d) { d.Data[d.ind(Block::Graph_Fragm) + 12 * 2 + 10] = 0; },
         "Data_Graph_Fragm"},
        {"no pair puts Мегион's entry signal out", [](DataFile& d) { d.Data[zakrSvPos(d, 288)] = 1; }, "Data_Zakr_Sv"},
        {"no pair puts an exit signal of Лангепас out",
         [](DataFile& d) { d.Data[zakrSvPos(d, d.at(d.ind(Block::Sl_Sekz) + 13 * (116 - 1) + 8))] = 1; }, "Data_Zakr_Sv"},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps one fault, its message and its flag out of the next.
        DemoWorld dw;
        if (c.fault) c.fault(dw.w.data);
        const bool ok = checkDutyOfficerData(dw.w);
        EXPECT_EQ(ok, std::string(c.block).empty()) << c.name;
        // Branches on the actual result, so a wrong verdict fails above and the message and flag
        // are still compared with that result.
        if (ok) {
            EXPECT_TRUE(dw.said().empty()) << c.name;
            EXPECT_EQ(dw.w.Flag_Oshibki_Dannyh, 0) << c.name;
        } else {
            // Comparing the whole list also requires that a single fault gives exactly one
            // message.
            EXPECT_EQ(dw.said(), std::vector<std::string>{std::string("Ошибка!: Неверный формат блока данных ") +
                                                          c.block + " в data.dat"})
                << c.name;
            EXPECT_EQ(dw.w.Flag_Oshibki_Dannyh, 1) << c.name;
        }
    }
    // Another line variant has no duty officers to check for.
    DemoWorld other;
    other.w.data.Kod_Uchastka = 2;
    // The same fault fails the check in the second case above, so passing here shows that the
    // variant decides.
    other.w.data.Data[other.w.data.ind(Block::Gorl_Stanz) + 3 * 8 + 2] = 3;
    EXPECT_TRUE(checkDutyOfficerData(other.w));
}

}  // namespace
}  // namespace vorn::test
