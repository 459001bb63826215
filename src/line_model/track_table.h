#pragma once
// The track table: the model's index of the topology answers that cannot change while the simulation
// runs, read once from Data_Sl_Sekz and Data_Put. For every section whose answer depends on no switch,
// no switch group and no junction rule of the built-in line: the next section in each direction, the
// length, the signal lamps, the speed limits, and the station and track of every section. The
// topology queries (`topology.h`) answer from it where it knows and ask the model otherwise, so
// every rule lives in the queries alone. Beside it, the number of records of the blocks the step
// walks every time, the pairs of Data_Zakr_Sv and the hauls' block sections.
//
// It is built with the model and rebuilt explicitly whenever the data is read again (`rebuild`). A
// table built from other data than the state's is never used: every answer is then asked of the
// model, as if the table were empty.
#include "line_model/data_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

struct Model;

class TrackTable {
public:
    static constexpr uint16_t kVaries = 0xFFFF;  // asked of the model each time

    struct Section {
        std::array<uint16_t, 2> next{kVaries, kVaries};  // by direction
        std::array<uint16_t, 2> signal{};                // the signal lamp at the end, by direction
        std::array<int32_t, 2> limit{-1, -1};  // dm/s by limit index: 0 the direction-0 limit, 1 the other
        int32_t length = -1;                   // dm
        uint16_t station = 0, track = 0;       // `Put_Po_Sekz`, when `stationKnown`
        bool known = false;                    // the record lies inside its block
        bool stationKnown = false;             // Data_Put was read to its end mark
    };

    // Reads the table for the data and the model's section count. A block it cannot read whole
    // leaves its answers to the model, which reports the fault when it is asked.
    void rebuild(const DataFile& d, const Model& m);

    // The entry of section s; null for a number outside the table, beyond the topology block, or
    // when the table was not built from the state's data.
    template <typename State>
    const Section* section(const State& w, int s) const
    {
        if (!builtFor(w.data, w.model.Kol_Sekz) || uint32_t(s) >= sectionCount_) return nullptr;
        const Section& z = sections_[size_t(s)];
        return z.known ? &z : nullptr;
    }

    // The entries for a run of look-ups in which the data cannot change: the check that the table was
    // built from the state's data made once; empty (no entries) when it was not.
    struct Entries {
        const Section* sections = nullptr;
        uint32_t count = 0;
        const Section* find(int s) const
        {
            if (uint32_t(s) >= count) return nullptr;
            const Section& z = sections[size_t(s)];
            return z.known ? &z : nullptr;
        }
    };
    template <typename State>
    Entries entries(const State& w) const
    {
        return builtFor(w.data, w.model.Kol_Sekz) ? Entries{sections_.data(), sectionCount_} : Entries{};
    }

    // The number of records before the end mark of Data_Zakr_Sv (2 words each), Data_Graph_Peregon
    // (12) or Data_Put (7), as `BlockView::recordCountToEnd` gives it; a block that is missing or
    // lacks its mark is counted each time, with its format error.
    template <typename State>
    uint32_t recordCount(const State& w, Block b) const
    {
        const int64_t k = builtFor(w.data, w.model.Kol_Sekz) ? counts_[countIndex(b)] : -1;
        return k >= 0 ? uint32_t(k) : countRecords(w.data, b);
    }
    // The (lamp, section) pairs of Data_Zakr_Sv before its end mark; null when the block is missing
    // or lacks its mark.
    template <typename State>
    const std::vector<std::array<uint16_t, 2>>* closingPairs(const State& w) const
    {
        return builtFor(w.data, w.model.Kol_Sekz) && counts_[0] >= 0 ? &closingPairs_ : nullptr;
    }
    // One more than the largest section the pairs name (0 without pairs): a section list at least this
    // long holds every section of the pairs.
    uint32_t closingPairsSectionBound() const { return closingSectionBound_; }

    // The block sections of a haul of Data_Graph_Peregon, w11 .. w11 + w10 - w9 of its record; first
    // 0 when it has none or the range is inverted.
    struct HaulSections {
        int32_t first = 0, last = 0;
    };
    // Those of the hauls 1 .. `recordCount(Graph_Peregon)`, haul n at n - 1; null when the block is
    // missing or lacks its mark.
    template <typename State>
    const std::vector<HaulSections>* haulSections(const State& w) const
    {
        return builtFor(w.data, w.model.Kol_Sekz) && counts_[1] >= 0 ? &haulSections_ : nullptr;
    }

private:
    // What the table was read from: the data's reading (a file read again, or data copied, is another
    // reading), the model's section count and the line variant.
    struct Source {
        uint64_t reading = 0;  // none
        int32_t sections = -1;
        int32_t variant = -1;
    };
    bool builtFor(const DataFile& d, int32_t sections) const
    {
        return source_.reading == d.reading.id() && source_.sections == sections && source_.variant == d.Kod_Uchastka;
    }
    void readTopology(const DataFile& d, int count);
    void readStations(const DataFile& d);
    static size_t countIndex(Block b);
    static uint32_t countRecords(const DataFile& d, Block b);

    Source source_;
    std::vector<Section> sections_;
    uint32_t sectionCount_ = 0;  // sections_.size(), kept beside it for the look-up
    std::array<int64_t, 3> counts_{-1, -1, -1};
    std::vector<std::array<uint16_t, 2>> closingPairs_;
    uint32_t closingSectionBound_ = 0;
    std::vector<HaulSections> haulSections_;
};

}  // namespace vorn
