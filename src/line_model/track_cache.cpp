/*
 * Reads the section records once and keeps the answers that no switch or junction rule can change,
 * along with the record counts of three blocks. `dlya` runs `postroit` when the data's signature
 * differs, and every table is then refilled from scratch. Fields left at their marker value send
 * the question back to the live topology query.
 */
#include "line_model/track_cache.h"

#include "line_model/data_blocks.h"
#include "line_model/topology.h"
#include "line_model/line_state.h"

namespace vorn {
namespace {

// The sections whose next section the built-in line's junction rules decide.
bool uzel(const LineState& w, int s, int napr)
{
    // A junction section missing from this list would be frozen at its straight link.
    if (w.data.Kod_Uchastka != 1) return false;
    if (napr == 0) return s >= 185 && s <= 192;
    return s == 310 || (s >= 304 && s <= 308) || s == 315 || s == 316;
}

// The position here also indexes kShirina and kolZap_; `zakrSv` relies on Zakr_Sv being first.
constexpr Block kBloki[3] = {Block::Zakr_Sv, Block::Graph_Peregon, Block::Put};
constexpr uint32_t kShirina[3] = {2, 12, 7};

}  // namespace

size_t TrackCache::indeks(Block b)
{
    for (size_t i = 0; i < 3; ++i)
        if (kBloki[i] == b) return i;
    throw DataError(blockFormatMessage(b), "Ошибка!");  // no block this table counts
}

uint32_t TrackCache::schitat(const LineState& w, Block b)
{
    return BlockView(w.data, b).recordCountToEnd(kShirina[indeks(b)]);
}

void TrackCache::postroit(const LineState& w)
{
    for (size_t i = 0; i < 3; ++i) {
        // -1 survives a missing block or a DataError, so the build goes on and `kolZapisej` raises
        // the error when that count is asked for.
        kolZap_[i] = -1;
        try {
            if (w.data.ind(kBloki[i]) != 0) kolZap_[i] = schitat(w, kBloki[i]);
        } catch (const DataError&) {
        }
    }
    zakrSv_.clear();
    if (kolZap_[0] >= 0) {
        const BlockView b(w.data, Block::Zakr_Sv);
        for (uint32_t k = 0; k < uint32_t(kolZap_[0]); ++k) zakrSv_.push_back({b.word(2 * k), b.word(2 * k + 1)});
    }
    const DataFile& d = w.data;
    const int kol = w.model.Kol_Sekz;
    sekz_.assign(static_cast<size_t>(std::max(kol, 0)), Sekz{});
    if (kol <= 0) return;
    sekz_[0].sled = {0, 0};
    sekz_[0].dlina = 0;
    sekz_[0].poln = true;

    if (d.ind(Block::Sl_Sekz) != 0) {
        const BlockView b(d, Block::Sl_Sekz);
        for (int s = 1; s < kol; ++s) {
            const uint32_t o = 13u * static_cast<uint32_t>(s - 1);
            // Sections from here on keep `poln` false, and lookups for them go to the model.
            if (o + 13 > b.size()) break;
            uint16_t r[13];
            for (uint32_t k = 0; k < 13; ++k) r[k] = b.word(o + k);
            Sekz& z = sekz_[size_t(s)];
            z.poln = true;
            z.lamp = {r[9], r[8]};
            for (int napr = 0; napr < 2; ++napr) {
                const uint16_t sw = napr ? r[0] : r[3];
                if (sw == 0 && !uzel(w, s, napr)) z.sled[size_t(napr)] = napr ? r[1] : r[4];
            }
            // A branch length or a zero length stays -1, so the model's query chooses or reports
            // it.
            if (r[7] == 0 && r[6] != 0) z.dlina = int32_t(r[6]) * 10;
            if (r[0] == 0 && r[3] == 0) z.ogr = {kmhVDmS(r[10]), kmhVDmS(r[11])};
        }
    }
    if (d.ind(Block::Put) != 0) {
        const BlockView b(d, Block::Put);
        std::vector<bool> est(sekz_.size(), false);
        for (uint32_t p = b.begin(); b.at(p) != kEnd; p += 7) {
            const uint16_t s = b.at(p);
            // The first running-track record wins, as in Put_Po_Sekz.
            if (s >= sekz_.size() || est[s] || b.at(p + 5) == 4) continue;
            est[s] = true;
            sekz_[s].stanz = b.at(p + 3);
            sekz_[s].put = b.at(p + 4);
        }
    }
}

}  // namespace vorn
