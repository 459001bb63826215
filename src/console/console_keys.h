#pragma once
// The console keys of the main window without the widgets: the twelve station keys, the fourteen
// route keys, "Подсвет", the three mode keys and the two exit-permission keys, each reached by its
// button and by a hot key; the press latch `Knopka_Najata` that keeps a held key from acting twice;
// the clicks on the stations of the scheme. The windows translate their events into these calls.
#include <cstdint>
#include <string>

namespace vorn {

struct ConsoleState;

struct ConsoleKeys {
    // 1 from the moment a console key acts until the next release of a key or mouse button.
    uint8_t Knopka_Najata = 0;
    // 1 only while a right click on the scheme is handled: the station press opens its dialog.
    uint8_t Pravyi_Klik = 0;
};

// The keys of the keyboard the console reacts to, named by their place on a US keyboard; the windows
// map the physical key, whatever the layout, to one of these.
enum class KeyboardKey {
    None,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    D1, D2, D3, D4, D5, D6,
    Q, W, E, R, A, S, D, F, X, C, B, M,
    Comma, Period,  // "," and "."
    Delete, PageUp,
};

// How a platform numbers the physical keys in its key events: X keycodes (the X server and Wayland:
// Linux input codes + 8), PC scan codes (Windows, 0x100 marking the extended keys), or not at all.
enum class KeyCodes { None, X11, Windows };
// The physical key of a key event: by its scan code where the platform gives one, else by the key it
// produced, a letter of the Russian layout counting as the Latin letter on the same key.
KeyboardKey physicalKey(KeyCodes codes, uint32_t scanCode, int qtKey);

// What a console action does.
enum class ActionKind { None, Station, RouteKey, Highlight, NoSignal, Cancel, Shunting, PermitEven, PermitOdd, Blank };

struct ConsoleAction {
    ActionKind kind = ActionKind::None;
    int number = 0;          // the station (Station) or the point code (RouteKey)
    int button = 0;         // the button's place in `Knopki`, 0 for the two keys without a button
    bool shiftVariant = false;  // one of the seven Shift variants of the station keys
    bool operator==(const ConsoleAction&) const = default;
};

// The action of the action list a key with these modifiers triggers: shortcuts match their
// modifiers exactly (Shift+F4 is none, "1" with Shift is none). Keys "5" and "6" give `Blank`.
ConsoleAction hotKeyAction(KeyboardKey k, bool shift, bool ctrl, bool alt);
// The action of the button at a place of `Knopki` (1..34 but 4 and 9).
ConsoleAction buttonAction(int place);
// The hint of a console button.
std::string buttonHint(int place);

// The hot-key pattern (`Action17Execute` and the like). With the buttons shown the press reaches the
// button as its key-down would, with the Shift really held; otherwise the press handler gets Shift
// only through a Shift variant. Returns true when the press handler ran (the windows then show the
// button pressed until the release).
bool performAction(ConsoleState& w, const ConsoleAction& a, bool shiftHeld);

// The press handlers of the buttons (`Button17MouseDown` and the like), any mouse button.
void pressStationKey(ConsoleState& w, int n, bool shift);
void pressRouteKey(ConsoleState& w, int point);
void pressModeKey(ConsoleState& w, ActionKind mode);
void pressPermissionKey(ConsoleState& w, bool even);
void pressHighlightKey(ConsoleState& w);
// A press of the button at a place of `Knopki` by the mouse.
void pressButton(ConsoleState& w, int place, bool shift);

// Releases.
void releaseHighlightKey(ConsoleState& w);         // `Button_PodsvetMouseUp`, `Button_PodsvetKeyUp`
void releaseButtonKey(ConsoleState& w);  // `Button1KeyUp`
void releaseMouseButton(ConsoleState& w);     // `Button1MouseUp`
void releaseOnSchemeOrWindow(ConsoleState& w);  // `Image_mnemMouseUp`, `FormKeyUp`
void releaseInOtherWindow(ConsoleState& w);      // the key-up of another window of the system

// The station whose click area on the scheme holds (x, y) in the view `Vid` of the settings; 0 when
// none. Where areas overlap, the lower station number wins.
int stationAtPoint(ConsoleState& w, int x, int y);
// `Image_mnemMouseDown` with button 1 (left) or 2 (right). Returns the place in `Knopki` of the station
// button whose press handler ran, 0 when none.
int clickScheme(ConsoleState& w, int button, int x, int y, bool shiftHeld);

}  // namespace vorn
