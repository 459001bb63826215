// The executed-movement graph as the trains draw it: each train's thread from station to station, its
// stands, minute digits, number and lateness, and the day roll-over with its archive.
#include "graphs/graph_sheets.h"

#include "simulation/world.h"
#include "platform/atomic_file.h"
#include "simulation/trains/arith.h"
#include "simulation/trains/model_access.h"
#include "simulation/trains/timetable.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace vorn::graphs {
namespace {

using platform::Rgb;
using namespace sheet_colour;
// Drawn beside the threads of types 7, 8 and 9, which would otherwise look like types 4, 5 and 6:
// those pairs share a colour.
constexpr Rgb kCompanion = platform::fromTColor(0x000080);

// Ties go to the even neighbour under the default rounding mode: 4.5 gives 4, 5.5 gives 6.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

platform::Rgb Cvet_Poezd(int tip)
{
    switch (tip) {
    case 1: return platform::fromTColor(0x000080);
    case 2: return platform::fromTColor(0x0000FF);
    case 3: return platform::fromTColor(0x800080);
    case 4:
    case 7: return platform::fromTColor(0x008000);
    case 5:
    case 8: return platform::fromTColor(0xFF0000);
    case 6:
    case 9: return platform::fromTColor(0x800000);
    case 11: return platform::fromTColor(0x808000);
    case 12: return platform::fromTColor(0x00FFFF);
    default: return platform::fromTColor(0x000000);
    }
}

// Draws from the pen position, so callers must place the pen first. Types 7 to 9 get a one-pixel
// companion shifted across the slope: (100, 200) to (103, 188) rises to the right, so its
// companion runs from (101, 201) to (104, 189). The pen then returns to (x, y), its colour and
// width 2, ready for the next piece.
void GraphSheets::LineTo_Nit(int x, int y, int tip)
{
    Canvas& c = Holst_GID;
    const QPoint from = c.penPos;
    c.lineTo(x, y);
    if (tip == 7 || tip == 8 || tip == 9) {
        const Rgb colour = c.penColour;
        const int dy = (y == from.y() || (x >= from.x() && y < from.y())) ? 1 : -1;
        c.penColour = kCompanion;
        c.penWidth = 1;
        c.moveTo(from.x() + 1, from.y() + dy);
        c.lineTo(x + 1, y + dy);
        c.moveTo(x, y);
        c.penColour = colour;
        c.penWidth = 2;
    }
}

// Marks a train three or more minutes late with "+minutes" in a yellow ellipse, above the point
// for napr 1 and below it otherwise. The pen position is put back because the caller has already
// set the start of the thread it draws next.
void GraphSheets::Ris_Opozd(const TRec_Poezd& p, int s, QPoint at)
{
    if (p.vid_dvij != 2) return;
    const int now = w_.clock.Vrem_Chas * 60 + w_.clock.Vrem_Min;
    int d = now - Vrem_Stoyanki(w_, query::stationTrack(w_, s, 1), 2, p.nom, 1, &p);
    // Brings the difference across midnight into -180..1260. At 00:05 against 23:55 it is 5 - 1435
    // = -1430, which becomes 10 late; at 23:55 against 00:05 it is 1430, which becomes -10 and
    // draws nothing.
    if (d < -180) d += 1440;
    if (d > 1260) d -= 1440;
    if (d <= 2) return;
    Canvas& c = Holst_GID;
    const std::string T = std::string("+").append(std::to_string(d));
    const QPoint keep = c.penPos;
    const int X = at.x(), Y = at.y();
    c.brushClear = false;
    c.brushColour = kYellow;
    c.penWidth = 1;
    const int tw = c.textWidth(T);
    if (p.napr == 1)
        c.ellipse(X, Y - 26, X + tw + 7, Y - 11);
    else
        c.ellipse(X, Y + 12, X + tw + 7, Y + 27);
    c.brushClear = true;
    c.penWidth = 2;
    c.textOut(X + 2, p.napr == 1 ? Y - 25 : Y + 13, T);
    c.penPos = keep;
}

// Takes the thread from the pen to the edge where the train leaves the station and a short way
// beyond. The point stored in gid_x and gid_y is where the next call for this train continues, so
// it must match the end of what was drawn.
void GraphSheets::crossing(TRec_Poezd& p, int s, int X, bool passedThrough)
{
    Canvas& c = Holst_GID;
    const bool odd = p.napr == 1;
    const std::string N = std::to_string(p.nom);
    const int E = Vich_Visoti(layout, s, odd ? 3 : 2);
    LineTo_Nit(X, E, p.tip_sost);
    bool leaves = false;
    // On the built-in line a train may turn off here: the thread bends away, runs 30 pixels level
    // under its number and ends. The stored point then stays on the station edge.
    if (query::builtInLine(w_)) {
        if (odd && query::stationTrack(w_, s, 1) == 12) {
            LineTo_Nit(X + 9, E + 36, p.tip_sost);
            LineTo_Nit(X + 39, E + 36, p.tip_sost);
            c.textOut(X + 10, E + 24, N);
            leaves = true;
        } else if (!odd && p.sekz_gol == 195) {
            LineTo_Nit(X + 9, E - 36, p.tip_sost);
            LineTo_Nit(X + 39, E - 36, p.tip_sost);
            c.textOut(X + 10, E - 48, N);
            leaves = true;
        }
    }
    // A seven-pixel tick on the row line marks a train that did not stop; after a stand the
    // standing line already lies there.
    if (passedThrough) {
        const int row = Vich_Visoti(layout, s, 1);
        const QPoint keep = c.penPos;
        c.moveTo(X - 4, row);
        LineTo_Nit(X + 3, row, p.tip_sost);
        c.moveTo(keep.x(), keep.y());
    }
    // Only the last digit of the minute is written, and none for full tens: 10:37 shows 7, 10:40
    // nothing.
    const int digit = w_.clock.Vrem_Min % 10;
    if (digit != 0) c.textOut(X - 9, odd ? E : E - 12, std::to_string(digit));
    if (leaves) {
        p.gid_x = saturate16(X);
        p.gid_y = saturate16(E);
        return;
    }
    c.moveTo(X, E);
    LineTo_Nit(X + 3, odd ? E + 12 : E - 12, p.tip_sost);
    p.gid_x = saturate16(X + 3);
    p.gid_y = saturate16(odd ? E + 12 : E - 12);
}

// Drops the thread from the station's entry edge to its row line and stores that point, from which
// standingLine continues.
void GraphSheets::stopEntry(TRec_Poezd& p, int s, QPoint at)
{
    Canvas& c = Holst_GID;
    const bool odd = p.napr == 1;
    const int digit = w_.clock.Vrem_Min % 10;
    if (digit != 0) c.textOut(at.x() + 1, odd ? at.y() - 12 : at.y(), std::to_string(digit));
    const int row = Vich_Visoti(layout, s, 1);
    c.moveTo(at.x(), at.y());
    LineTo_Nit(at.x(), row, p.tip_sost);
    if (!odd) c.setPixel(at.x(), row - 1, c.penColour);
    p.gid_x = saturate16(at.x());
    p.gid_y = saturate16(row);
}

// The standing line up to the present minute; past midnight the old line ends at 24:00 and a new piece
// with the number starts just before the new time line.
void GraphSheets::standingLine(TRec_Poezd& p, const std::string& N, int X)
{
    Canvas& c = Holst_GID;
    c.moveTo(p.gid_x, p.gid_y);
    // X grows with the minute of the day, so an X left of the stored point means midnight has
    // passed.
    if (X < p.gid_x) {
        LineTo_Nit(kDayX1, p.gid_y, p.tip_sost);
        c.moveTo(X - 50, p.gid_y);
        LineTo_Nit(X, p.gid_y, p.tip_sost);
        c.textOut(X - 50, p.gid_y - 12, N);
        p.gid_schet = 1;
    } else {
        LineTo_Nit(X, p.gid_y, p.tip_sost);
    }
    p.gid_x = saturate16(X);
}

// Advances one train's thread by the state in gid_sost. State 0 waits for a station track, state 1
// for the stop or the passage, state 2 draws the stand until put drops to zero; passing or
// departing leads back to 0. gid_x and gid_y hold the last point drawn, with gid_x 0 meaning no
// thread yet. gid_min_stoy counts the minutes of the stand, and gid_schet is 0 until the number is
// written, then counts on from 1.
void GraphSheets::Ris_Nit_GID(TRec_Poezd& p, int put, int stanz, int signal)
{
    if (Image_GID.isNull()) return;
    Canvas& c = Holst_GID;
    c.brushClear = true;
    c.penStyle = PenStyle::Solid;
    c.penWidth = 2;
    c.penColour = Cvet_Poezd(p.tip_sost);
    c.font = {Face::SansSerif, pointsToPixels(9), true};
    c.fontColour = c.penColour;

    const Clock& clk = w_.clock;
    const int now = clk.Vrem_Chas * 60 + clk.Vrem_Min;
    const int X = xOfMinute(now);
    const std::string N = std::to_string(p.nom);
    const int w = 7 * static_cast<int>(N.size());
    const bool odd = p.napr == 1;
    auto entryEdge = [&](int s) { return Vich_Visoti(layout, s, odd ? 2 : 3); };
    auto stationOf = [&](int s) { return query::stationTrack(w_, s, 1); };
    auto evenStation = [&](int s) { return stationOf(s) % 2 == 0; };
    auto store = [&](int x, int y) {
        p.gid_x = saturate16(x);
        p.gid_y = saturate16(y);
    };
    auto stub = [&](int Y) {
        c.moveTo(X - 30, Y);
        LineTo_Nit(X, Y, p.tip_sost);
        c.textOut(X - 30, Y - 12, N);
        p.gid_schet = 1;
        store(X, Y);
    };

    switch (p.gid_sost) {
    case 0: {
        if (put <= 0) return;
        // With sekz_gol and sekz_hv different, both distances must be short. For a length of 1000,
        // dlina_sost 960 and skorost 60, the remainder 40 is below 60, and rasst_gol must also be
        // below 110.
        if (p.sekz_gol != p.sekz_hv &&
            !(query::length(w_, p.sekz_gol) - p.dlina_sost < p.skorost && p.rasst_gol < p.skorost + 50))
            return;
        if (query::builtInLine(w_) && stanz == 1 && signal > 0) return;
        p.gid_sost = 1;
        return;
    }
    case 1: {
        // Waiting ends as soon as the speed or signal is zero, put is zero, or do_ost lies in
        // 1..999.
        if (p.skorost > 0 && signal > 0 && put > 0 && !(p.do_ost >= 1 && p.do_ost <= 999)) return;
        int s = 0;
        if (put > 0) {
            p.gid_sost = 2;
            s = p.sekz_gol;
        } else {
            p.gid_sost = 0;
            // With put at zero sekz_gol is no longer the station track, so the station is found
            // through the neighbouring section.
            s = query::next(w_, p.sekz_gol, odd ? 0 : 1);
            const int st = stationOf(s);
            if (st > 0 && w_.model.Stanz.has(st) && query::station(w_, st).razr_lamp) {
                p.dokl_taimer = static_cast<uint8_t>(trains::R(55) + 5);
                p.dokl_min = static_cast<uint8_t>(clk.Vrem_Min);
                p.dokl_vid = 2;
            }
        }
        int Y = entryEdge(s);
        if (p.gid_x != 0) {
            QPoint P(p.gid_x, p.gid_y);
            // A segment over midnight is drawn twice. From 23:50 to 00:10 it first runs on to
            // where 24:10 would be, then starts again a day further left and ends at 00:10, so
            // both sheet edges show their part.
            if (X < P.x()) {
                if (evenStation(s)) Nadpis_Vdol_Linii(c, X + kDayWidth, Y, P.x(), P.y(), N);
                c.moveTo(P.x(), P.y());
                LineTo_Nit(X + kDayWidth, Y, p.tip_sost);
                P.rx() -= kDayWidth;
            }
            if (evenStation(s)) Nadpis_Vdol_Linii(c, X, Y, P.x(), P.y(), N);
            c.moveTo(P.x(), P.y());
            Ris_Opozd(p, s, {X, Y});
            LineTo_Nit(X, Y, p.tip_sost);
        } else if (p.skorost == 0) {
            stub(Vich_Visoti(layout, s, 1));
            return;
        } else if (stationOf(s) == p.stanz_form) {
            // At its stanz_form with signal 0 only the point is stored; the number is left for the
            // stand or the departure to write.
            Y = Vich_Visoti(layout, s, 1);
            if (signal == 0) {
                store(X, Y);
                return;
            }
            p.gid_sost = 2;
            stub(Y);
            return;
        } else {
            const int dy = odd ? -24 : 24;
            c.textOut(X - 36, odd ? Y - 36 : Y + 12, N);
            c.moveTo(X - 36, Y + dy);
            LineTo_Nit(X - 6, Y + dy, p.tip_sost);
            Ris_Opozd(p, s, {X, Y});
            LineTo_Nit(X, Y, p.tip_sost);
        }
        if (put == 0)
            crossing(p, s, X, true);
        else
            stopEntry(p, s, {X, Y});
        return;
    }
    case 2: {
        if (put > 0) {
            // Counts minutes by catching second 0, so it relies on one call per simulated second.
            if (clk.Vrem_Sek == 0) {
                if (p.gid_min_stoy < 255) ++p.gid_min_stoy;
                if (p.gid_schet > 0) {
                    ++p.gid_schet;  // wraps from 255 to 0
                } else if (roundEven(p.gid_min_stoy / 10.0 * 18) > w + 2) {
                    const int X0 = X - w - 2;
                    const Rgb sheet = sheetColour();
                    bool free = true;
                    // Probes two rows where the number would go; anything but sheet colour or grey
                    // grid blocks it, and the next minute tries again.
                    for (int i = 0; i <= w && free; ++i)
                        for (int y : {p.gid_y - 9, p.gid_y - 3}) {
                            const Rgb px = c.pixel(X0 + i, y);
                            if (px != sheet && px != kGrey) free = false;
                        }
                    if (free) {
                        c.textOut(X0, p.gid_y - 12, N);
                        p.gid_schet = 1;
                    }
                }
            }
            standingLine(p, N, X);
            return;
        }
        // Departure.
        const int s = query::next(w_, p.sekz_gol, odd ? 0 : 1);
        const int st = stationOf(s);
        // The thread ends at stanz_nazn, without a crossing. A number not yet written goes to the
        // start of the stand; otherwise it is repeated at the end once the last one is far enough
        // back, for four digits from gid_schet 17 (16 minutes, 29 pixels).
        if (st == p.stanz_nazn) {
            c.moveTo(p.gid_x, p.gid_y);
            LineTo_Nit(X, p.gid_y, p.tip_sost);
            if (p.gid_schet == 0)
                c.textOut(xOfMinute(now - p.gid_min_stoy), p.gid_y - 12, N);
            else if (roundEven((p.gid_schet - 1) / 10.0 * 18) > w)
                c.textOut(X - w, p.gid_y - 12, N);
            p.gid_min_stoy = p.gid_schet = p.gid_sost = 0;
            return;
        }
        if (st == p.stanz_form && p.gid_schet == 0)
            c.textOut(odd ? xOfMinute(now - p.gid_min_stoy) + 1 : X - w - 2, p.gid_y - 12, N);
        p.gid_min_stoy = p.gid_schet = p.gid_sost = 0;
        standingLine(p, N, X);
        c.moveTo(X, p.gid_y);
        crossing(p, s, X, false);
        return;
    }
    default: return;
    }
}

// Shifts from the oldest file down, so no picture is overwritten before it has moved. With three
// files, 03 is removed, 02 becomes 03, 01 becomes 02 and the current sheet is written as 01. The
// removal comes first because QFile::rename does not replace an existing file.
void GraphSheets::archiveSheet()
{
    const int n = std::clamp(w_.settings.Vsego_File, 1, 99);
    for (int k = n; k >= 2; --k) {
        const std::string older = path(archiveFileName(k).c_str()), newer = path(archiveFileName(k - 1).c_str());
        QFile::remove(QString::fromStdString(older));
        if (platform::fileExists(newer)) QFile::rename(QString::fromStdString(newer), QString::fromStdString(older));
    }
    writeExecutedSheet(path(archiveFileName(1).c_str()));
}

// The archive must be written before the hours 0..21 are blanked. Hours 21..24 stay until
// threeOClock, so the late evening remains readable after midnight.
void GraphSheets::midnight()
{
    if (Image_GID.isNull()) return;
    if (w_.Sohr_Vkl && w_.settings.Sohr_GID) archiveSheet();
    RisPustGIDiGDP(Image_GID, 1);
    if (executedChanged) executedChanged();
}

void GraphSheets::threeOClock()
{
    if (Image_GID.isNull()) return;
    RisPustGIDiGDP(Image_GID, 2);
    if (executedChanged) executedChanged();
}

}  // namespace vorn::graphs
