#pragma once
// The shared geometry of the graph sheets: one day along x, the station tracks of Data_Put down y.
// The shown records of Data_Put (use not 4) are the rows of the executed-movement sheet, grouped into
// station bands; the normative sheet has one line per band.
#include "line_model/data_file.h"

#include <cstdint>
#include <vector>

namespace vorn::graphs {

constexpr int kSheetWidth = 2832;
constexpr int kDayX0 = 120;     // 0:00
constexpr int kDayX1 = 2712;    // 24:00
constexpr int kDayWidth = 2592;
constexpr int kSeamX = 2388;    // 21:00, where the midnight redraw joins the part left standing
constexpr int kRowHeight = 11;
constexpr int kFirstRowLine = 91;

// x of minute m of the day: round(m / 10 · 18) + 120, half to even.
int xOfMinute(double minute);
// HHMM of the timetable as minutes of the day.
int minutesOfHHMM(int hhmm);

struct SheetRow {
    uint16_t sekz = 0;
    uint16_t stanz = 0;
    uint16_t put = 0;  // track code
    int line = 0;      // row line on the executed-movement sheet
    int band = 0;      // index into bands
};
struct SheetBand {
    int number = 0;        // 1, 2, 3 ...: the band carries the name of station code `number`
    int top = 0;           // executed-movement sheet: the top of its first row's strip
    int lastLine = 0;      // its last row line
    int normativeLine = 0; // its line on the normative sheet
    int firstRow = 0, lastRow = 0;
};

// The rows and bands of Data_Put with the vertical scale (pixels per unit of a spacing word).
struct SheetLayout {
    std::vector<SheetRow> rows;
    std::vector<SheetBand> bands;
    int executedHeight = 0;
    int normativeHeight = 0;
};
// Reads Data_Put through its checked view (a DataError on a malformed block).
SheetLayout buildSheetLayout(const DataFile& d, int32_t Masshtab_Vert);

// `TForm_GID.Vich_Visoti`: kind 0 the executed-movement height; 1 the row line of a section (50 when
// none); 2 and 3 the band top and last row line of the band holding that section's row; 4 the
// normative height; 5 a station's line on the normative sheet; 6 and 7 the band top and last row line
// of a station's band. A key not found gives the height of its sheet (kind 1: 50).
int Vich_Visoti(const SheetLayout& l, int key, int kind);

}  // namespace vorn::graphs
