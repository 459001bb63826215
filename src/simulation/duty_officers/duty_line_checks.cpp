#include "simulation/duty_officers/duty_line_checks.h"

#include "line_model/builtin_line.h"
#include "line_model/data_blocks.h"
#include "line_model/topology.h"
#include "line_model/track_codes.h"
#include "simulation/world.h"

#include <set>
#include <vector>

namespace vorn {
namespace {

// The switch group (100 + slot) each throat section carries on the side the tasks set it, and the
// station whose tasks set it: the track the group's straight word names must be that station's, as
// the next-section query looks for the group's track there.
struct Group {
    int sekz, word, code, stanz;
};
constexpr Group kGroups[] = {{9, 3, 100, 1},    {194, 0, 101, 7},  {195, 0, 102, 7},  {204, 3, 103, 7},
                             {309, 0, 104, 12}, {310, 3, 105, 12}, {313, 3, 106, 12}, {310, 0, 107, 12},
                             {16, 0, 108, 1},   {16, 3, 109, 1},   {14, 0, 110, 1},   {50, 0, 111, 3},
                             {51, 3, 112, 3},   {112, 0, 113, 5},  {128, 3, 114, 5}};

// The tracks the duty officers set switch groups for by number, whatever train they serve: each must
// be a track of the group's station, or the next-section query finds no section through the group,
// and lead back to the group's section, or the walk from a train's head to its tail finds no way.
struct GroupTrack {
    int slot, put;
};
constexpr GroupTrack kGroupTracks[] = {{0, 1},
                                       {builtin::kSurgutThroatSlot, 101},
                                       {builtin::kSurgutExitSlot, 1},
                                       {builtin::kSurgutExitSlot, 3},
                                       {builtin::kFirstParkSlot, 1},
                                       {builtin::kFirstParkExitSlot, 104}};

// The put-outs: the stub a train stands on leads straight, in the put-out's direction, into the
// section the officers lock and set the switch group of before they light the stub's signal.
struct PutOutWay {
    int stub, dir, into;
};
constexpr PutOutWay kPutOutWays[] = {{builtin::kSurgutTrackI, 0, builtin::kSurgutThroat},
                                     {builtin::kFirstParkStub, 1, builtin::kFirstParkBeyond},
                                     {builtin::kSecondParkStub, 1, builtin::kSecondParkBeyond}};

// The signals the duty officers light without a route record: the entries and put-outs, the exits
// of Ульт-Ягун towards haul 6 and the branch, the ends of stand, the passing loop.
constexpr int kLitSignals[] = {270, 271, 288, 289, 298, 299, 307, 308, 309, 311, 312, 344,
                               605, 606, 607, 608, 609, 610, 611, 612};

// The staffed stations and the directions their tracks' own exit signals are lit in.
struct Exits {
    int stanz;
    bool dir0, dir1;
};
constexpr Exits kExits[] = {{1, false, true}, {3, true, true}, {5, true, true}, {7, false, true}, {12, true, false}};

bool fail(World& w, Block b)
{
    // Returning false here lets a caller report and leave in one statement.
    reportBlockFormat(b, w.Flag_Oshibki_Dannyh);
    return false;
}

}  // namespace

bool checkDutyOfficerData(World& w)
{
    if (w.data.Kod_Uchastka != 1) return true;
    const DataFile& d = w.data;
    try {
        const BlockView gorl(d, Block::Gorl_Stanz);
        const auto recs = gorl.recordsToEnd(3, 0, true);
        const auto& throats = builtin::kThroats;
        if (recs.size() < std::size(throats)) return fail(w, Block::Gorl_Stanz);
        for (size_t i = 0; i < std::size(throats); ++i)
            if (gorl.at(recs[i]) != throats[i].station || gorl.at(recs[i] + 1) != throats[i].direction ||
                gorl.at(recs[i] + 2) != throats[i].haul)
                return fail(w, Block::Gorl_Stanz);
    } catch (const DataError&) {
        return fail(w, Block::Gorl_Stanz);
    }
    try {
        const BlockView sl(d, Block::Sl_Sekz);
        for (const Group& g : kGroups)
            if (g.sekz >= w.model.Kol_Sekz || sl.word(13u * uint32_t(g.sekz - 1) + uint32_t(g.word)) != g.code ||
                Put_Po_Sekz(d, sl.word(13u * uint32_t(g.sekz - 1) + uint32_t(g.word) + 1u), 1) != g.stanz)
                return fail(w, Block::Sl_Sekz);
        for (const PutOutWay& o : kPutOutWays) {
            const uint32_t r = 13u * uint32_t(o.stub - 1);
            if (o.stub >= w.model.Kol_Sekz || sl.word(r + (o.dir != 0 ? 0u : 3u)) != 0 ||
                sl.word(r + (o.dir != 0 ? 1u : 4u)) != o.into)
                return fail(w, Block::Sl_Sekz);
        }
    } catch (const DataError&) {
        return fail(w, Block::Sl_Sekz);
    }
    try {
        const BlockView sl(d, Block::Sl_Sekz);
        for (const GroupTrack& t : kGroupTracks) {
            const Group& g = kGroups[t.slot];  // its straight word names a track of g.stanz, checked above
            const int track = Vspom2(d, g.stanz, t.put);
            if (track == 0 || track >= w.model.Kol_Sekz) return fail(w, Block::Put);
            const uint32_t r = 13u * uint32_t(track - 1);
            const uint32_t back = g.word == 0 ? 3u : 0u;  // the switch word of the other direction
            const bool leadsBack = sl.word(r + back + 1u) == g.sekz || (sl.word(r + back) != 0 && sl.word(r + back + 2u) == g.sekz);
            if (!leadsBack) return fail(w, Block::Sl_Sekz);
        }
    } catch (const DataError&) {
        return fail(w, Block::Put);
    }
    try {
        const BlockView fr(d, Block::Graph_Fragm);
        for (const Exits& e : kExits) {
            const uint32_t o = 12u * uint32_t(e.stanz - 1);
            if (fr.word(o + 6) != 1) return fail(w, Block::Graph_Fragm);
            for (int dir : {0, 1}) {
                if (!(dir == 0 ? e.dir0 : e.dir1)) continue;
                const int lamp = fr.word(o + 9u + uint32_t(dir));
                if (lamp == 0 || lamp >= w.model.Kol_Lamp) return fail(w, Block::Graph_Fragm);
            }
        }
    } catch (const DataError&) {
        return fail(w, Block::Graph_Fragm);
    }
    try {
        std::set<int> closing;
        const BlockView zs(d, Block::Zakr_Sv);
        for (uint32_t p = zs.begin(); zs.at(p) != kEnd; p += 2) closing.insert(zs.at(p));
        std::vector<int> lit(std::begin(kLitSignals), std::end(kLitSignals));
        const BlockView put(d, Block::Put);
        for (uint32_t r : put.recordsToEnd(7))
            for (const Exits& e : kExits) {
                if (put.at(r + 3) != e.stanz || put.at(r + 5) == 4) continue;
                if (e.dir0) lit.push_back(Lamp_Svetofor(w, put.at(r), 0));
                if (e.dir1) lit.push_back(Lamp_Svetofor(w, put.at(r), 1));
            }
        for (int lamp : lit)
            if (lamp == 0 || lamp >= w.model.Kol_Lamp || !closing.count(lamp)) return fail(w, Block::Zakr_Sv);
    } catch (const DataError&) {
        return fail(w, Block::Zakr_Sv);
    }
    return true;
}

}  // namespace vorn
