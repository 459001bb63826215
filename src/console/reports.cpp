/*
 * Formats the model's trains as rows of fixed-width text and supplies the column helpers that the
 * other reports use too. The train report sorts pointers to the trains once, then walks them
 * twice, for even and for odd numbers. Nothing in the model is changed.
 */
#include "console/reports.h"
#include "console/report_text.h"

#include "line_model/data_blocks.h"
#include "line_model/texts.h"
#include "simulation/world.h"
#include "platform/errors.h"
#include "platform/arith.h"
#include "simulation/trains/formation.h"

#include <algorithm>

namespace vorn {

std::string padLeft(long long number, int width) { return Dopoln_Sleva(std::to_string(number), " ", width); }

std::string padRight(const std::string& text, int width)
{
    // Counts characters, not bytes, since a Cyrillic letter takes two bytes in UTF-8. A text that
    // is already wide enough is returned uncut and pushes the later columns right.
    const auto n = static_cast<int>(utf8Length(text));
    return n >= width ? text : text + std::string(static_cast<size_t>(width - n), ' ');
}

std::string twoDigits(int number) { return Dopoln_Sleva(std::to_string(number), "0", 2); }

std::string joined(std::initializer_list<std::string> pieces)
{
    std::string s;
    for (const std::string& p : pieces) s += p;
    return s;
}

std::string reportStationName(World& w, int code) { return code == 0 ? std::string() : Imya_Stanz(w.data, code, 0); }

// The field counts hundreds of tonnes: 45 gives "4500", 5 gives " 500".
std::string reportWeight(const TRec_Poezd& p) { return padLeft(static_cast<long long>(p.ves) * 100, 4); }
// The length is in tenths of a metre, so 140 is one wagon: 7980 gives 57, and 350, two and a half
// wagons, gives 2.
long long reportWagons(const TRec_Poezd& p) { return divRoundHalfEven(p.dlina_sost, 140); }


Report reportTrains(World& w)
{
    Report r;
    r.caption = "Справка по составам";
    r.clientWidth = 558;
    const int onLine = w.model.Poezd.Kol_Poezd();
    // Five fixed lines (two of heading, two rules, the total) and one to spare.
    r.rows = onLine + 6;
    r.clientHeight = r.rows * kReportLineHeight + 10;
    r.lines.push_back(" НОМЕР   ВЕС   ДЛИНА   СТ. ФОРМИРОВАНИЯ   СТ. НАЗНАЧЕНИЯ");
    r.lines.push_back(" " + std::string(59, '-'));

    std::vector<const TRec_Poezd*> sorted;
    for (int i = 0; i < w.model.Poezd.Count(); ++i) sorted.push_back(&w.model.Poezd.GetItem(i));
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TRec_Poezd* a, const TRec_Poezd* b) { return Sravn_Nom(*a, *b) < 0; });
    auto rows = [&](int parity) {
        for (const TRec_Poezd* p : sorted) {
            // Trains whose movement kind is outside 1 to 4 get no row, though the total below is
            // taken from the model's own count.
            if (p->vid_dvij < 1 || p->vid_dvij > 4 || p->nom % 2 != parity) continue;
            r.lines.push_back(joined({" ", padLeft(p->nom, 4), "   ", reportWeight(*p), "    ", padLeft(reportWagons(*p), 4),
                                      "   ", padRight(reportStationName(w, p->stanz_form), 18), " ",
                                      reportStationName(w, p->stanz_nazn)}));
        }
    };
    rows(0);
    r.lines.push_back(" -----------------");
    rows(1);
    r.lines.push_back(" =================");
    r.lines.push_back(" Всего на участке: " + std::to_string(onLine));
    return r;
}

}  // namespace vorn
