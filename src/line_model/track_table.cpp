/*
 * Reads the counted blocks, the sections and the stations once, so that later look-ups need no
 * parsing. `rebuild` records the source first, then fills the counts, the lists built from them,
 * the topology and last the stations. What cannot be read keeps its "not known" value (-1, kVaries
 * or false), and the look-ups then leave the question to the model.
 */
#include "line_model/track_table.h"

#include "line_model/data_blocks.h"
#include "line_model/model.h"
#include "line_model/topology.h"
#include "platform/arith.h"

#include <algorithm>

namespace vorn {
namespace {

// The order is shared with kRecordWidth and counts_, and `rebuild` uses positions 0 and 1
// directly, so all of them must change together.
constexpr Block kCountedBlocks[3] = {Block::Zakr_Sv, Block::Graph_Peregon, Block::Put};
constexpr uint32_t kRecordWidth[3] = {2, 12, 7};

}  // namespace

size_t TrackTable::countIndex(Block b)
{
    for (size_t i = 0; i < 3; ++i)
        if (kCountedBlocks[i] == b) return i;
    throw DataError(blockFormatMessage(b), "Ошибка!");  // no block this table counts
}

uint32_t TrackTable::countRecords(const DataFile& d, Block b)
{
    return BlockView(d, b).recordCountToEnd(kRecordWidth[countIndex(b)]);
}

void TrackTable::rebuild(const DataFile& d, const Model& m)
{
    source_ = {d.reading.id(), m.Kol_Sekz, d.Kod_Uchastka};
    for (size_t i = 0; i < 3; ++i) {
        // Stays -1 when counting throws; the error is dropped here because `recordCount` counts
        // again for whoever asks.
        counts_[i] = -1;
        try {
            if (d.ind(kCountedBlocks[i]) != 0) counts_[i] = countRecords(d, kCountedBlocks[i]);
        } catch (const DataError&) {
        }
    }
    closingPairs_.clear();
    closingSectionBound_ = 0;
    if (counts_[0] >= 0) {
        const BlockView b(d, Block::Zakr_Sv);
        for (uint32_t k = 0; k < uint32_t(counts_[0]); ++k) {
            closingPairs_.push_back({b.word(2 * k), b.word(2 * k + 1)});
            closingSectionBound_ = std::max(closingSectionBound_, uint32_t(closingPairs_.back()[1]) + 1);
        }
    }
    haulSections_.clear();
    if (counts_[1] >= 0) {
        const BlockView b(d, Block::Graph_Peregon);
        for (uint32_t n = 0; n < uint32_t(counts_[1]); ++n) {
            // With w9 = 3, w10 = 5 and w11 = 40 the haul has sections 40 to 42. An empty entry is
            // pushed too, which keeps haul n at n - 1.
            const int w9 = b.word(12 * n + 9), w10 = b.word(12 * n + 10), w11 = b.word(12 * n + 11);
            haulSections_.push_back(w11 == 0 || w10 < w9 ? HaulSections{} : HaulSections{w11, w11 + w10 - w9});
        }
    }
    const int count = m.Kol_Sekz;
    sections_.assign(static_cast<size_t>(std::max(count, 0)), Section{});
    sectionCount_ = uint32_t(sections_.size());
    if (count <= 0) return;
    try {
        readTopology(d, count);
    } catch (const DataError&) {
        // Sections read before the fault are dropped too, so none answers from a half-read block.
        for (Section& z : sections_) z = Section{};
    }
    try {
        readStations(d);
    } catch (const DataError&) {
        for (Section& z : sections_) z.station = z.track = 0, z.stationKnown = false;
    }
}

void TrackTable::readTopology(const DataFile& d, int count)
{
    sections_[0].next = {0, 0};
    sections_[0].length = 0;
    sections_[0].known = true;
    if (d.ind(Block::Sl_Sekz) != 0) {
        const BlockView b(d, Block::Sl_Sekz);
        for (int s = 1; s < count; ++s) {
            const uint32_t o = 13u * static_cast<uint32_t>(s - 1);
            // Section 3 starts at word 26; a record crossing the block's end leaves its section
            // and all later ones unknown.
            if (o + 13 > b.size()) break;
            uint16_t r[13];
            for (uint32_t k = 0; k < 13; ++k) r[k] = b.word(o + k);
            Section& z = sections_[size_t(s)];
            z.known = true;
            z.signal = {r[9], r[8]};
            for (int napr = 0; napr < 2; ++napr) {
                const uint16_t sw = napr ? r[0] : r[3];
                if (sw == 0 && !junctionDecidesNext(d, s, napr)) z.next[size_t(napr)] = napr ? r[1] : r[4];
            }
            if (r[7] == 0 && r[6] != 0) z.length = int32_t(r[6]) * 10;
            // A switch in either direction withholds both limits. 60 km/h gives 6000 / 36, stored
            // as 167 dm/s.
            if (r[0] == 0 && r[3] == 0) z.limit = {int32_t(kmhToDmPerS(r[10])), int32_t(kmhToDmPerS(r[11]))};
        }
    }
}

void TrackTable::readStations(const DataFile& d)
{
    if (d.ind(Block::Put) == 0) return;
    const BlockView b(d, Block::Put);
    std::vector<bool> seen(sections_.size(), false);
    for (uint32_t p = b.begin(); b.at(p) != kEnd; p += 7) {
        const uint16_t s = b.at(p);
        // The first record whose word 5 is not 4 wins; a skipped one does not mark the section as
        // seen.
        if (s >= sections_.size() || seen[s] || b.at(p + 5) == 4) continue;
        seen[s] = true;
        sections_[s].station = b.at(p + 3);
        sections_[s].track = b.at(p + 4);
    }
    // Reached only past the end mark, so a section without a record has 0 as a known answer.
    for (Section& z : sections_) z.stationKnown = true;
}

}  // namespace vorn
