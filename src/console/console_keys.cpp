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
bool dialogDSP(int n) { return n == 1 || n == 3 || n == 5 || n == 7 || n == 12; }
// Stations with a Shift variant of their hot key.
bool estShift(int n) { return n == 1 || n == 2 || n == 3 || n == 5 || n == 7 || n == 11 || n == 12; }

struct MarshKnopka {
    int place;
    Klavisha key;
    const char* hint;
    int point;
};
constexpr std::array<MarshKnopka, 14> kMarsh{{
    {1, Klavisha::D1, "1", 12}, {2, Klavisha::Q, "Q", 11},  {3, Klavisha::A, "A", 13},  {5, Klavisha::D2, "2", 22},
    {6, Klavisha::W, "W", 21},  {7, Klavisha::S, "S", 23},  {8, Klavisha::X, "X", 25},  {10, Klavisha::D3, "3", 32},
    {11, Klavisha::E, "E", 31}, {12, Klavisha::D, "D", 33}, {13, Klavisha::C, "C", 35}, {14, Klavisha::D4, "4", 42},
    {15, Klavisha::R, "R", 41}, {16, Klavisha::F, "F", 43},
}};

struct DrugayaKnopka {
    int place;
    Klavisha key;
    Konsol vid;
    const char* hint;
};
const std::array<DrugayaKnopka, 6> kDrugie{{
    {29, Klavisha::PageUp, Konsol::Podsvet, "Контроль положения стрелок и направления автоблокировки <PageUp>"},
    {30, Klavisha::B, Konsol::BezSign, "Установка маршрута без открытия сигнала <B>"},
    {31, Klavisha::Delete, Konsol::Otmena, "Отмена маршрута <Del>"},
    {32, Klavisha::M, Konsol::Manevr, "Задание маневрового маршрута <M>"},
    {33, Klavisha::Zapyataya, Konsol::RazrCh, "Разрешение на открытие выходного сигнала Ч \"<\""},
    {34, Klavisha::Tochka, Konsol::RazrN, "Разрешение на открытие выходного сигнала Н \">\""},
}};

// Linux input codes and PC scan codes agree for these keys but the two extended ones.
struct KodKlavishi {
    Klavisha k;
    uint16_t kod;    // PC scan code = Linux input code
    int qtKey;  // the key of the US layout
    int ru;     // the key of the Russian layout (0: the same)
};
constexpr KodKlavishi kKody[] = {
    {Klavisha::F1, 0x3B, Qt::Key_F1, 0}, {Klavisha::F2, 0x3C, Qt::Key_F2, 0}, {Klavisha::F3, 0x3D, Qt::Key_F3, 0},
    {Klavisha::F4, 0x3E, Qt::Key_F4, 0}, {Klavisha::F5, 0x3F, Qt::Key_F5, 0}, {Klavisha::F6, 0x40, Qt::Key_F6, 0},
    {Klavisha::F7, 0x41, Qt::Key_F7, 0}, {Klavisha::F8, 0x42, Qt::Key_F8, 0}, {Klavisha::F9, 0x43, Qt::Key_F9, 0},
    {Klavisha::F10, 0x44, Qt::Key_F10, 0}, {Klavisha::F11, 0x57, Qt::Key_F11, 0}, {Klavisha::F12, 0x58, Qt::Key_F12, 0},
    {Klavisha::D1, 0x02, '1', 0}, {Klavisha::D2, 0x03, '2', 0}, {Klavisha::D3, 0x04, '3', 0},
    {Klavisha::D4, 0x05, '4', 0}, {Klavisha::D5, 0x06, '5', 0}, {Klavisha::D6, 0x07, '6', 0},
    {Klavisha::Q, 0x10, 'Q', 0x0419}, {Klavisha::W, 0x11, 'W', 0x0426}, {Klavisha::E, 0x12, 'E', 0x0423},
    {Klavisha::R, 0x13, 'R', 0x041A}, {Klavisha::A, 0x1E, 'A', 0x0424}, {Klavisha::S, 0x1F, 'S', 0x042B},
    {Klavisha::D, 0x20, 'D', 0x0412}, {Klavisha::F, 0x21, 'F', 0x0410}, {Klavisha::X, 0x2D, 'X', 0x0427},
    {Klavisha::C, 0x2E, 'C', 0x0421}, {Klavisha::B, 0x30, 'B', 0x0418}, {Klavisha::M, 0x32, 'M', 0x042C},
    {Klavisha::Zapyataya, 0x33, ',', 0x0411}, {Klavisha::Tochka, 0x34, '.', 0x042E},
    {Klavisha::Delete, 0, Qt::Key_Delete, 0}, {Klavisha::PageUp, 0, Qt::Key_PageUp, 0},
};

KonsolDeystvie stanzDeystvie(int n, bool shift) { return {Konsol::Stanz, n, 16 + n, shift}; }

void sbrositRejimy(Interlocking& il) { il.Rejim_Bez_Sign = il.Rejim_Otmena = il.Rejim_Manevr = 0; }

}  // namespace

Klavisha fizicheskayaKlavisha(KodyKlavish kody, uint32_t scanCode, int qtKey)
{
    if (kody != KodyKlavish::Net && scanCode != 0) {
        const bool x11 = kody == KodyKlavish::X11;
        // The extended keys: Linux input codes 111 and 104, scan codes E0 53 and E0 49.
        if (scanCode == (x11 ? 111u + 8 : 0x153u)) return Klavisha::Delete;
        if (scanCode == (x11 ? 104u + 8 : 0x149u)) return Klavisha::PageUp;
        // The keypad's Del and PgUp (its point and 9 while NumLock is on, which are no console keys):
        // Linux input codes 83 and 73, scan codes 53 and 49.
        if (scanCode == (x11 ? 83u + 8 : 0x53u) && qtKey == Qt::Key_Delete) return Klavisha::Delete;
        if (scanCode == (x11 ? 73u + 8 : 0x49u) && qtKey == Qt::Key_PageUp) return Klavisha::PageUp;
        const uint32_t kod = x11 ? scanCode - 8 : scanCode;
        for (const KodKlavishi& k : kKody)
            if (k.kod != 0 && k.kod == kod) return k.k;
        return Klavisha::Net;
    }
    for (const KodKlavishi& k : kKody)
        if (qtKey == k.qtKey || (k.ru != 0 && qtKey == k.ru)) return k.k;
    return Klavisha::Net;
}

KonsolDeystvie goryachayaKlavisha(Klavisha k, bool shift, bool ctrl, bool alt)
{
    if (ctrl || alt || k == Klavisha::Net) return {};
    if (k >= Klavisha::F1 && k <= Klavisha::F12) {
        const int n = int(k) - int(Klavisha::F1) + 1;
        if (shift && !estShift(n)) return {};
        return stanzDeystvie(n, shift);
    }
    if (shift) return {};
    if (k == Klavisha::D5 || k == Klavisha::D6) return {Konsol::Pustaya, 0, 0, false};
    for (const MarshKnopka& m : kMarsh)
        if (m.key == k) return {Konsol::Marsh, m.point, m.place, false};
    for (const DrugayaKnopka& d : kDrugie)
        if (d.key == k) return {d.vid, 0, d.place, false};
    return {};
}

KonsolDeystvie knopkaDeystvie(int place)
{
    if (place >= 17 && place <= 28) return stanzDeystvie(place - 16, false);
    for (const MarshKnopka& m : kMarsh)
        if (m.place == place) return {Konsol::Marsh, m.point, m.place, false};
    for (const DrugayaKnopka& d : kDrugie)
        if (d.place == place) return {d.vid, 0, d.place, false};
    return {};
}

std::string knopkaPodskazka(int place)
{
    if (place >= 17 && place <= 28) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal put before a string at -O2.
        std::string f(1, 'F');
        f += std::to_string(place - 16);
        return estShift(place - 16) ? f + "/Shift+" + f : f;
    }
    for (const MarshKnopka& m : kMarsh)
        if (m.place == place) return m.hint;
    for (const DrugayaKnopka& d : kDrugie)
        if (d.place == place) return d.hint;
    return {};
}

void najatieStanz(ConsoleState& w, int n, bool shift)
{
    ConsoleKeys& k = w.console;
    if (shift || k.Pravyi_Klik == 1) {
        w.port().focusButton1();
        if (dialogDSP(n))
            w.port().openTaskDialog(n);
        else
            w.port().openDriverDialog(n);
        return;
    }
    if (k.Knopka_Najata != 0) return;
    k.Knopka_Najata = 1;
    Vibor_Stanz(w, n);
}

void najatieMarsh(ConsoleState& w, int point)
{
    if (w.console.Knopka_Najata != 0) return;
    w.console.Knopka_Najata = 1;
    Nabor_Marsh(w, point);
}

void najatieRejim(ConsoleState& w, Konsol rejim)
{
    if (w.console.Knopka_Najata != 0) return;
    w.console.Knopka_Najata = 1;
    if (w.diagram.Tek_Stanz == 0 || !w.clock.Timer1) return;
    Interlocking& il = w.interlocking;
    il.Rejim_Bez_Sign = rejim == Konsol::BezSign;
    il.Rejim_Otmena = rejim == Konsol::Otmena;
    il.Rejim_Manevr = rejim == Konsol::Manevr;
}

void najatieRazr(ConsoleState& w, bool chetnoe)
{
    if (w.console.Knopka_Najata != 0) return;
    w.console.Knopka_Najata = 1;
    if (w.diagram.Tek_Stanz == 0 || !w.clock.Timer1) return;
    sbrositRejimy(w.interlocking);
    Razreshenie(w, chetnoe);
}

void najatiePodsvet(ConsoleState& w)
{
    if (w.console.Knopka_Najata != 0) return;
    w.console.Knopka_Najata = 1;
    if (w.clock.Timer1) Podsvet(w, 2, 1);
}

void najatieKnopki(ConsoleState& w, int place, bool shift)
{
    const KonsolDeystvie a = knopkaDeystvie(place);
    switch (a.vid) {
    case Konsol::Stanz: najatieStanz(w, a.nomer, shift); break;
    case Konsol::Marsh: najatieMarsh(w, a.nomer); break;
    case Konsol::Podsvet: najatiePodsvet(w); break;
    case Konsol::BezSign:
    case Konsol::Otmena:
    case Konsol::Manevr: najatieRejim(w, a.vid); break;
    case Konsol::RazrCh: najatieRazr(w, true); break;
    case Konsol::RazrN: najatieRazr(w, false); break;
    default: break;
    }
}

bool vypolnitDeystvie(ConsoleState& w, const KonsolDeystvie& a, bool shiftNajat)
{
    if (w.console.Knopka_Najata != 0) return false;
    if (a.vid == Konsol::Net || a.vid == Konsol::Pustaya) return false;
    if (a.vid == Konsol::Stanz) {
        // Through the shown button its key-down sees the Shift really held; otherwise the press
        // handler gets Shift only from a Shift variant of the key.
        najatieStanz(w, a.nomer, w.settings.Pokaz_Knopki ? shiftNajat : a.shiftDeystvie);
        return true;
    }
    najatieKnopki(w, a.knopka, false);
    return true;
}

void otpuskPodsvet(ConsoleState& w)
{
    Podsvet(w, 0, 1);
    w.console.Knopka_Najata = 0;
}

void otpuskKlavishiKnopki(ConsoleState& w)
{
    w.console.Knopka_Najata = 0;
    w.port().focusTaskDialog();
}

void otpuskMyshiKnopki(ConsoleState& w) { w.console.Knopka_Najata = 0; }

void otpuskSkhemaIliForma(ConsoleState& w)
{
    w.console.Knopka_Najata = 0;
    if (w.diagram.Podsvet_Vkl == 1) Podsvet(w, 0, 1);
}

void otpuskDrugoeOkno(ConsoleState& w) { w.console.Knopka_Najata = 0; }

int stanzPoTochke(ConsoleState& w, int x, int y)
{
    try {
        const DataFile& d = w.data;
        const BlockView fr(d, Block::Graph_Fragm);
        const int nSt = headerNSt(d);
        for (int i = 1; i <= nSt; ++i) {
            const uint32_t o = 12u * uint32_t(i - 1);
            // The fragment's top (word 1) plays no part: the area reaches over the station's name.
            const int l = fr.word(o), r = fr.word(o + 2), b = fr.word(o + 3);
            const int ax = fr.word(o + 4), ay = fr.word(o + 5);
            const ViewPlacement v = graphVidPlacement(d, i - 1, w.settings.Vid);
            const int left = l + v.x - ax, right = r + v.x - ax;
            const int top = v.y - 100 - v.lift, bottom = b + 10 + v.y - ay;
            if (x >= left && x <= right && y >= top && y <= bottom) return i;
        }
    } catch (const DataError& e) {
        reportDataErrorOnce(w, e.what());
    }
    return 0;
}

int klikSkhemy(ConsoleState& w, int button, int x, int y, bool shiftNajat)
{
    if (w.model.Kons_Otkryt) {
        w.port().constructorClick(x, y);
        return 0;
    }
    if (button != 1 && button != 2) return 0;
    const int i = stanzPoTochke(w, x, y);
    if (i < 1 || i > 12) return 0;
    const KonsolDeystvie a = stanzDeystvie(i, false);
    if (button == 1) return vypolnitDeystvie(w, a, shiftNajat) ? a.knopka : 0;
    w.console.Pravyi_Klik = 1;
    const bool acted = vypolnitDeystvie(w, a, shiftNajat);
    w.console.Pravyi_Klik = 0;
    return acted ? a.knopka : 0;
}

}  // namespace vorn
