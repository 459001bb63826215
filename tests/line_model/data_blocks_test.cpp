// Block views and the load-time format checks.
#include "fixtures/data_fixture.h"
#include "line_model/data_blocks.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace vorn;
using platform::RecordingMessageBoxes;
using platform::ScopedMessageBoxes;
using test::DataFixture;

namespace {

// The tests assemble small data files from blocks given as word lists, then either run the format
// checks or read the blocks back through their views. This well-formed set is the base of the
// check tests: each takes a copy, damages one block and expects the single box to name that block.
// The view tests use layouts of their own, with numbers chosen so that a wrong offset gives a
// visibly different value.
DataFixture wellFormed()
{
    DataFixture f;
    f.header = {1, 2, 1, 10, 0, 1};
    f[Block::Stanz] = {1, 1, 1, 2, 2, 1, 2};      // two stations: one haul, two hauls
    f[Block::Ost_Lok] = {1, 0, 2, 0, 3, 4, 1, 0, 2, 0, 3, 4};
    f[Block::Gorl_Stanz] = {1, 0, 1, 2, 1, 1, kEnd};
    f[Block::Str] = {1, 1, 1, 5, 1, 1, 20, 21, 22, kEnd};
    f[Block::Gr_Str] = {1, 3, 4, 0, kEnd};
    f[Block::Podhod_Form] = {1, 0, 7, 1, 2, 1, 8, 2, kEnd};
    return f;
}

// Runs the six checks; answers the single box shown, or "" when all passed.
std::string formatError(const DataFixture& f)
{
    DataFile d = f.build();
    RecordingMessageBoxes boxes;
    // Has to be in place before the checks run, so that a refusal is recorded and not shown on
    // screen.
    ScopedMessageBoxes guard(boxes);
    uint8_t flag = 0;
    const bool ok = checkBlockFormats(d, flag);
    EXPECT_EQ(ok, boxes.shown.empty());
    EXPECT_EQ(flag, ok ? 0 : 1);
    if (boxes.shown.empty()) return "";
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Ошибка!");
    EXPECT_EQ(boxes.shown[0].icon, platform::BoxIcon::Error);
    return boxes.shown[0].text;
}

}  // namespace

TEST(BlockFormatChecks, WellFormedPasses) { EXPECT_EQ(formatError(wellFormed()), ""); }

TEST(BlockFormatChecks, EachCheckNamesItsBlock)
{
    struct Case { const char* what; void (*spoil)(DataFixture&); const char* block; };
    // A record counts as cut short when the end mark stands where one of its words belongs: the
    // second throat here has two of its three words. A block without end lacks the mark
    // altogether. Both must be refused, under the same text.
    const Case cases[] = {
        {"FFFF in a station record", [](DataFixture& f) { f[Block::Stanz][3] = kEnd; }, "Data_Stanz"},
        {"throat record cut short", [](DataFixture& f) { f[Block::Gorl_Stanz] = {1, 0, 1, 2, 1, kEnd}; }, "Data_Gorl_Stanz"},
        {"throat block without end", [](DataFixture& f) { f[Block::Gorl_Stanz] = {1, 0, 1}; }, "Data_Gorl_Stanz"},
        {"switch record cut short", [](DataFixture& f) { f[Block::Str] = {1, 1, 1, 5, 1, 1, 20, kEnd}; }, "Data_Str"},
        {"group cut short", [](DataFixture& f) { f[Block::Gr_Str] = {1, 3, kEnd}; }, "Data_Gr_Str"},
        {"approach cut short", [](DataFixture& f) { f[Block::Podhod_Form] = {1, 0, 7, kEnd}; }, "Data_Podhod_Form"},
        {"approach block without end", [](DataFixture& f) { f[Block::Podhod_Form] = {1, 0, 7, 1}; }, "Data_Podhod_Form"},
    };
    for (const auto& c : cases) {
        DataFixture f = wellFormed();
        c.spoil(f);
        EXPECT_EQ(formatError(f), std::string("Неверный формат блока данных ") + c.block + " в data.dat") << c.what;
    }
}

TEST(BlockFormatChecks, ProvTormBeforeOstLokIsRefusedAlthoughBothAreWellFormed)
{
    DataFixture f = wellFormed();
    // Fills the order so that position i holds block i, leaving out the last one. The swap below
    // relies on this when it uses block values as positions.
    for (int b = 0; b < kBlockCount - 1; ++b) f.order.push_back(static_cast<Block>(b));
    std::swap(f.order[static_cast<int>(Block::Ost_Lok)], f.order[static_cast<int>(Block::Prov_Torm)]);
    EXPECT_EQ(formatError(f), "Неверный формат блока данных Data_Ost_Lok в data.dat");
}

TEST(BlockViews, PositionArithmetic)
{
    DataFixture f;
    f.header = {1, 2, 0, 1, 0, 1};
    // Two views: sizes, then per station (2) and view (2) four words.
    f[Block::Graph_Vid] = {2, 1920, 1080, 1700, 1280, 1024, 1100,
                           10, 11, 12, 13, 20, 21, 22, 23,   // station 1, views 1 and 2
                           30, 31, 32, 33, 40, 41, 42, 43};  // station 2
    // Route groups: station 1 with c = 2 and one route, station 2 with c = 1 and two routes.
    f[Block::Marsh_P] = {2, 1, 21, 11, 0, 1, 5, 6, 101, 0, 1, 2, 31, 41, 0, 1, 7, 8, 0, 32, 41, 0, 1, 9, 9, 3};
    // Plan: a daily record of 10 words and one with two listed dates (13 words).
    f[Block::Plan_Form] = {600, 2001, 0, 0, 14, 12, 1, 0, 0, 0,
                           700, 2002, 1, 0, 14, 12, 1, 0, 0, 3, 2, 101, 202, kEnd};
    DataFile d = f.build();
    EXPECT_EQ(graphVidCount(d), 2);
    EXPECT_EQ(graphVidSize(d, 2).height, 1024);
    auto p = graphVidPlacement(d, 1, 2);
    // Stations count from 0 and views from 1. The four-word placements follow 1 + 2 x 3 = 7 words
    // of sizes, so station 1, view 2 starts at 7 + (1 x 2 + 1) x 4 = 19, where 40 stands; the line
    // is the fourth word, 43.
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.line, 43);
    EXPECT_EQ(graphVidPlacement(d, 0, 2).x, 20);
    EXPECT_THROW(graphVidPlacement(d, 2, 1), DataError);  // a station beyond the block
    EXPECT_THROW(graphVidSize(d, 3), DataError);

    // Groups count from 1 and vary in length, so the second is found by stepping over the first:
    // two leading words, then m records of 6 + c words. With c = 2 and m = 1 the first takes 10
    // words, and the second opens with 1 and 2.
    RouteGroup g2 = routeGroup(d, Block::Marsh_P, 2);
    EXPECT_EQ(g2.c, 1);
    EXPECT_EQ(g2.m, 2);
    // Records count from 0. With c = 1 each takes 7 words, so record 1 starts 2 + 7 = 9 words into
    // the group, at 32.
    EXPECT_EQ(d.Data[g2.record(1)], 32);
    EXPECT_THROW(routeGroup(d, Block::Marsh_P, 3), DataError);

    auto plan = planFormRecords(d);
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(plan.size(), 2u);
    // The entries are positions in the data, so their difference is the first record's width.
    EXPECT_EQ(plan[1] - plan[0], 10u);
    // The 3 in the tenth word brings a list with it: its count, 2, and two dates make 10 + 1 + 2 =
    // 13 words. The first record has 0 there and stays at 10.
    EXPECT_EQ(planFormRecordWidth(d, plan[1]), 13u);
}

TEST(BlockViews, WalksStopAtTheirBlock)
{
    DataFixture f;
    f[Block::Mig_Lamp] = {5, 6, 7};  // no terminator: the next block must not be read as lamps
    // An end mark outside the lamp block: a walk that ignored the block's limit could stop at such
    // a mark and return foreign words without an error.
    f[Block::Marsh_P] = {kEnd};
    f[Block::Plan_Form] = {600, 2001, 0, 0, 14, 12, 1, 0, 0, 0};  // no end mark
    f[Block::Graf_Pass_Ch] = {2, 0, 0, 0, 12, 1, 1, 1, 0, 1000, 5, 1010, 1020};  // never reaches station 12
    DataFile d = f.build();
    EXPECT_THROW(BlockView(d, Block::Mig_Lamp).wordsToEnd(), DataError);
    EXPECT_THROW(planFormRecords(d), DataError);
    EXPECT_THROW(timetableThreads(d, Block::Graf_Pass_Ch), DataError);
    // EXPECT_THROW looks only at the type, so the call is repeated to read the message. If nothing
    // were thrown this part would pass silently; the check above covers that.
    try {
        BlockView(d, Block::Mig_Lamp).wordsToEnd();
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "Неверный формат блока данных Data_Mig_Lamp в data.dat");
    }
}
