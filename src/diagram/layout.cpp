/*
 * Computes where the main window, the clock and the console buttons go, from numbers alone and
 * without touching a window. placeWindow picks the monitor, then decides on the border, then works
 * out width and height, which depend on both; the menu comes last because it may add to the
 * finished height. measuredFrame gives frame sizes in the form placeWindow takes them, and
 * consoleButtons places its lower rows by distance from the scheme's bottom.
 */
#include "diagram/layout.h"

#include "diagram/clock_digits.h"
#include "platform/arith.h"

namespace vorn {

int halfToEven(int p) { return static_cast<int>(divRoundHalfEven(p, 2)); }

std::optional<FrameMetrics> measuredFrame(const QRect& outer, const QRect& client, int menu)
{
    // The top frame is taken to be as wide as the left one: a client origin 4 to the right and 27
    // below the outer one gives frame 4 and caption 23.
    const int frame = client.left() - outer.left();
    const int caption = client.top() - outer.top() - frame;
    // A 0 is a real 0 (a window without a caption bar or a frame); only rectangles that do not nest
    // measure nothing.
    if (frame < 0 || caption < 0) return std::nullopt;
    return FrameMetrics{frame, caption, menu};
}

WindowPlacement placeWindow(const LayoutInput& in)
{
    std::vector<MonitorSize> mons = in.monitors;
    if (mons.empty()) mons.push_back({in.W, in.H});
    WindowPlacement p;
    const auto is1080 = [](const MonitorSize& m) { return m.width == 1920 && m.height == 1080; };
    p.Nom_Monitora = mons.size() >= 2 && is1080(mons[0]) && is1080(mons[1]) ? 1 : 0;
    const MonitorSize mon = mons[size_t(p.Nom_Monitora)];

    // A view that fills the monitor exactly gets no border, which would take room from it. The
    // monitor assumed for an empty list has the view's size, so it gives none either.
    p.border = !(mon.width == in.W && mon.height == in.H) && !in.Bez_Zagol;
    const int f = p.border ? in.metrics.frame : 0;
    const int ncW = 2 * f;
    const int ncH = p.border ? in.metrics.caption + 2 * f : 0;

    // Width.
    if (mon.width < in.W) {
        p.hScroll = true;
        p.outerWidth = mon.width;
        p.clientWidth = mon.width - ncW;
    } else {
        p.clientWidth = in.W;
        p.outerWidth = in.W + ncW;
        // Centred by the view's width without the frame: 1600 on 1920 gives 160. At equal widths
        // the left frame hangs off the edge, so the client area starts at 0.
        if (mon.width > in.W) p.left = halfToEven(mon.width - in.W);
        else if (p.border) p.left = -in.metrics.frame;
    }
    if (p.Nom_Monitora == 1) p.left += mons[0].width;

    // Height.
    if (mon.height < in.H) {
        p.vScroll = true;
        p.outerHeight = mon.height;
        p.clientHeight = mon.height - ncH;
    } else if (p.border && mon.height == in.H) {
        p.outerHeight = mon.height;
        p.clientHeight = mon.height - ncH;
    } else {
        p.clientHeight = in.H - 1;
        p.outerHeight = p.clientHeight + ncH;
        if (p.Nom_Monitora == 1) {
            // Aligned to the bottom, with the lower frame below the edge: H = 1000, frame 4 and
            // caption 23 give an outer height of 999 + 31 = 1030 and a top of 1080 - 1030 + 4 =
            // 54.
            p.top = mon.height - p.outerHeight + f;
            p.filler = true;
            p.fillerRect = QRect(1920, 0, 1920, mon.height - p.outerHeight);
        }
    }

    // The menu, at the first layout only.
    if (in.firstLayout) {
        p.Visota_Menu = in.metrics.menu;
        if (in.Ne_skrivat_menu && p.border) {
            p.menuFixed = true;
            if (!p.vScroll && mon.height > in.H) {
                p.grownByMenu = true;
                p.outerHeight += p.Visota_Menu;
            }
        }
    }
    return p;
}

QRect clockRect(int clockX) { return QRect(clockX + 6, 6, kClockWidth, kClockHeight); }

int pauseLabelLeft(const QRect& clock, int labelWidth)
{
    // round(clock width / 2 - label width / 2), halves to even.
    return clock.left() + halfToEven(clock.width() - labelWidth);
}

std::vector<ConsoleButton> consoleButtons(int sh)
{
    const int T1 = sh - 48, T2 = sh - 82;
    std::vector<ConsoleButton> b;
    static const char* kStations[12] = {"Н-Вартовск I", "Н-Вартовск II", "Мегион",   "Урьевский",
                                        "Лангепас",     "Чумпас",        "Ульт - Ягун", "Вач - Ягун",
                                        "Сурмятин",     "Почекуйка",     "Силинский", "Сургут"};
    // The route-key grid: four columns, three keys in the outer ones and four in the middle two.
    struct Col { int firstPlace, left, keys; const char* captions[4]; };
    static const Col kCols[4] = {
        {1, 578, 3, {"", "<", "", nullptr}},
        {5, 593, 4, {"2", "I", "3", "5"}},
        {10, 608, 4, {"2", "I", "3", "5"}},
        {14, 623, 3, {"", ">", "", nullptr}},
    };
    // The firstPlace values leave out places 4 and 9. keys must not exceed the real captions,
    // since the nullptr that fills up a three-key column may not reach std::string.
    for (const Col& c : kCols)
        for (int k = 1; k <= c.keys; ++k) b.push_back({c.firstPlace + k - 1, c.captions[k - 1], QRect(c.left, T2 + 15 * k, 15, 15)});
    for (int i = 0; i < 12; ++i) b.push_back({17 + i, kStations[i], QRect(90 + 78 * (i % 6), i < 6 ? T1 : T1 + 22, 75, 19)});
    struct Key { int place; const char* caption; int left, dy; };
    static const Key kKeys[6] = {{29, "Подсвет", 660, 13}, {30, "Без сигн.", 660, 35}, {31, "Отмена", 719, 13},
                                 {32, "Маневры", 719, 35}, {33, "Разр. Ч", 660, 57},  {34, "Разр. Н", 719, 57}};
    for (const Key& k : kKeys) b.push_back({k.place, k.caption, QRect(k.left, T2 + k.dy, 56, 19)});
    return b;
}

}  // namespace vorn
