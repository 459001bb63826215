#include "console/menu_hiding.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(MenuHiding, TopEdgeShowsSchemeHides)
{
    struct Case { bool neSkrivat, border, shown; int y; bool want; };
    const Case cases[] = {
        {false, false, false, 10, true},   // borderless: pointing at the top shows the menu
        {false, false, true, 10, true},    // still on the bar: kept
        {false, false, true, 20, false},   // down onto the scheme: hidden
        {false, false, false, 20, false},
        {false, false, false, -1, false},
        {false, false, false, 15, true},
        {false, false, false, 16, false},
        {true, false, false, 5, true},     // the setting counts only with a border
        {false, true, false, 5, true},     // a border without the setting hides too
        {true, true, false, 5, false},     // border and setting: never changed
        {true, true, true, 100, true},
    };
    for (const Case& c : cases) {
        const MenuHiding m{c.neSkrivat, c.border, 20};
        EXPECT_EQ(Image_mnemMouseMove(m, c.shown, c.y), c.want) << c.neSkrivat << c.border << c.shown << " y " << c.y;
    }
    // A menu bar lower than 16 pixels: a pointer between its height and 16 shows and hides in one call.
    EXPECT_FALSE(Image_mnemMouseMove(MenuHiding{false, false, 12}, false, 13));
}
