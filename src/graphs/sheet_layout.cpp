/*
 * Turns track records and times into pixel positions for the graph sheets. buildSheetLayout makes
 * one pass over the track block and fills rows and bands for both sheets at once; Vich_Visoti then
 * answers height questions from that result without touching the data again. The x functions are
 * independent of the layout: HHMM goes through minutesOfHHMM first and then through xOfMinute.
 */
#include "graphs/sheet_layout.h"

#include "line_model/data_blocks.h"

#include <algorithm>
#include <cmath>

namespace vorn::graphs {

int xOfMinute(double minute)
{
    // nearbyint rounds half to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(minute / 10.0 * 18.0)) + kDayX0;
}

// For example, 1437 gives 14 * 60 + 37 = 877.
int minutesOfHHMM(int hhmm) { return (hhmm / 100) * 60 + hhmm % 100; }

SheetLayout buildSheetLayout(const DataFile& d, int32_t scale)
{
    SheetLayout l;
    const BlockView b(d, Block::Put);
    int64_t a = kFirstRowLine;   // running row line
    int64_t norm = kFirstRowLine;  // the same with rows adding nothing
    bool open = false;
    // The sums run in 64 bits because a spacing word times the scale can exceed an int; they are
    // cut to a million either way when stored.
    auto clampInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000)); };
    for (uint32_t p = b.begin(); b.at(p) != kEnd; p += 7) {
        if (b.at(p + 5) == 4) continue;
        if (!open) {
            SheetBand band;
            band.number = static_cast<int>(l.bands.size()) + 1;
            band.top = clampInt(a - kRowHeight);
            // With three rows in the first band and a gap of 40, the second band has its top at 91
            // + 33 + 40 - 11 = 153 but its normative line at 91 + 40 - 11 = 120.
            band.normativeLine = clampInt(norm - kRowHeight);
            band.firstRow = static_cast<int>(l.rows.size());
            l.bands.push_back(band);
            open = true;
        }
        SheetRow r;
        r.sekz = b.at(p);
        r.stanz = b.at(p + 3);
        r.put = b.at(p + 4);
        r.line = clampInt(a);
        r.band = static_cast<int>(l.bands.size()) - 1;
        l.rows.push_back(r);
        SheetBand& band = l.bands.back();
        band.lastLine = r.line;
        band.lastRow = static_cast<int>(l.rows.size()) - 1;
        a += kRowHeight;
        // The record that follows by position, shown or not, decides whether the band ends here.
        const uint16_t next = b.at(p + 7);
        if (next == kEnd) {
            open = false;
        } else {
            const uint16_t nextStanz = b.at(p + 7 + 3);
            // A change to station code 0 or 1 does not close the band. The gap comes from the next
            // record, so it is the space above the new band.
            if (nextStanz != r.stanz && nextStanz > 1) {
                const int64_t gap = int64_t(b.at(p + 7 + 6)) * scale;
                a += gap;
                norm += gap;
                open = false;
            }
        }
    }
    l.executedHeight = clampInt(a + 50);
    l.normativeHeight = clampInt(norm + 50);
    return l;
}

int Vich_Visoti(const SheetLayout& l, int key, int kind)
{
    // The first row with the key wins, so a section listed twice answers with its upper row.
    auto rowOfSection = [&]() -> const SheetRow* {
        for (const SheetRow& r : l.rows)
            if (r.sekz == key) return &r;
        return nullptr;
    };
    auto bandOfStation = [&]() -> const SheetBand* {
        for (const SheetRow& r : l.rows)
            if (r.stanz == key) return &l.bands[size_t(r.band)];
        return nullptr;
    };
    switch (kind) {
    case 1: {
        const SheetRow* r = rowOfSection();
        return r ? r->line : 50;
    }
    case 2:
    case 3: {
        const SheetRow* r = rowOfSection();
        if (!r) return l.executedHeight;
        const SheetBand& b = l.bands[size_t(r->band)];
        return kind == 2 ? b.top : b.lastLine;
    }
    case 4: return l.normativeHeight;
    case 5: {
        const SheetBand* b = bandOfStation();
        return b ? b->normativeLine : l.normativeHeight;
    }
    case 6:
    case 7: {
        const SheetBand* b = bandOfStation();
        if (!b) return l.executedHeight;
        return kind == 6 ? b->top : b->lastLine;
    }
    default: return l.executedHeight;
    }
}

}  // namespace vorn::graphs
