/*
 * Turns key events, console buttons and clicks on the scheme into actions and carries them out.
 * For the keyboard, physicalKey and hotKeyAction give an action that performAction runs; a mouse
 * press on a button enters at pressButton, and clickScheme finds the station and then uses
 * performAction too. The press handlers share the latch Knopka_Najata: an ordinary press sets it
 * and is ignored while it is set, and the release functions clear it. A press therefore needs its
 * release before the next one can act. Opening a station's dialog leaves the latch as it is.
 */
#include "console/console_keys.h"

#include "console/console_state.h"
#include "diagram/indication.h"
#include "line_model/data_blocks.h"
#include "simulation/step_guard.h"
#include "simulation/interlocking/field_timers.h"
#include "simulation/interlocking/route_entry.h"
#include "simulation/interlocking/route_tables.h"

#include <QtCore/qnamespace.h>

#include <array>

namespace vorn {
namespace {

// Staffed stations open the task dialog, the others the driver-command dialog.
bool hasTaskDialog(int n) { return n == 1 || n == 3 || n == 5 || n == 7 || n == 12; }
// Stations with a Shift variant of their hot key.
bool hasShiftVariant(int n) { return n == 1 || n == 2 || n == 3 || n == 5 || n == 7 || n == 11 || n == 12; }

struct RouteButton {
    int place;
    KeyboardKey key;
    const char* hint;
    int point;
};
// The places skip 4 and 9, so the lookups compare `place` and do not use it as an index. `point`
// is the code that pressRouteKey hands to Nabor_Marsh.
constexpr std::array<RouteButton, 14> kMarsh{{
    {1, KeyboardKey::D1, "1", 12}, {2, KeyboardKey::Q, "Q", 11},  {3, KeyboardKey::A, "A", 13},  {5, KeyboardKey::D2, "2", 22},
    {6, KeyboardKey::W, "W", 21},  {7, KeyboardKey::S, "S", 23},  {8, KeyboardKey::X, "X", 25},  {10, KeyboardKey::D3, "3", 32},
    {11, KeyboardKey::E, "E", 31}, {12, KeyboardKey::D, "D", 33}, {13, KeyboardKey::C, "C", 35}, {14, KeyboardKey::D4, "4", 42},
    {15, KeyboardKey::R, "R", 41}, {16, KeyboardKey::F, "F", 43},
}};

struct OtherButton {
    int place;
    KeyboardKey key;
    ActionKind kind;
    const char* hint;
};
const std::array<OtherButton, 6> kOtherButtons{{
    {29, KeyboardKey::PageUp, ActionKind::Highlight, "Контроль положения стрелок и направления автоблокировки <PageUp>"},
    {30, KeyboardKey::B, ActionKind::NoSignal, "Установка маршрута без открытия сигнала <B>"},
    {31, KeyboardKey::Delete, ActionKind::Cancel, "Отмена маршрута <Del>"},
    {32, KeyboardKey::M, ActionKind::Shunting, "Задание маневрового маршрута <M>"},
    {33, KeyboardKey::Comma, ActionKind::PermitEven, "Разрешение на открытие выходного сигнала Ч \"<\""},
    {34, KeyboardKey::Period, ActionKind::PermitOdd, "Разрешение на открытие выходного сигнала Н \">\""},
}};

// Linux input codes and PC scan codes agree for these keys but the two extended ones.
struct KeyCode {
    KeyboardKey k;
    uint16_t code;    // PC scan code = Linux input code
    int qtKey;  // the key of the US layout
    int ru;     // the key of the Russian layout (0: the same)
};
// Delete and PageUp have code 0 because physicalKey tests their scan codes itself; their rows
// serve the lookup by Qt key. For digits, Latin letters and punctuation the Qt key value equals
// the character code, and for Russian letters it is the capital's Unicode value.
constexpr KeyCode kScanCodes[] = {
    {KeyboardKey::F1, 0x3B, Qt::Key_F1, 0}, {KeyboardKey::F2, 0x3C, Qt::Key_F2, 0}, {KeyboardKey::F3, 0x3D, Qt::Key_F3, 0},
    {KeyboardKey::F4, 0x3E, Qt::Key_F4, 0}, {KeyboardKey::F5, 0x3F, Qt::Key_F5, 0}, {KeyboardKey::F6, 0x40, Qt::Key_F6, 0},
    {KeyboardKey::F7, 0x41, Qt::Key_F7, 0}, {KeyboardKey::F8, 0x42, Qt::Key_F8, 0}, {KeyboardKey::F9, 0x43, Qt::Key_F9, 0},
    {KeyboardKey::F10, 0x44, Qt::Key_F10, 0}, {KeyboardKey::F11, 0x57, Qt::Key_F11, 0}, {KeyboardKey::F12, 0x58, Qt::Key_F12, 0},
    {KeyboardKey::D1, 0x02, '1', 0}, {KeyboardKey::D2, 0x03, '2', 0}, {KeyboardKey::D3, 0x04, '3', 0},
    {KeyboardKey::D4, 0x05, '4', 0}, {KeyboardKey::D5, 0x06, '5', 0}, {KeyboardKey::D6, 0x07, '6', 0},
    {KeyboardKey::Q, 0x10, 'Q', 0x0419}, {KeyboardKey::W, 0x11, 'W', 0x0426}, {KeyboardKey::E, 0x12, 'E', 0x0423},
    {KeyboardKey::R, 0x13, 'R', 0x041A}, {KeyboardKey::A, 0x1E, 'A', 0x0424}, {KeyboardKey::S, 0x1F, 'S', 0x042B},
    {KeyboardKey::D, 0x20, 'D', 0x0412}, {KeyboardKey::F, 0x21, 'F', 0x0410}, {KeyboardKey::X, 0x2D, 'X', 0x0427},
    {KeyboardKey::C, 0x2E, 'C', 0x0421}, {KeyboardKey::B, 0x30, 'B', 0x0418}, {KeyboardKey::M, 0x32, 'M', 0x042C},
    {KeyboardKey::Comma, 0x33, ',', 0x0411}, {KeyboardKey::Period, 0x34, '.', 0x042E},
    {KeyboardKey::Delete, 0, Qt::Key_Delete, 0}, {KeyboardKey::PageUp, 0, Qt::Key_PageUp, 0},
};

// Station buttons take places 17 to 28 in station order, so station 4 has place 20. buttonAction
// and buttonHint undo this with place - 16, and the three must change together.
ConsoleAction stationAction(int n, bool shift) { return {ActionKind::Station, n, 16 + n, shift}; }

void clearModes(Interlocking& il) { il.Rejim_Bez_Sign = il.Rejim_Otmena = il.Rejim_Manevr = 0; }

}  // namespace

// A key with a usable scan code is decided by that code alone: if the code is unknown the result
// is None, without a second try by qtKey. The Qt key then matters just for telling the keypad's
// Del and PgUp from its digits.
KeyboardKey physicalKey(KeyCodes codes, uint32_t scanCode, int qtKey)
{
    if (codes != KeyCodes::None && scanCode != 0) {
        const bool x11 = codes == KeyCodes::X11;
        // The extended keys: Linux input codes 111 and 104, scan codes E0 53 and E0 49.
        if (scanCode == (x11 ? 111u + 8 : 0x153u)) return KeyboardKey::Delete;
        if (scanCode == (x11 ? 104u + 8 : 0x149u)) return KeyboardKey::PageUp;
        // The keypad's Del and PgUp (its point and 9 while NumLock is on, which are no console keys):
        // Linux input codes 83 and 73, scan codes 53 and 49.
        if (scanCode == (x11 ? 83u + 8 : 0x53u) && qtKey == Qt::Key_Delete) return KeyboardKey::Delete;
        // With NumLock on, these two keypad codes fail the qtKey test and go on to the table,
        // which has no row for 0x53 or 0x49, so they end as None.
        if (scanCode == (x11 ? 73u + 8 : 0x49u) && qtKey == Qt::Key_PageUp) return KeyboardKey::PageUp;
        // X keycode 24 becomes 16, which is 0x10, the row of Q. A keycode below 8 wraps round to a
        // huge unsigned value and matches no row.
        const uint32_t code = x11 ? scanCode - 8 : scanCode;
        for (const KeyCode& k : kScanCodes)
            if (k.code != 0 && k.code == code) return k.k;
        return KeyboardKey::None;
    }
    // The test for ru != 0 keeps a Qt key of 0 from matching the rows that have no Russian letter.
    for (const KeyCode& k : kScanCodes)
        if (qtKey == k.qtKey || (k.ru != 0 && qtKey == k.ru)) return k.k;
    return KeyboardKey::None;
}

ConsoleAction hotKeyAction(KeyboardKey k, bool shift, bool ctrl, bool alt)
{
    if (ctrl || alt || k == KeyboardKey::None) return {};
    if (k >= KeyboardKey::F1 && k <= KeyboardKey::F12) {
        // Relies on F1 to F12 standing next to each other in the enumeration: F5 gives station 5.
        const int n = int(k) - int(KeyboardKey::F1) + 1;
        if (shift && !hasShiftVariant(n)) return {};
        return stationAction(n, shift);
    }
    if (shift) return {};
    // Blank is turned down by performAction, so these keys neither act nor set the latch.
    if (k == KeyboardKey::D5 || k == KeyboardKey::D6) return {ActionKind::Blank, 0, 0, false};
    // For a route key `number` is the point code and `button` the place: W gives 21 and 6.
    for (const RouteButton& m : kMarsh)
        if (m.key == k) return {ActionKind::RouteKey, m.point, m.place, false};
    for (const OtherButton& d : kOtherButtons)
        if (d.key == k) return {d.kind, 0, d.place, false};
    return {};
}

// The inverse of the place numbering: 20 gives station 4, and 5 gives the route key with point 22.
// A place without a button gives kind None, which pressButton ignores.
ConsoleAction buttonAction(int place)
{
    if (place >= 17 && place <= 28) return stationAction(place - 16, false);
    for (const RouteButton& m : kMarsh)
        if (m.place == place) return {ActionKind::RouteKey, m.point, m.place, false};
    for (const OtherButton& d : kOtherButtons)
        if (d.place == place) return {d.kind, 0, d.place, false};
    return {};
}

std::string buttonHint(int place)
{
    if (place >= 17 && place <= 28) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal put before a string at -O2.
        std::string f(1, 'F');
        f += std::to_string(place - 16);
        // Station 5 reads "F5/Shift+F5", station 4 just "F4", in step with the Shift test in
        // hotKeyAction.
        return hasShiftVariant(place - 16) ? f + "/Shift+" + f : f;
    }
    for (const RouteButton& m : kMarsh)
        if (m.place == place) return m.hint;
    for (const OtherButton& d : kOtherButtons)
        if (d.place == place) return d.hint;
    return {};
}

void pressStationKey(ConsoleState& w, int n, bool shift)
{
    ConsoleKeys& k = w.console;
    // This branch comes before the latch test and does not set the latch, so a dialog opened here
    // leaves no press waiting for a release.
    if (shift || k.Pravyi_Klik == 1) {
        w.port().focusButton1();
        if (hasTaskDialog(n))
            w.port().openTaskDialog(n);
        else
            w.port().openDriverDialog(n);
        return;
    }
    if (k.Knopka_Najata != 0) return;
    k.Knopka_Najata = 1;
    Vibor_Stanz(w, n);
}

void pressRouteKey(ConsoleState& w, int point)
{
    if (w.console.Knopka_Najata != 0) return;
    w.console.Knopka_Najata = 1;
    Nabor_Marsh(w, point);
}

// The latch is taken before the station and clock are tested, so a press that changes no mode
// still holds off other keys until the release.
void pressModeKey(ConsoleState& w, ActionKind mode)
{
    if (w.console.Knopka_Najata != 0) return;
    w.console.Knopka_Najata = 1;
    if (w.diagram.Tek_Stanz == 0 || !w.clock.Timer1) return;
    Interlocking& il = w.interlocking;
    // Each flag is assigned from a comparison, so switching one mode on switches the other two
    // off: Cancel leaves 0, 1, 0. Pressing the key of the current mode again keeps it on.
    il.Rejim_Bez_Sign = mode == ActionKind::NoSignal;
    il.Rejim_Otmena = mode == ActionKind::Cancel;
    il.Rejim_Manevr = mode == ActionKind::Shunting;
}

void pressPermissionKey(ConsoleState& w, bool even)
{
    if (w.console.Knopka_Najata != 0) return;
    w.console.Knopka_Najata = 1;
    if (w.diagram.Tek_Stanz == 0 || !w.clock.Timer1) return;
    // The modes are dropped before the permission is handled, so Razreshenie runs with no route
    // mode in force.
    clearModes(w.interlocking);
    Razreshenie(w, even);
}

void pressHighlightKey(ConsoleState& w)
{
    if (w.console.Knopka_Najata != 0) return;
    w.console.Knopka_Najata = 1;
    // With the clock stopped the press still sets the latch but lights nothing.
    if (w.clock.Timer1) Podsvet(w, 2, 1);
}

// Shift has a meaning for station buttons alone; the other handlers do not receive it.
void pressButton(ConsoleState& w, int place, bool shift)
{
    const ConsoleAction a = buttonAction(place);
    switch (a.kind) {
    case ActionKind::Station: pressStationKey(w, a.number, shift); break;
    case ActionKind::RouteKey: pressRouteKey(w, a.number); break;
    case ActionKind::Highlight: pressHighlightKey(w); break;
    case ActionKind::NoSignal:
    case ActionKind::Cancel:
    case ActionKind::Shunting: pressModeKey(w, a.kind); break;
    case ActionKind::PermitEven: pressPermissionKey(w, true); break;
    case ActionKind::PermitOdd: pressPermissionKey(w, false); break;
    default: break;
    }
}

bool performAction(ConsoleState& w, const ConsoleAction& a, bool shiftHeld)
{
    // Tested here although the handlers test it too: the return value must tell whether a press
    // was taken, and a station dialog, which skips the latch in its own handler, must not open
    // from a hot key while another key is held.
    if (w.console.Knopka_Najata != 0) return false;
    if (a.kind == ActionKind::None || a.kind == ActionKind::Blank) return false;
    if (a.kind == ActionKind::Station) {
        // Through the shown button its key-down sees the Shift really held; otherwise the press
        // handler gets Shift only from a Shift variant of the key.
        pressStationKey(w, a.number, w.settings.Pokaz_Knopki ? shiftHeld : a.shiftVariant);
        return true;
    }
    // Goes by the button's place, which buttonAction resolves to the same action again. True means
    // that the handler was called, even if a stopped clock kept it from changing anything.
    pressButton(w, a.button, false);
    return true;
}

void releaseHighlightKey(ConsoleState& w)
{
    Podsvet(w, 0, 1);
    w.console.Knopka_Najata = 0;
}

void releaseButtonKey(ConsoleState& w)
{
    w.console.Knopka_Najata = 0;
    w.port().focusTaskDialog();
}

void releaseMouseButton(ConsoleState& w) { w.console.Knopka_Najata = 0; }

// Ends a highlight whose release arrives here and not at its button. The flag test keeps the
// release of other keys from calling Podsvet for nothing.
void releaseOnSchemeOrWindow(ConsoleState& w)
{
    w.console.Knopka_Najata = 0;
    if (w.diagram.Podsvet_Vkl == 1) Podsvet(w, 0, 1);
}

void releaseInOtherWindow(ConsoleState& w) { w.console.Knopka_Najata = 0; }

int stationAtPoint(ConsoleState& w, int x, int y)
{
    try {
        const DataFile& d = w.data;
        const BlockView fr(d, Block::Graph_Fragm);
        const int stationCount = headerNSt(d);
        for (int i = 1; i <= stationCount; ++i) {
            // A fragment takes 12 words and station numbers start at 1, so station 3 starts at
            // word 24.
            const uint32_t o = 12u * uint32_t(i - 1);
            // The fragment's top (word 1) plays no part: the area reaches over the station's name.
            const int l = fr.word(o), r = fr.word(o + 2), b = fr.word(o + 3);
            const int ax = fr.word(o + 4), ay = fr.word(o + 5);
            const ViewPlacement v = graphVidPlacement(d, i - 1, w.settings.Vid);
            // Shifts the fragment so that its anchor (ax, ay) lands on the view's placement. With
            // l = 200, r = 300, ax = 180 and v.x = 50 the area runs from 70 to 170, both ends
            // included.
            const int left = l + v.x - ax, right = r + v.x - ax;
            const int top = v.y - 100 - v.lift, bottom = b + 10 + v.y - ay;
            if (x >= left && x <= right && y >= top && y <= bottom) return i;
        }
    } catch (const DataError& e) {
        reportDataErrorOnce(w, e.what());
    }
    // Reached on a miss and also after a data error, so callers see unreadable data as a click
    // beside the stations.
    return 0;
}

int clickScheme(ConsoleState& w, int button, int x, int y, bool shiftHeld)
{
    // While the constructor is open it takes the click, whichever button was used, and no station
    // reacts.
    if (w.model.constructorOpen) {
        w.port().constructorClick(x, y);
        return 0;
    }
    if (button != 1 && button != 2) return 0;
    const int i = stationAtPoint(w, x, y);
    // The search runs to the station count of the data, but there are just twelve station keys; 0,
    // a miss, is turned away here too.
    if (i < 1 || i > 12) return 0;
    const ConsoleAction a = stationAction(i, false);
    if (button == 1) return performAction(w, a, shiftHeld) ? a.button : 0;
    // The flag is how pressStationKey learns of the right click, as performAction has no parameter
    // for it. It must be back at 0 before the next press, or an ordinary station key would open a
    // dialog. Handled this way, a right click on station 4 returns 20.
    w.console.Pravyi_Klik = 1;
    const bool acted = performAction(w, a, shiftHeld);
    w.console.Pravyi_Klik = 0;
    return acted ? a.button : 0;
}

}  // namespace vorn
