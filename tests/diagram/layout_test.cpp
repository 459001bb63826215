/*
 * Checks the arithmetic that picks a monitor and places the window on it, makes room for the menu,
 * and positions the clock, the pause label and the console buttons. Each test hands plain sizes or
 * rectangles to a layout function and compares the result with fixed numbers, so no window has to
 * be opened. The pieces chain together: measuredFrame yields the frame, caption and menu sizes
 * that placeWindow takes as its metrics, and clockRect yields the rectangle from which both pause
 * label functions start.
 */
#include "diagram/layout.h"

#include <gtest/gtest.h>

#include <map>

using namespace vorn;

TEST(Layout, WindowPlacementByMonitorsAndView)
{
    const MonitorSize hd{1920, 1080}, sxga{1280, 1024};
    // W and H are the view size, m the monitor's index from 0; ow and oh include the border, cw
    // and ch do not. An uncut client is one pixel lower than the view: 1900 x 1000 gives 1900 x
    // 999, and with the border 1908 x 1030. Where the outer size is cut to the monitor, the border
    // comes off the client instead: 1024 - 31 = 993. Centring uses the view width, not the outer
    // one: (1920 - 1900) / 2 = 10.
    struct Case {
        const char* name;
        std::vector<MonitorSize> mons;
        int W, H;
        bool noTitle;
        // expected
        int m; bool border, hs, vs; int left, top, ow, oh, cw, ch; bool filler; int fillerH;
    };
    // Frame 4, caption 23: a border adds 8 to the width and 31 to the height. Menu kept hidden here.
    const Case cases[] = {
        {"view of the monitor: no border whatever the setting", {hd}, 1920, 1080, false,
         0, false, false, false, 0, 0, 1920, 1079, 1920, 1079, false, 0},
        {"two full-HD monitors: the second, at its bottom", {hd, hd}, 1920, 1080, false,
         1, false, false, false, 1920, 1, 1920, 1079, 1920, 1079, true, 1},
        {"two full-HD monitors, lower view: bottom of the second, black strip above", {hd, hd}, 1900, 1000, false,
         1, true, false, false, 1930, 54, 1908, 1030, 1900, 999, true, 50},
        {"one full-HD and one other: monitor 0", {hd, sxga}, 1900, 1000, false,
         0, true, false, false, 10, 0, 1908, 1030, 1900, 999, false, 0},
        {"other monitor first: monitor 0 as well", {sxga, hd}, 1200, 1000, false,
         0, true, false, false, 40, 0, 1208, 1030, 1200, 999, false, 0},
        {"view wider and higher than the monitor: scroll bars", {sxga}, 1920, 1080, false,
         0, true, true, true, 0, 0, 1280, 1024, 1272, 993, false, 0},
        {"wider than the monitor with two full-HD: still the second", {hd, hd}, 2000, 1000, false,
         1, true, true, false, 1920, 54, 1920, 1030, 1912, 999, true, 50},
        {"centred, odd difference 5 rounds down to even 2", {hd}, 1915, 900, false,
         0, true, false, false, 2, 0, 1923, 930, 1915, 899, false, 0},
        {"centred, odd difference 7 rounds up to even 4", {hd}, 1913, 900, false,
         0, true, false, false, 4, 0, 1921, 930, 1913, 899, false, 0},
        {"monitor's height, other width, border: outer height is the monitor's", {hd}, 1800, 1080, false,
         0, true, false, false, 60, 0, 1808, 1080, 1800, 1049, false, 0},
        {"monitor's width, other height, border: frame off the screen", {hd}, 1920, 1000, false,
         0, true, false, false, -4, 0, 1928, 1030, 1920, 999, false, 0},
        {"without caption by the setting", {hd}, 1800, 1000, true,
         0, false, false, false, 60, 0, 1800, 999, 1800, 999, false, 0},
    };
    for (const Case& c : cases) {
        LayoutInput in;
        in.monitors = c.mons;
        in.W = c.W;
        in.H = c.H;
        in.Bez_Zagol = c.noTitle;
        // With the menu not kept visible, no expected outer height includes its 20 pixels.
        in.Ne_skrivat_menu = false;
        in.metrics = {4, 23, 20};
        const WindowPlacement p = placeWindow(in);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.Nom_Monitora, c.m);
        EXPECT_EQ(p.border, c.border);
        EXPECT_EQ(p.hScroll, c.hs);
        EXPECT_EQ(p.vScroll, c.vs);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.outerWidth, c.ow);
        EXPECT_EQ(p.outerHeight, c.oh);
        EXPECT_EQ(p.clientWidth, c.cw);
        EXPECT_EQ(p.clientHeight, c.ch);
        EXPECT_EQ(p.filler, c.filler);
        if (c.filler) {
            // The strip starts at x 1920 because both monitors are 1920 wide in the rows that
            // expect one. For the 1900 x 1000 view its height is 1080 - 1030 = 50, while the
            // window's top is one frame lower, at 54, which pushes the bottom frame off the
            // screen.
            EXPECT_EQ(p.fillerRect, QRect(1920, 0, 1920, c.fillerH));
        }
        // The menu height is reported even though the menu is not fixed. firstLayout keeps its
        // default here, which must count as a first layout, since a later one reports 0.
        EXPECT_EQ(p.Visota_Menu, 20);
        EXPECT_FALSE(p.menuFixed);
    }
}

TEST(Layout, MenuPreparedAtTheFirstLayoutOnly)
{
    // One input serves all the rows, so whatever varies (W, H and firstLayout) must be set again
    // in each pass.
    LayoutInput in;
    in.monitors = {{1920, 1080}};
    in.metrics = {4, 23, 20};
    in.Ne_skrivat_menu = true;
    // vm is the expected menu height and grown tells whether the window was enlarged for it. In
    // the first row 999 + 31 + 20 = 1050 still fits into 1080; in the second the outer height is
    // already 1080.
    struct Case { int W, H; bool first; int vm; bool fixed, grown; int oh; };
    const Case cases[] = {
        {1800, 1000, true, 20, true, true, 1050},    // room below: the window grows by the menu
        {1800, 1080, true, 20, true, false, 1080},   // no room: the menu takes the client area
        {1800, 1200, true, 20, true, false, 1080},   // vertical scroll bar: no growth
        {1920, 1080, true, 20, false, false, 1079},  // no border: the menu hides itself
        {1800, 1000, false, 0, false, false, 1030},  // a second layout leaves the menu alone
    };
    for (const Case& c : cases) {
        in.W = c.W;
        in.H = c.H;
        in.firstLayout = c.first;
        const WindowPlacement p = placeWindow(in);
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        EXPECT_EQ(p.Visota_Menu, c.vm);
        EXPECT_EQ(p.menuFixed, c.fixed);
        EXPECT_EQ(p.grownByMenu, c.grown);
        EXPECT_EQ(p.outerHeight, c.oh);
    }
}

TEST(Layout, ClockPauseLabelAndConsoleButtons)
{
    const QRect clock = clockRect(1500);
    EXPECT_EQ(clock, QRect(1506, 6, 74, 25));
    // The clock ends at 6 + 25 = 31, and the label starts 4 pixels below that.
    EXPECT_EQ(pauseLabelTop(clock), 35);
    EXPECT_EQ(pauseLabelLeft(clock, 40), 1506 + 17);
    // Halves go to the even neighbour. Rounding them up would give 17 for width 41, and cutting
    // them off would give 17 for width 39, so these two widths together pin the rule.
    EXPECT_EQ(pauseLabelLeft(clock, 41), 1506 + 16);  // 16.5 -> 16
    EXPECT_EQ(pauseLabelLeft(clock, 39), 1506 + 18);  // 17.5 -> 18

    // View height 1080: scheme height 1079, T1 = 1031, T2 = 997.
    const auto buttons = consoleButtons(1079);
    // The highest place looked up below is 34; without the unused places 4 and 9 that leaves 32
    // buttons.
    ASSERT_EQ(buttons.size(), 32u);
    std::map<int, ConsoleButton> by;
    for (const auto& b : buttons) {
        // emplace returns false for a key already present and keeps the first button, so a
        // repeated place fails here instead of silently replacing an entry.
        EXPECT_TRUE(by.emplace(b.place, b).second) << "place twice: " << b.place;
        EXPECT_NE(b.place, 4);
        EXPECT_NE(b.place, 9);
    }
    // Long runs are sampled at their ends: places 17 and 22 lie 390 pixels apart, which makes five
    // steps of 78 if the spacing is even.
    struct Want { int place; const char* caption; QRect rect; };
    const Want want[] = {
        {1, "", QRect(578, 1012, 15, 15)},         {2, "<", QRect(578, 1027, 15, 15)},
        {3, "", QRect(578, 1042, 15, 15)},         {5, "2", QRect(593, 1012, 15, 15)},
        {8, "5", QRect(593, 1057, 15, 15)},        {10, "2", QRect(608, 1012, 15, 15)},
        {13, "5", QRect(608, 1057, 15, 15)},       {14, "", QRect(623, 1012, 15, 15)},
        {15, ">", QRect(623, 1027, 15, 15)},       {16, "", QRect(623, 1042, 15, 15)},
        {17, "Н-Вартовск I", QRect(90, 1031, 75, 19)}, {22, "Чумпас", QRect(480, 1031, 75, 19)},
        {23, "Ульт - Ягун", QRect(90, 1053, 75, 19)},  {28, "Сургут", QRect(480, 1053, 75, 19)},
        {29, "Подсвет", QRect(660, 1010, 56, 19)},  {30, "Без сигн.", QRect(660, 1032, 56, 19)},
        {31, "Отмена", QRect(719, 1010, 56, 19)},   {32, "Маневры", QRect(719, 1032, 56, 19)},
        {33, "Разр. Ч", QRect(660, 1054, 56, 19)},  {34, "Разр. Н", QRect(719, 1054, 56, 19)},
    };
    for (const Want& w : want) {
        // This has to come before the lookups, because operator[] would insert a default button
        // for an absent place and the failure would look like a wrong caption.
        ASSERT_TRUE(by.count(w.place)) << w.place;
        EXPECT_EQ(by[w.place].caption, w.caption) << w.place;
        EXPECT_EQ(by[w.place].rect, w.rect) << w.place;
    }
}

TEST(Layout, FrameMeasuredFromTheShownWindow)
{
    // The expected frame is the client's left offset, and the caption is the top offset less that
    // frame: 104 - 100 = 4 and 77 - 50 - 4 = 23. A negative result for either means no
    // measurement: 5 - 10 = -5 in the sixth row, 1 - 0 - 2 = -1 in the last.
    struct Case { const char* what; QRect outer, client; bool framed; int frame, caption; };
    const Case cases[] = {
        {"frame 4, caption 23", QRect(100, 50, 808, 631), QRect(104, 77, 800, 600), true, 4, 23},
        {"frame 1, caption 30", QRect(-1, 0, 802, 632), QRect(0, 31, 800, 600), true, 1, 30},
        {"no sizing frame, caption only", QRect(0, 0, 800, 628), QRect(0, 28, 800, 600), true, 0, 28},
        // Without a caption bar or a frame the zeros are real: the window is not placed 4 px off the screen.
        {"no caption bar, no frame", QRect(10, 10, 800, 600), QRect(10, 10, 800, 600), true, 0, 0},
        {"frame without a caption bar", QRect(0, 0, 804, 604), QRect(2, 2, 800, 600), true, 2, 0},
        {"client outside the outer rectangle", QRect(10, 10, 800, 600), QRect(5, 10, 800, 600), false, 0, 0},
        {"client above the frame's bottom", QRect(0, 0, 804, 604), QRect(2, 1, 800, 600), false, 0, 0},
    };
    for (const Case& c : cases) {
        // The menu height cannot be read from the two rectangles, so it is passed in and expected
        // back unchanged.
        const auto m = measuredFrame(c.outer, c.client, 21);
        ASSERT_EQ(m.has_value(), c.framed) << c.what;
        // Rows that expect no measurement end here, since reading through an empty optional is
        // undefined.
        if (!m) continue;
        EXPECT_EQ(m->frame, c.frame) << c.what;
        EXPECT_EQ(m->caption, c.caption) << c.what;
        EXPECT_EQ(m->menu, 21) << c.what;
    }
}
