/*
 * Chooses a track by walking the seven-word records of one station and dropping those that the
 * park, the train kind, an engaged section or another throat's task rules out. What is left is a
 * list of track codes, from which the train kind decides how one is taken.
 */
#include "line_model/free_track.h"

#include "line_model/data_blocks.h"
#include "line_model/line_state.h"
#include "platform/ticks.h"

#include <initializer_list>
#include <vector>

namespace vorn {
namespace {

// The task track of a throat of the built-in line.
int zadanPut(const Model& m, int throat) { return m.Zadan_DSP.GetItem(throat).put; }

bool claimed(const Model& m, std::initializer_list<int> throats, int put)
{
    for (int t : throats)
        if (zadanPut(m, t) == put) return true;
    return false;
}

}  // namespace

int Vibor_Put(LineState& w, int stanz, int vid, int park)
{
    // This must come first: the throat numbers used below hold for these three stations of variant
    // 1.
    if (w.data.Kod_Uchastka != 1 || (stanz != 1 && stanz != 7 && stanz != 12)) return 0;
    const Model& m = w.model;
    BlockView b(w.data, Block::Put);

    // The station's run of records, from its first running track.
    uint32_t p = b.begin();
    while (b.at(p) != kEnd && !(b.at(p + 3) == stanz && b.at(p + 5) != 4)) p += 7;

    std::vector<int> free;
    // The walk stops at the first record of another station, so a station's records must stand
    // together.
    for (; b.at(p) != kEnd && b.at(p + 3) == stanz; p += 7) {
        const int put = b.at(p + 4), use = b.at(p + 5);
        if (park == 1 && put <= 100) continue;
        if (park == 2 && put >= 100) continue;
        if (vid == 1 && use != 1 && use != 3) continue;
        if (vid == 2 && use != 2 && use != 3) continue;
        if (vid != 1 && vid != 2 && use >= 5) continue;
        if (m.Sekzii.GetItem(b.at(p)).sost != 0) continue;
        if (stanz == 1 && (claimed(m, {0, 6, 7}, put) || (put == 1 && zadanPut(m, 0) > 100))) continue;
        if (stanz == 7 && claimed(m, {1, 2, 3}, put)) continue;
        if (stanz == 12 && claimed(m, {4, 5}, put)) continue;
        free.push_back(put);
    }
    if (free.empty()) return 0;
    // Passenger trains get a fixed choice, other kinds a random one. The list is not empty here,
    // which front and back need.
    if (vid == 2) return stanz == 7 ? free.back() : free.front();
    return free[static_cast<size_t>(platform::random(static_cast<int>(free.size())))];
}

}  // namespace vorn
