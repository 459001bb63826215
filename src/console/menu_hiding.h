#pragma once
// The main menu's auto-hiding (`TForm1.Image_mnemMouseMove`): pointing at the top edge of the scheme
// shows the menu, moving down onto the scheme hides it again.
namespace vorn {

struct MenuHiding {
    bool Ne_skrivat_menu = true;  // setting
    bool border = true;           // the window has a caption bar
    int Visota_Menu = 0;
};

// The menu's shown state after the pointer moved to scheme row `y`. A window with a border and
// `Ne_skrivat_menu` keeps the menu as it is. Minimising, the settings window, the formation and the
// reports call it with a fixed y (20 to 100) to hide a shown menu.
bool Image_mnemMouseMove(const MenuHiding& m, bool shown, int y);

}  // namespace vorn
