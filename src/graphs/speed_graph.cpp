// The speed graph: a band per train on the line, one column per simulated second.
#include "graphs/graph_sheets.h"

#include "line_model/texts.h"
#include "simulation/world.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorn::graphs {
namespace {

using platform::Rgb;
using namespace sheet_colour;

std::string pad2(int n)
{
    std::string s = n < 10 ? "0" : "";
    return s += std::to_string(n);
}

}  // namespace

int GraphSheets::speedBands() const { return w_.model.Poezd.Kol_Poezd(); }

void GraphSheets::createSpeedSheet()
{
    const int K = speedBands();
    const int h = K * kSpeedBand + 30;
    // With no trains the sheet is just the 30-pixel margin and no stored picture is tried.
    Image_speed = QImage(kSpeedWidth, h, QImage::Format_RGB32);
    // A picture left by a run that did not end cleanly has another height and is not taken.
    if (K > 0 && loadPicture(path(kSpeedFile), kSpeedWidth, h, 4, Image_speed)) return;
    // A new picture starts its column at the present second.
    w_.trains.X_Graf_Skor = w_.clock.Vrem_Sek + 29;
    blankSpeedSheet();
}

void GraphSheets::blankSpeedSheet()
{
    Canvas& c = Holst_Skor;
    Image_speed.fill(kSilver);
    for (int e = 1; e <= speedBands(); ++e) speedGrid(e, 30, 991, 30, 17);
    speedTimeLabels(0, 16, c);
}

// The band's nine speed lines from fromX to toX, its four labels when the grid starts at the left,
// and `verticalCount` minute lines from x = verticalFrom.
void GraphSheets::speedGrid(int e, int fromX, int toX, int verticalFrom, int verticalCount)
{
    Canvas& c = Holst_Skor;
    c.penColour = kGrey;
    c.penWidth = 1;
    c.penStyle = PenStyle::Solid;
    c.brushClear = true;
    c.font = {Face::SansSerif, pointsToPixels(9), false};
    c.fontColour = kBlack;
    // The zero line of band e, counted from 1. The other lines rise from it in steps of ten
    // pixels, one pixel per km/h.
    const int zero = kSpeedBand * e + 10;
    for (int i = 0; i <= 8; ++i) {
        c.moveTo(fromX, zero - 10 * i);
        c.lineTo(toX, zero - 10 * i);
    }
    // The scale labels stand left of the grid. Sdvig_Graf_Skor redraws from x 510 and leaves them
    // in place.
    if (fromX == 30)
        for (int i = 1; i <= 4; ++i) c.textOut(9, kSpeedBand * e + 4 - 20 * i, std::to_string(20 * i));
    for (int j = 0; j < verticalCount; ++j) {
        const int x = verticalFrom + 60 * j;
        c.moveTo(x, kSpeedBand * e - 70);
        c.lineTo(x, zero);
    }
}

// Labels from / to in the 17 minute columns, the first of them the present minute.
void GraphSheets::speedTimeLabels(int from, int to, Canvas& c)
{
    c.brushClear = true;
    c.font = {Face::SansSerif, pointsToPixels(9), false};
    c.fontColour = kBlack;
    // Time counting starts at label `from`, not at label 0: after a shift, label 8 gets the
    // present minute and is centred near x 511, beside the column where plotting resumes.
    int h = w_.clock.Vrem_Chas, m = w_.clock.Vrem_Min;
    for (int i = from; i <= to; ++i) {
        const std::string t = pad2(h) + ":" + pad2(m);
        c.textOut(60 * i + 31 - static_cast<int>(std::nearbyint(c.textWidth(t) / 2.0)), 5, t);
        if (++m > 59) {
            m = 0;
            if (++h > 23) h = 0;
        }
    }
}

void GraphSheets::Sdvig_Graf_Skor()
{
    if (w_.clock.Vrem_Des != 0 || w_.trains.X_Graf_Skor != 990 || Image_speed.isNull()) return;
    flushSpeedStatusLines();
    const int K = speedBands();
    copyWithin(Image_speed, QRect(510, 0, 991 - 510, K * kSpeedBand + 14), {30, 0});
    copyWithin(Image_speed, QRect(490, 0, 1011 - 490, 20), {10, 0});
    Holst_Skor.fillRect(510, 0, 1030, K * kSpeedBand + 20, kSilver);
    for (int e = 1; e <= K; ++e) speedGrid(e, 510, 991, 510, 9);
    speedTimeLabels(8, 16, Holst_Skor);
    w_.trains.X_Graf_Skor = 510;
    if (speedChanged) speedChanged();
}

void GraphSheets::addSpeedBand()
{
    const int K = speedBands();
    // Only the new band's rows change: a line waiting for a band above them is written later as now.
    flushSpeedStatusLines(K - 2);
    QImage grown(kSpeedWidth, K * kSpeedBand + 30, QImage::Format_RGB32);
    if (Image_speed.format() == QImage::Format_RGB32 && Image_speed.width() == kSpeedWidth) {
        // The old picture's rows as they are (what drawing it there gives), silver below them.
        const int kept = std::min(Image_speed.height(), grown.height());
        for (int y = 0; y < kept; ++y)
            std::memcpy(grown.scanLine(y), Image_speed.constScanLine(y), size_t(kSpeedWidth) * 4);
        for (int y = kept; y < grown.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(grown.scanLine(y));
            std::fill(row, row + kSpeedWidth, QRgb(kSilver));
        }
    } else {
        grown.fill(kSilver);
        if (!Image_speed.isNull()) {
            QPainter p(&grown);
            p.drawImage(0, 0, Image_speed);
        }
    }
    Image_speed = std::move(grown);  // the only holder, so the canvas draws on it without a copy
    Holst_Skor.fillRect(0, kSpeedBand * K - 80, kSpeedWidth, kSpeedBand * K + 30, kSilver);
    speedGrid(K, 30, 991, 30, 17);
    if (speedResized) speedResized();
}

void GraphSheets::removeSpeedBand(int p)
{
    // The bands from p on move up; the lines of those above them stay where they are written.
    flushSpeedStatusLines(p - 1);
    const int K = speedBands();
    if (K <= 0 || Image_speed.isNull()) return;
    copyWithin(Image_speed, QRect(0, kSpeedBand * (p + 1) + 20, kSpeedWidth, kSpeedBand * (K - p - 1) - 6),
               {0, kSpeedBand * p + 20});
    Holst_Skor.fillRect(0, kSpeedBand * K - 84, kSpeedWidth, kSpeedBand * K - 79, kSilver);
    Image_speed = Image_speed.copy(0, 0, kSpeedWidth, (K - 1) * kSpeedBand + 30);
    if (speedResized) speedResized();
}

void GraphSheets::plotSpeed(const TRec_Poezd& p, int band, int64_t limit, int signal)
{
    const int x = w_.trains.X_Graf_Skor, e = band + 1;
    const int zero = kSpeedBand * e + 10;
    auto height = [](int64_t v) { return static_cast<int>(std::nearbyint(0.36 * double(v) + 0.01)); };
    const Rgb aspect = signal == 0   ? platform::rgb(255, 0, 0)
                       : signal == 1 ? platform::rgb(255, 255, 0)
                                     : platform::rgb(0, 255, 0);
    // The limit, the speed and the signal's aspect, in this order where they meet.
    Holst_Skor.setPixels({{x, zero - height(limit), platform::rgb(255, 255, 0)},
                          {x, zero - height(p.skorost), platform::rgb(255, 255, 255)},
                          {x, kSpeedBand * e + 13, aspect}});
}

void GraphSheets::speedTextColour(const TRec_Poezd& p)
{
    Holst_Skor.fontColour = Cvet_Poezd(p.tip_sost);
    Holst_Skor.brushColour = kSilver;
}

// Stores a copy and paints nothing. A later line for the same band replaces the earlier one, so a
// flush writes only the newest.
void GraphSheets::speedStatusLine(const TRec_Poezd& p, int band) { statusLines_[band] = p; }

void GraphSheets::flushSpeedStatusLines(int fromBand)
{
    if (statusLines_.empty()) return;
    std::map<int, TRec_Poezd> lines;
    if (fromBand <= statusLines_.begin()->first) {
        lines.swap(statusLines_);
    } else {
        auto from = statusLines_.lower_bound(fromBand);
        while (from != statusLines_.end()) lines.insert(statusLines_.extract(from++));
    }
    for (const auto& [band, p] : lines) writeStatusLine(p, band);
}

void GraphSheets::writeStatusLine(const TRec_Poezd& p, int band)
{
    Canvas& c = Holst_Skor;
    speedTextColour(p);
    // An opaque background makes the new text wipe the old one under it. The trailing spaces at
    // the end of the text cover what a longer previous line left behind.
    c.brushClear = false;
    c.font = {Face::SansSerif, pointsToPixels(9), false};
    auto measure = [&](const std::string& s) { return c.textWidth(s); };
    auto right = [&](int n, int width) { return Vyravn_Chislo(n, width, measure).text; };
    auto rounded = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    // Stored units are converted on the way: koord 123456 reads 12,3, a skorost of 200 reads 72
    // and a ves of 35 reads 3500.
    const std::string t =
        "   № " + std::to_string(p.nom) + "   вид движ " + std::to_string(p.vid_dvij) + "   напр " +
        std::to_string(p.napr) + "   реж " + std::to_string(p.rej) + "   длина " +
        std::to_string(rounded(p.dlina_sost / 10.0)) + "   вес " + std::to_string(100 * p.ves) + "   скор " +
        right(rounded(p.skorost / 10.0 * 3.6), 2) + "   max уск " + std::to_string(p.max_usk) + "   max торм " +
        std::to_string(p.max_torm) + "   d уск " + std::to_string(p.d_usk) + "   d торм " +
        std::to_string(p.d_torm) + "   км " + std::to_string(p.koord / 10000) + "," +
        std::to_string((p.koord % 10000) / 1000) + "   гол " + right(rounded(p.rasst_gol / 10.0), 4) +
        "   задержка " + right(p.zaderjka, 2) + "   стоянка " + Sek_V_Vrem(p.stoyanka) + "   тр ст " +
        Sek_V_Vrem(p.tr_st) + "   до ост. " + std::to_string(p.do_ost) + std::string(11, ' ');
    c.textOut(28, kSpeedBand * band + 25, t);
    c.brushClear = true;
}

}  // namespace vorn::graphs
