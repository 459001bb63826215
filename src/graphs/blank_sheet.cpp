// The blank sheets, the dotted normative threads, the pencil's snapping and the overlay's wiping.
#include "graphs/graph_sheets.h"

#include "line_model/data_blocks.h"
#include "line_model/texts.h"
#include "line_model/track_codes.h"
#include "simulation/world.h"
#include "platform/arith.h"
#include "platform/errors.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace vorn::graphs {
namespace {

using platform::Rgb;
using namespace sheet_colour;

// Pads only 0 to 9, so 7 gives "07"; a longer or negative number goes through as it is.
std::string twoDigits(int n)
{
    std::string s = n >= 0 && n < 10 ? "0" : "";
    return s += std::to_string(n);
}

// The part of a UTF-8 text of at most n characters.
std::string utf8Head(const std::string& s, size_t n)
{
    // Bytes of the form 10xxxxxx continue a character, so only the others are counted. The loop
    // stops at the first byte of character n + 1, so no character is cut: for n = 1 and a text
    // that starts with a two-byte letter, i ends at 2.
    size_t chars = 0, i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == n) break;
            ++chars;
        }
    }
    return s.substr(0, i);
}

// Both sides get a full alpha byte before they are compared, because the top byte of a
// Format_RGB32 pixel carries no colour. Another format answers false, and ClearPGD then does not
// skip its wiping.
bool isAll(const QImage& image, platform::Rgb colour)
{
    if (image.format() != QImage::Format_RGB32) return false;
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if ((row[x] | 0xFF000000u) != (colour | 0xFF000000u)) return false;
    }
    return true;
}

}  // namespace

std::string archiveFileName(int number) { return "GID_" + twoDigits(number) + ".bmp"; }

GraphSheets::GraphSheets(World& w) : w_(w)
{
    // The canvases draw into the image members themselves, so createExecutedSheet can assign a new
    // QImage to a member without binding its canvas again.
    Holst_GID.setImage(&Image_GID);
    Holst_PGD.setImage(&Image_PGD);
    Holst_GDP.setImage(&Image_GDP);
    Holst_Skor.setImage(&Image_speed);
}

platform::Rgb GraphSheets::sheetColour() const { return headerCvetLista(w_.data) == 1 ? kSilver : kWhite; }

std::string GraphSheets::path(const char* name) const { return dir.empty() ? std::string(name) : dir + "/" + name; }

void GraphSheets::createExecutedSheet()
{
    // The scale comes first: the layout is built with it, and the sheet's height is then read from
    // the layout.
    Masshtab_Vert = static_cast<int32_t>(headerMasshtabVert(w_.data));
    layout = buildSheetLayout(w_.data, Masshtab_Vert);
    // A QImage of no height would be null and could not be drawn on, so the sheet is at least one
    // pixel high.
    const int h = std::max(1, Vich_Visoti(layout, 0, 0));
    Image_PGD = QImage(kSheetWidth, h, QImage::Format_RGB32);
    if (loadPicture(path(kPgdFile), kSheetWidth, h, 1, Image_PGD)) {
        overlayBlank_ = isAll(Image_PGD, kWhite);
    } else {
        Image_PGD.fill(kWhite);
        overlayBlank_ = true;
    }
    // Has to follow the assignment and the loading, as it takes the new image's key for its
    // baseline. With the old key drawnOnlyHere() would answer false and ClearPGD could not return
    // early.
    Holst_PGD.forgetDrawn();
    Image_GID = QImage(kSheetWidth, h, QImage::Format_RGB32);
    if (!loadPicture(path(kGidFile), kSheetWidth, h, 4, Image_GID)) {
        Image_GID.fill(kWhite);
        // The dotted threads of modes 0 to 2 go through Holst_GID, not through the canvas made for
        // the argument, so Image_GID must have its new size by now.
        RisPustGIDiGDP(Image_GID, 0);
        // The trains' last points belong to a picture that is gone.
        resetTrainGraphState();
    }
}

void GraphSheets::resetTrainGraphState()
{
    TPoezd& sp = w_.model.Poezd;
    for (int i = 0; i < sp.Count(); ++i) {
        TRec_Poezd& p = sp.GetItem(i);
        p.gid_x = p.gid_y = 0;
        p.gid_sost = p.gid_schet = p.gid_min_stoy = 0;
    }
}

// Mode 0 is the whole executed sheet, 1 its part up to hour 21, 2 its part from hour 21 on, and 4
// the normative sheet with one line for a band and no dotted threads. The steps paint over one
// another, so background, grid, rows and threads must keep their order.
void GraphSheets::RisPustGIDiGDP(QImage& image, int mode)
{
    Canvas c(&image);
    const int W = image.width(), H = image.height();
    // 1. The region in the sheet colour.
    const Rgb C = sheetColour();
    const int h0 = mode == 2 ? 21 : 0, h1 = mode == 1 ? 21 : 24;
    if (mode == 1)
        c.fillRect(0, 0, kSeamX, H, C);
    else if (mode == 2)
        c.fillRect(kSeamX, 0, W, H, C);
    else
        c.fillRect(0, 0, W, H, C);

    // 2. The title.
    std::string title;
    if (mode == 0 || mode == 1)
        title = "График исполненного движения поездов на участке Сургут - Нижневартовск-I  Daruduvezuze ж.д. за «" +
                twoDigits(w_.clock.Den) + "» " + ConvertMes_Rod(w_.clock.Mes) + " 20** г.";
    else if (mode == 4)
        title = "Нормативный график движения поездов на участке Сургут - Нижневартовск-I  Daruduvezuze ж.д.";
    c.brushClear = true;
    c.fontColour = kBlack;
    if (!title.empty()) {
        c.font = {Face::Serif, pointsToPixels(20), true};
        c.textOut(static_cast<int>(roundHalfEven(W / 2.0 - c.textWidth(title) / 2.0)), 5, title);
    }

    // 3. The time grid.
    c.penColour = kGrey;
    // k counts steps of ten minutes, 18 pixels each, so an hour takes 108. At 21:30 k is 129, and
    // 129 % 6 = 3 gives a dotted line at 2322 + kDayX0. Both ends are included, so modes 1 and 2
    // both draw the line of hour 21.
    for (int k = h0 * 6; k <= h1 * 6; ++k) {
        const int x = 18 * k + kDayX0;
        const bool hour = k % 6 == 0, half = k % 6 == 3;
        c.penWidth = hour ? 2 : 1;
        c.penStyle = half ? PenStyle::Dot : PenStyle::Solid;
        c.moveTo(x, 69);
        c.lineTo(x, H - 50);
        if (hour) {
            c.font = {Face::SansSerif, pointsToPixels(14), false};
            const std::string t = std::to_string(k / 6);
            const int tx = x - static_cast<int>(roundHalfEven(c.textWidth(t) / 2.0));
            c.textOut(tx, 69 - c.textHeight("1"), t);
            c.textOut(tx, H - 50, t);
        } else {
            c.font = {Face::SansSerif, pointsToPixels(8), false};
            const std::string t = std::to_string(k % 6 * 10);
            const int tx = x - static_cast<int>(roundHalfEven(c.textWidth(t) / 2.0));
            c.textOut(tx, 66 - c.textHeight("1"), t);
            c.textOut(tx, H - 47, t);
        }
    }
    c.penWidth = 1;
    c.penStyle = PenStyle::Solid;

    // 4. Rows and station names.
    c.brushColour = C;
    // Set again here because the grid leaves a font of its own behind; T and the widths of the
    // names below are measured in this one.
    c.font = {Face::SansSerif, pointsToPixels(8), true};
    const int T = c.textHeight("1");
    for (const SheetBand& band : layout.bands) {
        int y = mode == 4 ? band.normativeLine : band.top;
        const int bandTop = y;
        for (int j = band.firstRow; j <= band.lastRow; ++j) {
            const SheetRow& r = layout.rows[size_t(j)];
            if (mode == 4) {
                c.penColour = kGrey;
                c.moveTo(kDayX0, y);
                c.lineTo(kDayX1, y);
            } else {
                // Taken anew from the row's own line. The step at the end of the pass leaves y at
                // the bottom of the last row, which the centring of the station name needs.
                y = r.line - kRowHeight;
                c.penColour = kGrey;
                c.brushClear = false;
                c.rectangle(h0 * 108 + kDayX0, y, h1 * 108 + kDayX0, y + 12);
                // Only rows y + 1 to y + 10 of columns 2387 and 2388 go back to the sheet colour,
                // so the rectangle's top line at y and bottom line at y + 11 run on across the
                // seam.
                if (mode == 2) c.fillRect(2387, y + 1, 2389, y + 11, C);
                if (mode == 1) c.fillRect(2387, y + 1, 2389, y + 11, C);
                std::string name = Put_Str(r.put, "");
                // The leading space moves the name to the right where it is written from a fixed
                // x; the copy aligned to end at 115 still ends there.
                if (r.put == 1 || r.put == 101) name.insert(name.begin(), ' ');
                c.fontColour = kBlack;
                if (mode == 0 || mode == 1) {
                    c.brushClear = false;
                    c.textOut(115 - c.textWidth(name), y, name);
                    c.brushClear = true;
                    c.fontColour = kGrey;
                    // The grey copies stand 648 pixels apart, which is six hours of 108 pixels.
                    for (int x : {768, 1416, 2064}) c.textOut(x, y, name);
                    c.fontColour = kBlack;
                }
                if (mode == 0 || mode == 2) {
                    c.brushClear = true;
                    c.textOut(2716, y, name);
                }
                y += kRowHeight;
            }
        }
        // The band's station name, on one line or two around its middle.
        const std::string name = Imya_Stanz(w_.data, band.number, 3);
        const int bottom = y + 1;
        const int Y = bandTop + static_cast<int>(std::nearbyint((bottom - bandTop - T) / 2.0));
        c.brushClear = false;
        c.fontColour = kBlack;
        // An '&' in the name marks the line break: the part before it gets a hyphen and moves up
        // half a text height, the rest moves down as much, so the pair stays centred on Y.
        auto write = [&](int x) {
            const size_t amp = name.find('&');
            if (amp == std::string::npos) {
                c.textOut(x, Y, name);
            } else {
                c.textOut(x, Y - static_cast<int>(std::nearbyint(T / 2.0)), name.substr(0, amp) + "-");
                c.textOut(x, Y + static_cast<int>(std::nearbyint(T / 2.0)), utf8Head(name.substr(amp + 1), 100));
            }
        };
        if (mode == 0 || mode == 1 || mode == 4) write(10);
        if (mode == 0 || mode == 2 || mode == 4) write(2742);
    }

    // 5. The dotted normative passenger threads.
    if (mode <= 2) {
        // Must be set before the threads are traced, since Punktir_PGD decides by it which columns
        // are painted.
        Rejim_Ris = mode;
        Ris_Nit_PGD(0);
        Ris_Nit_PGD(1);
    }
}

void GraphSheets::Ris_Nit_PGD(int block)
{
    if (block != 0 && block != 1) {
        platform::showStandardError("Ris_Nit_PGD - неверный код " + std::to_string(block));
        w_.Flag_Oshibki_Dannyh = 1;
        return;
    }
    Canvas& c = Holst_GID;
    c.brushClear = true;
    c.penWidth = 1;
    c.penStyle = PenStyle::Solid;
    QPoint P(0, 0);
    Schet_Tochek = 0;
    const bool even = block == 0;
    auto dotted = [&](QPoint a, QPoint b) {
        forEachLinePoint(a.x(), a.y(), b.x(), b.y(), [&](int x, int y) { Punktir_PGD(x, y, c); });
    };
    auto xOf = [](int hhmm) { return xOfMinute(minutesOfHHMM(hhmm)); };
    try {
        // Every read is bounded by the block itself: a block without its end word stops at its end.
        const BlockView b(w_.data, even ? Block::Graf_Pass_Ch : Block::Graf_Pass_N);
        uint32_t pos = b.begin();
        while (b.at(pos) != kEnd) {
            // A thread starts with seven words, the one at offset 4 being its end station. Its
            // stops follow in threes: station, arrival, departure.
            const int E = b.at(pos + 4);
            pos += 7;
            // A first stop at station 13 is passed over, so the thread begins at the stop after
            // it.
            if (b.at(pos) == 13) pos += 3;
            // A thread whose only stop is its end station draws nothing.
            if (b.at(pos) == E) {
                pos += 3;
                continue;
            }
            int S = b.at(pos), dep = b.at(pos + 2);
            for (;;) {
                const QPoint D(xOf(dep), Vich_Visoti(layout, S, even ? 6 : 7));
                // P is the arrival point at this same station. When arrival and departure fall on
                // one x, the two heights are joined by a vertical dotted line; P's x is set to 0
                // after a thread so that the next one is not joined to it.
                if (D.x() == P.x()) dotted(P, D);
                c.moveTo(D.x(), D.y());
                pos += 3;
                const int S2 = b.at(pos), arr = b.at(pos + 1), dep2 = b.at(pos + 2);
                // The last leg into station 13 is not drawn.
                if (S2 == E && S2 == 13) {
                    pos += 3;
                    P.setX(0);
                    break;
                }
                // An arrival word of 0 is replaced by the departure time of the same stop.
                const QPoint A(xOf(arr != 0 ? arr : dep2), Vich_Visoti(layout, S2, even ? 7 : 6));
                // The leg crosses midnight, as with 23:50 to 00:10, where the arrival lies left of
                // the departure. It is traced twice, once with the arrival a day further right and
                // once with the departure a day further left.
                if (A.x() < D.x()) {
                    dotted(D, QPoint(A.x() + kDayWidth, A.y()));
                    dotted(QPoint(D.x() - kDayWidth, D.y()), A);
                } else {
                    dotted(D, A);
                }
                P = A;
                if (S2 == E) {
                    pos += 3;
                    P.setX(0);
                    break;
                }
                S = S2;
                dep = dep2;
            }
        }
    } catch (const DataError&) {
        // Met inside a step (the redraws at midnight and 03:00) the running simulation pauses first.
        w_.pauseForError();
        platform::showStandardError("Ошибка в блоке данных [Data_Graf] - не найден конец блока");
        w_.Flag_Oshibki_Dannyh = 1;
    }
}

// Paints every second point. The counter also advances for points outside the region, so a part
// drawn alone gets its dots in the same places as the whole sheet. Modes 1 and 2 share columns
// 2387 to 2389.
void GraphSheets::Punktir_PGD(int x, int y, Canvas& canvas)
{
    const bool inRegion = Rejim_Ris == 0 || (Rejim_Ris == 1 && x < 2390) || (Rejim_Ris == 2 && x > 2386);
    if (Schet_Tochek % 2 == 0 && inRegion) canvas.setPixel(x, y, kRed);
    ++Schet_Tochek;
}

// The first match wins: trains in list order, then the rows, and with no match the point comes
// back unchanged. A match is at most 5 pixels away, and trains with vid_dvij 0 are passed over.
QPoint GraphSheets::Prilip(int x, int y) const
{
    const TPoezd& sp = w_.model.Poezd;
    for (int i = 0; i < sp.Count(); ++i) {
        const TRec_Poezd& p = sp.GetItem(i);
        if (p.vid_dvij == 0) continue;
        if (std::abs(int(p.gid_x) - x) < 6 && std::abs(int(p.gid_y) - y) < 6)
            return {p.gid_x, p.gid_y - (p.gid_sost == 2 ? 1 : 0)};
    }
    // Rows pull only y and leave x alone. With r.line = 200, a y of 204 becomes 199.
    for (const SheetRow& r : layout.rows) {
        if (std::abs(y - r.line) < 6) return {x, r.line - 1};
        if (std::abs(y - (r.line - kRowHeight)) < 6) return {x, r.line - kRowHeight};
    }
    return {x, y};
}

QRect GraphSheets::ClearPGD()
{
    // An overlay that was blank and has not been drawn on since is white already (the usual case:
    // the strip is wiped every five simulated minutes, the pencil seldom used).
    if (overlayBlank_ && Holst_PGD.drawnOnlyHere() && Holst_PGD.drawnArea().isEmpty()) return {};
    // The strip ends 35 pixels before the current time and is 216 pixels wide, two hours at 108
    // pixels an hour.
    const int x = xOfMinute(w_.clock.Vrem_Chas * 60 + w_.clock.Vrem_Min);
    const int right = x - 35, left = right - 216;
    const int W = Image_PGD.width(), H = Image_PGD.height();
    QRect wiped;
    if (left >= kDayX0) {
        Holst_PGD.fillRect(left, 0, right, H, kWhite);
        wiped = QRect(left, 0, right - left, H);
    } else {
        // The strip reaches back past the start of the day, so its remainder is wiped at the right
        // end. With left = 40 and right = 256 these are columns 0 to 255 and the last 200.
        Holst_PGD.fillRect(0, 0, right, H, kWhite);
        Holst_PGD.fillRect(W - 240 + left, 0, W, H, kWhite);
        // Uniting two QRects gives the rectangle around both, so here the result spans the full
        // width, more than was wiped.
        wiped = QRect(0, 0, right, H) | QRect(W - 240 + left, 0, 240 - left, H);
    }
    return wiped & Image_PGD.rect();
}

// Centres the text on the middle of the segment, turned along it and set off to one side. The pen
// position and the font are put back at the end, so a caller can go on with its line.
void Nadpis_Vdol_Linii(Canvas& c, int x2, int y2, int x1, int y1, const std::string& text)
{
    const QPoint keep = c.penPos;
    const double pi = std::numbers::pi;
    const double dx = x2 - x1, dy = y2 - y1;
    // A level or zero-length segment has the angle of a level label reading towards larger x.
    double a = dy != 0 ? std::atan(dx / dy) : (dx < 0 ? -pi / 2 : pi / 2);
    // atan covers only half a turn; the added pi gives segments with y2 above y1 their own
    // direction.
    if (y1 > y2) a += pi;
    const FontSpec before = c.font;
    // Turns the angle into tenths of a degree: a level segment towards larger x has a = pi / 2,
    // and 900 - 900 = 0 leaves the text upright.
    c.font = {Face::SansSerif, 15, false, static_cast<int>(std::nearbyint(a / pi * 1800 - 900))};

    std::string S = text, U;
    const int extent = std::abs(y2 - y1);
    // While S is longer than the segment's vertical extent, its leading pieces move to U, so
    // "A/B/C" may end as U = "A/B" and S = "C". Level segments have extent 0 and are not split.
    while (S.find('/') != std::string::npos && extent != 0 && extent < c.textWidth(S + "0")) {
        const size_t slash = S.find('/');
        if (!U.empty()) U += "/";
        U += S.substr(0, slash);
        S.erase(0, slash + 1);
    }
    // For a level segment towards larger x, b is pi, so place() starts the text half its width
    // left of the middle and off pixels above it. U, at 34, therefore stands above S, at 19.
    const double mx = x1 + dx / 2, my = y1 + dy / 2, b = a + pi / 2;
    auto place = [&](const std::string& t, double off) {
        const double wt = c.textWidth(t);
        c.textOut(static_cast<int>(std::nearbyint(mx + off * std::sin(b) + std::cos(b) * wt / 2)),
                  static_cast<int>(std::nearbyint(my + off * std::cos(b) - std::sin(b) * wt / 2)), t);
    };
    place(S, 19);
    if (!U.empty()) place(U, 34);
    c.font = before;
    c.penPos = keep;
}

}  // namespace vorn::graphs
