// The track table against the topology queries it stands for: every section of the demo line in
// both directions, under switches thrown either way, every switch-group memory and lamps lit or
// dark, gives with the table exactly what the queries give without it; and a table read from other
// data than the state's is never used; and the hauls' block sections are those of their records.
#include "line_model/track_table.h"

#include "line_model/data_blocks.h"
#include "line_model/line_state.h"
#include "line_model/model_build.h"
#include "line_model/topology.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

class TrackTableTest : public ::testing::Test {
protected:
    TrackTableTest() : guard(boxes) { load(line, true); }

    // The demo line read and built, its track table read or not.
    static void load(LineState& w, bool withTable)
    {
        uint8_t flag = 0;
        EXPECT_TRUE(readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", w.data, flag));
        EXPECT_TRUE(buildModel(w.data, w.model, flag));
        if (withTable) w.tracks.rebuild(w.data, w.model);
    }

    // One answer as text, a DataError and the boxes shown included.
    std::string answer(const std::function<int()>& query)
    {
        boxes.shown.clear();
        std::string r;
        try {
            r = std::to_string(query());
        } catch (const DataError& e) {
            r = std::string("DataError ") + e.what();
        }
        for (const auto& b : boxes.shown) r += " | " + b.text;
        return r;
    }

    // Every query of every section in both directions, the table's answer beside the model's.
    void compareEverySection(LineState& withTable, LineState& without, const std::string& what)
    {
        // One lookup for all the sections, as a train's look-ahead keeps it, against the plain queries.
        TrackLookup lookup(withTable);
        for (int s = 0; s < withTable.model.Kol_Sekz + 2; ++s)
            for (int napr = 0; napr < 2; ++napr) {
                SCOPED_TRACE(what + ", section " + std::to_string(s) + ", direction " + std::to_string(napr));
                const auto both = [&](const char* name, const std::function<int(LineState&)>& q) {
                    EXPECT_EQ(answer([&] { return q(withTable); }), answer([&] { return q(without); })) << name;
                };
                both("Sled_Sekz", [&](LineState& w) { return Sled_Sekz(w, s, napr); });
                both("Lamp_Svetofor", [&](LineState& w) { return Lamp_Svetofor(w, s, napr); });
                both("Svetofor_Otkrit", [&](LineState& w) { return int(Svetofor_Otkrit(w, s, napr)); });
                both("Dlina_Sekz", [&](LineState& w) { return Dlina_Sekz(w, s); });
                both("Ogr_Skor", [&](LineState& w) { return Ogr_Skor(w, s, napr); });
                both("Ogr_Skor as a kind", [&](LineState& w) { return Ogr_Skor(w, s, napr + 2); });
                const auto fromLookup = [&](const char* name, const std::function<int()>& viaLookup,
                                            const std::function<int(LineState&)>& q) {
                    EXPECT_EQ(answer(viaLookup), answer([&] { return q(without); })) << name;
                };
                fromLookup("TrackLookup::next", [&] { return lookup.next(s, napr); },
                           [&](LineState& w) { return Sled_Sekz(w, s, napr); });
                fromLookup("TrackLookup::length", [&] { return lookup.length(s); },
                           [&](LineState& w) { return Dlina_Sekz(w, s); });
                fromLookup("TrackLookup::signalLamp", [&] { return lookup.signalLamp(s, napr); },
                           [&](LineState& w) { return Lamp_Svetofor(w, s, napr); });
                fromLookup("TrackLookup::speedLimit", [&] { return lookup.speedLimit(s, napr + 2); },
                           [&](LineState& w) { return Ogr_Skor(w, s, napr + 2); });
                fromLookup("Svetofor_Otkrit in a lookup", [&] { return int(Svetofor_Otkrit(lookup, s, napr)); },
                           [&](LineState& w) { return int(Svetofor_Otkrit(w, s, napr)); });
                fromLookup("TrackLookup::stationTrack", [&] { return lookup.stationTrack(s, napr + 1); },
                           [&](LineState& w) { return Put_Po_Sekz(w, s, napr + 1); });
                both("station", [&](LineState& w) { return Put_Po_Sekz(w, s, 1); });
                both("track", [&](LineState& w) { return Put_Po_Sekz(w, s, 2); });
                // A walk of the direction from the section, ten sections on.
                both("walk", [&](LineState& w) {
                    int at = s;
                    uint32_t sum = 0;
                    for (int k = 0; k < 10 && at != 0; ++k) sum = sum * 31u + uint32_t(at = Sled_Sekz(w, at, napr));
                    return int(sum & 0x7FFFFFFF);
                });
            }
        for (Block b : {Block::Zakr_Sv, Block::Graph_Peregon, Block::Put})
            EXPECT_EQ(withTable.tracks.recordCount(withTable, b), without.tracks.recordCount(without, b));
    }

    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    LineState line;
};

TEST_F(TrackTableTest, EveryAnswerIsTheTopologyQueryItStandsFor)
{
    ASSERT_GT(line.model.Kol_Sekz, 300);
    ASSERT_NE(line.tracks.section(line, 1), nullptr);
    struct State {
        const char* what;
        int switches;      // 0 normal, 1 reversed, 2 alternating
        int groupTrack;    // the track every switch group is set for
        int lamps;         // the state of every lamp
    };
    const State states[] = {
        {"switches normal, groups unset, lamps dark", 0, 0, 0},
        {"switches reversed, groups on track 1, lamps green", 1, 1, 3},
        {"switches alternating, groups on track 2, lamps green", 2, 2, 3},
        {"switches normal, groups on track 3, lamps red", 0, 3, 1},
    };
    for (const State& st : states) {
        LineState w, plain;
        load(w, true);
        load(plain, false);
        ASSERT_EQ(plain.tracks.section(plain, 1), nullptr);
        for (LineState* x : {&w, &plain}) {
            for (int i = x->model.Strel.first(); i < x->model.Strel.Count(); ++i)
                x->model.Strel.GetItem(i).polog = static_cast<uint8_t>(st.switches == 2 ? i % 2 : st.switches);
            x->model.Gorl_Put.fill(static_cast<uint8_t>(st.groupTrack));
            for (TRec_Lamp& l : x->model.Lamp.items()) l.sost = static_cast<uint8_t>(st.lamps);
        }
        compareEverySection(w, plain, st.what);
    }
}

// The hauls' block sections against their records read plainly: every haul of the demo line, and a
// haul whose record was changed once the table is rebuilt; none given for other data.
TEST_F(TrackTableTest, TheHaulsBlockSectionsAreThoseOfTheirRecords)
{
    const auto plain = [](const LineState& w) {
        std::vector<std::pair<int, int>> r;
        const BlockView b(w.data, Block::Graph_Peregon);
        for (uint32_t p : b.recordsToEnd(12)) {
            const int w9 = b.at(p + 9), w10 = b.at(p + 10), w11 = b.at(p + 11);
            r.push_back(w11 == 0 || w10 < w9 ? std::pair{0, 0} : std::pair{w11, w11 + w10 - w9});
        }
        return r;
    };
    const auto table = [](const LineState& w) {
        std::vector<std::pair<int, int>> r;
        if (const auto* hauls = w.tracks.haulSections(w))
            for (const TrackTable::HaulSections& h : *hauls) r.push_back({h.first, h.last});
        return r;
    };
    ASSERT_GE(plain(line).size(), 5u);
    size_t withSections = 0;
    for (const auto& [first, last] : plain(line)) withSections += first != 0;
    EXPECT_GE(withSections, 3u);
    EXPECT_EQ(table(line), plain(line));

    // Haul 2 given an inverted range, one block section, then seven: a table from other data gives
    // none until it is rebuilt.
    const uint32_t record = line.data.ind(Block::Graph_Peregon) + 12u;
    using Words = std::array<uint16_t, 3>;  // w9, w10, w11
    for (const auto& [w9, w10, w11] : {Words{7, 6, 40}, Words{5, 5, 42}, Words{3, 9, 41}}) {
        DataFile other = line.data;
        other.Data[record + 9] = w9;
        other.Data[record + 10] = w10;
        other.Data[record + 11] = w11;
        line.data = std::move(other);
        EXPECT_EQ(line.tracks.haulSections(line), nullptr);
        line.tracks.rebuild(line.data, line.model);
        EXPECT_EQ(table(line), plain(line));
    }
}

TEST_F(TrackTableTest, ATableReadFromOtherDataIsNotUsed)
{
    // The data read again into a new array, section 5's next section in direction 1 changed: the
    // queries read the new data until the table is rebuilt.
    const uint32_t at = line.data.ind(Block::Sl_Sekz) + 13u * 4u + 1u;
    ASSERT_EQ(line.data.at(at - 1), 0);  // no switch at the end
    const int before = Sled_Sekz(line, 5, 1);
    DataFile other = line.data;
    other.Data[at] = static_cast<uint16_t>(before + 1);
    line.data = std::move(other);
    EXPECT_EQ(line.tracks.section(line, 5), nullptr);
    EXPECT_EQ(Sled_Sekz(line, 5, 1), before + 1);
    line.tracks.rebuild(line.data, line.model);
    ASSERT_NE(line.tracks.section(line, 5), nullptr);
    EXPECT_EQ(Sled_Sekz(line, 5, 1), before + 1);
}

}  // namespace
}  // namespace vorn
