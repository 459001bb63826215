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
enum class Klavisha {
    Net,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    D1, D2, D3, D4, D5, D6,
    Q, W, E, R, A, S, D, F, X, C, B, M,
    Zapyataya, Tochka,  // "," and "."
    Delete, PageUp,
};

// How a platform numbers the physical keys in its key events: X keycodes (the X server and Wayland:
// Linux input codes + 8), PC scan codes (Windows, 0x100 marking the extended keys), or not at all.
enum class KodyKlavish { Net, X11, Windows };
// The physical key of a key event: by its scan code where the platform gives one, else by the key it
// produced, a letter of the Russian layout counting as the Latin letter on the same key.
Klavisha fizicheskayaKlavisha(KodyKlavish kody, uint32_t scanCode, int qtKey);

// What a console action does.
enum class Konsol { Net, Stanz, Marsh, Podsvet, BezSign, Otmena, Manevr, RazrCh, RazrN, Pustaya };

struct KonsolDeystvie {
    Konsol vid = Konsol::Net;
    int nomer = 0;          // the station (Stanz) or the point code (Marsh)
    int knopka = 0;         // the button's place in `Knopki`, 0 for the two keys without a button
    bool shiftDeystvie = false;  // one of the seven Shift variants of the station keys
    bool operator==(const KonsolDeystvie&) const = default;
};

// The action of the action list a key with these modifiers triggers: shortcuts match their
// modifiers exactly (Shift+F4 is none, "1" with Shift is none). Keys "5" and "6" give `Pustaya`.
KonsolDeystvie goryachayaKlavisha(Klavisha k, bool shift, bool ctrl, bool alt);
// The action of the button at a place of `Knopki` (1..34 but 4 and 9).
KonsolDeystvie knopkaDeystvie(int place);
// The hint of a console button.
std::string knopkaPodskazka(int place);

// The hot-key pattern (`Action17Execute` and the like). With the buttons shown the press reaches the
// button as its key-down would, with the Shift really held; otherwise the press handler gets Shift
// only through a Shift variant. Returns true when the press handler ran (the windows then show the
// button pressed until the release).
bool vypolnitDeystvie(ConsoleState& w, const KonsolDeystvie& a, bool shiftNajat);

// The press handlers of the buttons (`Button17MouseDown` and the like), any mouse button.
void najatieStanz(ConsoleState& w, int n, bool shift);
void najatieMarsh(ConsoleState& w, int point);
void najatieRejim(ConsoleState& w, Konsol rejim);
void najatieRazr(ConsoleState& w, bool chetnoe);
void najatiePodsvet(ConsoleState& w);
// A press of the button at a place of `Knopki` by the mouse.
void najatieKnopki(ConsoleState& w, int place, bool shift);

// Releases.
void otpuskPodsvet(ConsoleState& w);         // `Button_PodsvetMouseUp`, `Button_PodsvetKeyUp`
void otpuskKlavishiKnopki(ConsoleState& w);  // `Button1KeyUp`
void otpuskMyshiKnopki(ConsoleState& w);     // `Button1MouseUp`
void otpuskSkhemaIliForma(ConsoleState& w);  // `Image_mnemMouseUp`, `FormKeyUp`
void otpuskDrugoeOkno(ConsoleState& w);      // the key-up of another window of the system

// The station whose click area on the scheme holds (x, y) in the view `Vid` of the settings; 0 when
// none. Where areas overlap, the lower station number wins.
int stanzPoTochke(ConsoleState& w, int x, int y);
// `Image_mnemMouseDown` with button 1 (left) or 2 (right). Returns the place in `Knopki` of the station
// button whose press handler ran, 0 when none.
int klikSkhemy(ConsoleState& w, int button, int x, int y, bool shiftNajat);

}  // namespace vorn
