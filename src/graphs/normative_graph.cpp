// The normative timetable sheet: every thread of the four timetable blocks on one line per station.
#include "graphs/graph_sheets.h"

#include "line_model/data_blocks.h"
#include "simulation/world.h"
#include "platform/errors.h"
#include "platform/message_box.h"

namespace vorn::graphs {

// Returns true when the sheet was drawn here and false when a stored picture was taken instead, so
// false is not a failure.
bool GraphSheets::createNormativeSheet()
{
    // The layout is built at most once and kept with its scale. It has to exist before the height
    // below and before Ris_Nit_GDP asks for station lines.
    if (layout.bands.empty() && layout.rows.empty()) {
        Masshtab_Vert = static_cast<int32_t>(headerMasshtabVert(w_.data));
        layout = buildSheetLayout(w_.data, Masshtab_Vert);
    }
    const int h = std::max(1, Vich_Visoti(layout, 0, 4));
    Image_GDP = QImage(kSheetWidth, h, QImage::Format_RGB32);
    if (loadPicture(path(kGdpFile), kSheetWidth, h, 4, Image_GDP)) return false;
    // A fresh QImage has undefined pixels, so the white ground comes first, then the empty grid,
    // then the threads.
    Image_GDP.fill(platform::rgb(255, 255, 255));
    RisPustGIDiGDP(Image_GDP, 4);
    // Later blocks paint over earlier ones, so freight goes first and the passenger threads end up
    // on top.
    for (int block : {2, 3, 0, 1}) Ris_Nit_GDP(block);
    return true;
}

// Walks one block. A thread is a heading of seven words, then stops of three words (station,
// arrival, departure) up to the station named in the heading as the last. The pen position carries
// the drawing from stop to stop, so each branch must leave the pen at the departure point before
// the next run begins.
void GraphSheets::Ris_Nit_GDP(int block)
{
    const Block blocks[4] = {Block::Graf_Pass_Ch, Block::Graf_Pass_N, Block::Graf_Gruz_Ch, Block::Graf_Gruz_N};
    // A number outside 0 to 2 is taken as 3, which keeps the index inside the array.
    const int which = block >= 0 && block <= 2 ? block : 3;
    const bool passenger = which <= 1, even = which == 0 || which == 2;
    const bool silver = headerCvetLista(w_.data) == 1;
    const bool builtIn = w_.data.Kod_Uchastka == 1;
    Canvas& c = Holst_GDP;
    c.brushClear = true;
    c.penStyle = PenStyle::Solid;
    c.penWidth = 2;
    c.font = {Face::SansSerif, pointsToPixels(8), true};
    auto xOf = [](int hhmm) { return xOfMinute(minutesOfHHMM(hhmm)); };
    auto yOf = [&](int s) { return Vich_Visoti(layout, s, 5); };
    auto digit = [&](int hhmm, int x, int y) {
        // Just the last digit of the minutes is written, and whole tens get none: 1237 gives 7,
        // 1240 gives nothing.
        if (hhmm % 10 != 0) c.textOut(x, y, std::to_string(hhmm % 10));
    };
    try {
        const BlockView b(w_.data, blocks[which]);
        uint32_t pos = b.begin();
        while (b.at(pos) != kEnd) {
            // 1. Colour, size and label.
            const int nom = b.at(pos);
            platform::Rgb colour;
            int k;
            if (passenger) {
                colour = silver && nom > 950 ? platform::fromTColor(0x00FFFF) : platform::fromTColor(0x0000FF);
                // This factor sizes the slanted label leads: 2 gives 8 pixels across and 24 up or
                // down, 3 gives 12 and 36.
                k = 2;
            } else {
                colour = nom > 5100 ? platform::fromTColor(0x008080)
                         : nom > 3000 ? platform::fromTColor(0x808000)
                                      : platform::fromTColor(0x000000);
                k = 3;
            }
            c.penColour = c.fontColour = colour;
            std::string L = std::to_string(nom);
            // Zero words add nothing to the label: 101, 102, 0, 0 becomes 101/102.
            for (uint32_t i = 1; i <= 3; ++i)
                if (b.at(pos + i) != 0) L.append("/").append(std::to_string(b.at(pos + i)));
            const int E = b.at(pos + 4), K1 = b.at(pos + 5), K2 = b.at(pos + 6);
            const int w = c.textWidth(L);
            pos += 7;
            // A 13 right after the heading means that three more words precede the first stop.
            if (b.at(pos) == 13) pos += 3;

            // 2. The first stop.
            int S = b.at(pos), arr = b.at(pos + 1), dep = b.at(pos + 2);
            // An arrival of zero means none is given, and the departure then supplies x.
            const int x0 = xOf(arr != 0 ? arr : dep), y0 = yOf(S);
            c.moveTo(x0, y0);
            // 3, 4. The start label.
            if (K1 == 2) {
                const int dy = even ? 12 * k : -12 * k;
                c.lineTo(x0 - 4 * k, y0 + dy);
                c.lineTo(x0 - w - 4 * k - 5, y0 + dy);
                c.textOut(x0 - w - 4 * k - 2, y0 + dy - 12, L);
                digit(arr, x0 + 1, even ? y0 : y0 - 13);
            }
            if (K1 == 1) c.textOut(xOf(dep) + 2, y0 - 12, L);
            // 5. The first stand.
            c.moveTo(x0, y0);
            int xd = xOf(dep), y = y0, lastDep = dep;
            // A departure left of the arrival means that the stand passes midnight. Arriving 2350
            // and leaving 0010 gives x 2694 and 138: one piece runs to 2712 and the other starts
            // again at 120.
            if (xd < x0) {
                c.lineTo(kDayX1, y0);
                c.textOut(xd - c.textWidth(L + "00") - 2, y0 - 12, L);
                c.moveTo(kDayX0, y0);
            }
            if (K1 > 0) c.lineTo(xd, y0);
            // 6. Its departure.
            bool ended = S == E && K2 < 2;
            if (!ended) {
                digit(dep, xd - 9, even ? y0 - 13 : y0);
                c.moveTo(xd, y0);
                ended = S == E;
            }
            // 7. The runs and stops that follow.
            while (!ended) {
                pos += 3;
                const int S2 = b.at(pos), arr2 = b.at(pos + 1), dep2 = b.at(pos + 2);
                // Leaving here keeps xd, y and lastDep of the stop before, so the end label is
                // placed there. The step of pos must come first, or the next heading would be read
                // from the wrong word.
                if (builtIn && S2 == E && S2 == 13) break;
                QPoint P = c.penPos;
                const int xa = xOf(arr2 != 0 ? arr2 : dep2), ys = yOf(S2);
                const bool labelled = S2 % 2 == 0;
                // A run over midnight is drawn twice, a day width apart. Leaving at 2694 and
                // arriving at 138, it goes to 2730, then again from 102 to 138. P is shifted as
                // well, because the label and line below start from it.
                if (xa < P.x()) {
                    if (labelled) Nadpis_Vdol_Linii(c, xa + kDayWidth, ys, P.x(), P.y(), L);
                    c.lineTo(xa + kDayWidth, ys);
                    P.rx() -= kDayWidth;
                    c.moveTo(P.x(), P.y());
                }
                if (labelled) Nadpis_Vdol_Linii(c, xa, ys, P.x(), P.y(), L);
                c.lineTo(xa, ys);
                const int xd2 = xOf(dep2);
                // Without an arrival the train has no stand here: the run already ended at the
                // departure x.
                if (arr2 != 0) {
                    digit(arr2, xa + 1, even ? ys : ys - 13);
                    c.moveTo(xa, ys);
                    // At the last stop the stand is left out when the thread has no end label.
                    if (!(S2 == E && K2 == 0)) {
                        if (xd2 < xa) {
                            c.lineTo(xd2 + kDayWidth, ys);
                            c.textOut(xa + 12, ys - 12, L);
                            c.textOut(xd2 - c.textWidth(L + "00") - 2, ys - 12, L);
                            c.moveTo(xa - kDayWidth, ys);
                        }
                        c.lineTo(xd2, ys);
                    }
                }
                if (!(S2 == E && K2 < 2)) {
                    digit(dep2, xd2 - 9, even ? ys - 13 : ys);
                    c.moveTo(xd2, ys);
                }
                xd = xd2;
                y = ys;
                lastDep = dep2;
                S = S2;
                if (S2 == E) break;
            }
            // 8. The end label.
            if (K2 == 2) {
                const int k2 = k + 1;
                const int dy = even ? -12 * k2 : 12 * k2;
                c.lineTo(xd + 4 * k2, y + dy);
                c.lineTo(xd + w + 4 * k2 + 5, y + dy);
                c.textOut(xd + 4 * k2 + 2, y + dy - 12, L);
            } else if (K2 == 1) {
                c.textOut(xOf(lastDep) + 2, y - 12, L);
            }
            // pos is still on the last stop, whichever way the loop ended, so one more stop leads
            // to the next heading.
            pos += 3;
        }
    } catch (const DataError&) {
        // Met inside a step (the redraws at midnight and 03:00) the running simulation pauses first.
        w_.pauseForError();
        platform::showStandardError("Ошибка в блоке данных [Data_Graf] - не найден конец блока");
        // Threads drawn before the error stay on the sheet, and later blocks are still tried. With
        // this flag set, GraphWindows::shutDown writes no pictures.
        w_.Flag_Oshibki_Dannyh = 1;
    }
}

}  // namespace vorn::graphs
