#pragma once
// The topology answers the train step asks most, read once from Data_Sl_Sekz and Data_Put: for every
// section whose answer cannot change while the simulation runs (no switch, no switch group, no
// junction rule of the built-in line) the next section in each direction, the length, the signal
// lamps, the speed limits, and the station and track of every section. Every other question goes to
// the model's own query, with its checks and messages. The table is rebuilt whenever the data it was
// read from is replaced. Beside it, the number of records of the blocks the step walks every time.
#include "line_model/data_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

struct LineState;

class TrackCache {
public:
    static constexpr uint16_t kIzmenchivo = 0xFFFF;  // asked of the model each time

    struct Sekz {
        std::array<uint16_t, 2> sled{kIzmenchivo, kIzmenchivo};  // by direction
        std::array<uint16_t, 2> lamp{};
        std::array<int32_t, 2> ogr{-1, -1};  // by limit index: 0 the direction-0 limit, 1 the other
        int32_t dlina = -1;
        uint16_t stanz = 0, put = 0;  // `Put_Po_Sekz`
        bool poln = false;            // the record lies inside its block
    };

    // The table for the world's data, rebuilt when the data changed (the data is read anew into a
    // new array, so the array's address and size tell a new file apart).
    template <typename W>
    const std::vector<Sekz>& dlya(const W& w)
    {
        const Podpis p{w.data.Data.data(), w.data.Data.size(), w.data.Kol_Znach, w.model.Kol_Sekz, w.data.Kod_Uchastka};
        if (!(p == podpis_)) {
            postroit(w);
            podpis_ = p;
        }
        return sekz_;
    }

    // The number of records before the end mark of Data_Zakr_Sv (2 words each), Data_Graph_Peregon
    // (12) or Data_Put (7), as `BlockView::recordCountToEnd` gives it; a block that is missing or
    // lacks its mark is counted each time, with its format error.
    template <typename W>
    uint32_t kolZapisej(const W& w, Block b)
    {
        dlya(w);
        const int64_t k = kolZap_[indeks(b)];
        return k >= 0 ? uint32_t(k) : schitat(w, b);
    }
    // The (lamp, section) pairs of Data_Zakr_Sv before its end mark; null when the block is missing
    // or lacks its mark.
    template <typename W>
    const std::vector<std::array<uint16_t, 2>>* zakrSv(const W& w)
    {
        dlya(w);
        return kolZap_[0] >= 0 ? &zakrSv_ : nullptr;
    }

private:
    struct Podpis {
        const void* data = nullptr;
        size_t size = 0;
        uint32_t kolZnach = 0;
        int32_t kolSekz = -1;
        int32_t kod = -1;
        bool operator==(const Podpis&) const = default;
    };
    void postroit(const LineState& w);
    static size_t indeks(Block b);
    static uint32_t schitat(const LineState& w, Block b);

    Podpis podpis_;
    std::vector<Sekz> sekz_;
    std::array<int64_t, 3> kolZap_{-1, -1, -1};
    std::vector<std::array<uint16_t, 2>> zakrSv_;
};

}  // namespace vorn

