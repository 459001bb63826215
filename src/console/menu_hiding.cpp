#include "console/menu_hiding.h"

namespace vorn {

bool Image_mnemMouseMove(const MenuHiding& m, bool shown, int y)
{
    if (m.Ne_skrivat_menu && m.border) return shown;
    if (y >= 0 && y < 16 && !shown) shown = true;
    // Tested after showing, in the same call.
    if (y >= m.Visota_Menu && shown) shown = false;
    return shown;
}

}  // namespace vorn
