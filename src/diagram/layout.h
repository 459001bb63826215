#pragma once
// The main window's placement and the console layout for the chosen view, as pure functions of the
// monitors, the view and the settings, so that the window only applies what they compute.
#include <QRect>

#include <optional>
#include <string>
#include <vector>

namespace vorn {

struct MonitorSize {
    int width = 0, height = 0;
};

// The system's frame sizes: sizing-frame width, caption bar height, menu bar height. The first two are
// a common frame's until the shown window is measured.
struct FrameMetrics {
    int frame = 4;
    int caption = 23;
    int menu = 20;
};

struct LayoutInput {
    std::vector<MonitorSize> monitors;  // monitor 0 first; at least one
    int W = 0, H = 0;                   // the view's scheme width and height (Data_Graph_Vid)
    bool Bez_Zagol = false;             // settings
    bool Ne_skrivat_menu = true;
    FrameMetrics metrics;
    bool firstLayout = true;            // `Visota_Menu` still 0: the menu is prepared
};

struct WindowPlacement {
    int Nom_Monitora = 0;
    bool border = true;             // caption bar and sizing frame
    bool hScroll = false, vScroll = false;
    int left = 0, top = 0;          // outer top-left on the desktop
    int outerWidth = 0, outerHeight = 0;
    int clientWidth = 0, clientHeight = 0;
    bool filler = false;            // `Forma_Zapoln` covers `fillerRect`
    QRect fillerRect;
    // The menu's first preparation (only with `firstLayout`).
    int Visota_Menu = 0;            // 0 when the menu was not prepared
    bool menuFixed = false;         // the seven items stay shown: border and `Ne_skrivat_menu`
    bool grownByMenu = false;       // the window's height took the menu bar's height
};

// The sizing-frame width and caption height of a shown window, from its outer and client rectangles on
// the desktop: 0 for a window the window manager has not framed (yet, or at all, as offscreen); none when
// the client rectangle does not lie inside the outer one.
std::optional<FrameMetrics> measuredFrame(const QRect& outer, const QRect& client, int menu);

// The layout's window placement and, at the first layout, the menu's preparation. With an empty monitor
// list a single monitor of the view's size is assumed.
WindowPlacement placeWindow(const LayoutInput& in);

// Scheme image height for a view height H.
inline int schemeHeight(int H) { return H - 1; }

// The clock image and the pause label under it.
QRect clockRect(int clockX);
int pauseLabelLeft(const QRect& clock, int labelWidth);
inline int pauseLabelTop(const QRect& clock) { return clock.top() + clock.height() + 4; }

// The console buttons: places 1..34 of `Knopki` without 4 and 9.
struct ConsoleButton {
    int place = 0;
    std::string caption;  // UTF-8
    QRect rect;
};
std::vector<ConsoleButton> consoleButtons(int schemeHeight);

// Rounds p / 2 half to even.
int halfToEven(int p);

}  // namespace vorn
