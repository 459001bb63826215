/*
 * Turns key presses into pending route commands for the selected station. The first point code is
 * stored; the second starts the work on the pair, which goes by mode to setting, shunting, through
 * or cancel. Each path that sets a route runs its tests first and only then calls establishRoute,
 * so a refusal leaves no half-set route. Mode and points are shared through Interlocking and
 * cleared once the pair is worked; the station is read from Tek_Stanz.
 */
#include "simulation/interlocking/route_entry.h"

#include "diagram/indication.h"
#include "simulation/step_guard.h"
#include "simulation/world.h"
#include "simulation/interlocking/route_tables.h"

#include <algorithm>

namespace vorn {
namespace {

// Names the side of the station a route uses, whichever way it runs: 11 -> 21 and 21 -> 11 both
// give 1, 31 -> 41 gives 3.
int tensOfLower(int a, int b) { return std::min(a, b) / 10; }

void clearEntry(Interlocking& il)
{
    il.Nach_Marsh = il.Kon_Marsh = 0;
    il.Rejim_Bez_Sign = il.Rejim_Otmena = il.Rejim_Manevr = 0;
}

void selectionLamp(World& w, int s, uint8_t state) { Zajech_Lamp(w, (s - 1) * 8, state); }

bool roomInList(const World& w, int n) { return w.model.Kol_Komand() + n <= kMaxKomand; }

// A pending command of station s ends at the other end of the track at which this route ends.
bool otherEndOccupied(const World& w, int s, int kon)
{
    // With 21 pending as an end, a route ending at 31 is refused, since both are one track. Exits
    // such as 11 never match, because Drugoy_Konez_Put gives only track points or 0.
    for (const TRec_Komand& k : w.model.Spis_Komand)
        if (k.stanz == s && Drugoy_Konez_Put(k.kon) == kon) return true;
    return false;
}

// A train or shunting route needs a signal at its first section: lamp 0 is station 1's name lamp,
// never a signal.
bool hasSignal(World& w, int s, const RouteTableRecord& z, bool manevr)
{
    if (routeSignal(w, z) != 0) return true;
    reportDataErrorOnce(w, noSignalText(s, z.nach, z.kon, manevr));
    return false;
}

void throwSwitches(World& w, const RouteTableRecord& z)
{
    for (uint16_t e : z.strel) {
        // Perevod_Strel_Marsh brings its entries here unchecked, so those that name no switch or a
        // position above 1 are passed over.
        if (switchPosition(e) > 1 || !w.model.Strel.has(switchNumber(e))) continue;
        TRec_Strel& r = w.model.Strel.GetItem(switchNumber(e));
        if (r.polog == switchPosition(e)) continue;
        r.polog_zad = uint8_t(switchPosition(e));
        r.taimer_perev = 4;
        r.faza_perev = uint8_t(w.clock.Vrem_Des);
    }
}

// The route goes to the pending commands: its lamps blink, its switches are commanded.
void establishRoute(World& w, const RouteTableRecord& z, int vid)
{
    Mig_Lamp(w, z.mig1, 1);
    Mig_Lamp(w, z.mig2, 1);
    w.interlocking.Ind_Marsh = z.pos;
    w.interlocking.Kol_Strel_Marsh = z.c;
    throwSwitches(w, z);
    // The result is not looked at, so callers must have tested roomInList first; otherwise lamps
    // and switches would be worked without a command.
    Dobav_Komand(w, z.nach, z.kon, vid);
}

void cancelRoute(World& w, int s, int nach, int kon)
{
    auto& cmds = w.model.Spis_Komand;
    for (TRec_Komand& k : cmds) {
        if (k.stanz != s || k.nach != nach || k.kon != kon) continue;
        // Kind 4 and up is already being cancelled or released; a repeated cancel must not restart
        // the delay.
        if (k.vid >= 4) return;
        const bool trainRoute = k.vid == 2;
        // The pending command is turned into its own cancel in place, so it needs no free slot:
        // kind 2 becomes 4, kinds 1 and 3 become 5.
        k.vid = trainRoute ? 4 : 5;
        k.zaderjka = 2;
        k.faza = uint8_t(w.clock.Vrem_Des);
        // A direction change this departure started goes with it; one towards the other direction stays.
        if (trainRoute) {
            const HaulExit v = haulExit(w, s, kon);
            if (v.exists && w.model.Pereg.has(v.pereg)) {
                TRec_Pereg& p = w.model.Pereg.GetItem(v.pereg);
                if (p.napr_zad == v.napr) {
                    p.napr_zad = 2;
                    p.taimer_smeny = 0;
                    p.faza_smeny = 0;
                }
            }
        }
        return;
    }
    for (const TRec_Marsh& m : w.model.Spis_Marsh)
        if (m.stanz == s && m.nach == nach && m.kon == kon) {
            Dobav_Komand(w, nach, kon, 6);
            return;
        }
}

// 11 -> 41 and 41 -> 11: two train routes over the main track, both tested before either is set.
void throughRoute(World& w, int s, int nach)
{
    // 11 -> 41 splits into 11 -> 21 and 31 -> 41, and 41 -> 11 into 41 -> 31 and 21 -> 11, so the
    // halves use different sides and meet on track 21/31.
    const int half[2][2] = {{nach, nach == 11 ? 21 : 31}, {nach == 11 ? 31 : 21, nach == 11 ? 41 : 11}};
    if (!roomInList(w, 2)) return;
    RouteTableRecord z[2];
    for (int i = 0; i < 2; ++i) {
        if (!Gorl_Svoboden(w, half[i][0], half[i][1])) return;
        auto f = findRoute(w, s, half[i][0], half[i][1], false);
        if (!f || !hasSignal(w, s, *f, false)) return;
        // Last test of each half, because it can start a change of direction. The first half ends
        // on the track and passes without effect, so a change begins only when nothing can refuse
        // the pair any more.
        if (!Prov_Napr_Pereg(w, s, half[i][1])) return;
        z[i] = *f;
    }
    establishRoute(w, z[0], 2);
    establishRoute(w, z[1], 2);
}

void trainRoute(World& w, int s, int nach, int kon)
{
    if (otherEndOccupied(w, s, kon)) return;
    if (!Gorl_Svoboden(w, nach, kon)) return;
    const auto z = findRoute(w, s, nach, kon, false);
    if (!z || !hasSignal(w, s, *z, false) || !roomInList(w, 1)) return;
    if (!Prov_Napr_Pereg(w, s, kon)) return;
    establishRoute(w, *z, 2);
}

void workRoutePair(World& w)
{
    Interlocking& il = w.interlocking;
    const int s = w.diagram.Tek_Stanz, nach = il.Nach_Marsh, kon = il.Kon_Marsh;
    // Tested first, so this mode wins if several are set. It skips the tests of signal, haul
    // direction and opposite track end that the other settings make.
    if (il.Rejim_Bez_Sign) {
        if (!Gorl_Svoboden(w, nach, kon)) return;
        auto z = findRoute(w, s, nach, kon, false);
        if (!z) z = findRoute(w, s, nach, kon, true);
        if (z) {
            if (roomInList(w, 1)) establishRoute(w, *z, 1);
            return;
        }
        // In neither table: the pair is worked on as one without mode.
    } else if (il.Rejim_Manevr) {
        if (!Gorl_Svoboden(w, nach, kon)) return;
        const auto z = findRoute(w, s, nach, kon, true);
        if (!z || otherEndOccupied(w, s, kon) || !hasSignal(w, s, *z, true) || !roomInList(w, 1)) return;
        establishRoute(w, *z, 3);
        return;
    } else if (il.Rejim_Otmena) {
        // No Gorl_Svoboden test here: the command to be cancelled itself occupies that side and
        // would block its own cancel.
        cancelRoute(w, s, nach, kon);
        return;
    }
    if ((nach == 11 && kon == 41) || (nach == 41 && kon == 11)) throughRoute(w, s, nach);
    else trainRoute(w, s, nach, kon);
}

}  // namespace

void Vibor_Stanz(World& w, int s)
{
    if (!w.clock.Timer1 || !w.model.Stanz.has(s)) return;
    Interlocking& il = w.interlocking;
    Diagram& g = w.diagram;
    if (s != g.Tek_Stanz && il.Taimer_Tek_Stanz != 0 && g.Tek_Stanz != 0) selectionLamp(w, g.Tek_Stanz, 0);
    il.Taimer_Tek_Stanz = 20;
    il.Faza_Tek_Stanz = w.clock.Vrem_Des;
    if (g.Podsvet_Vkl == 1) Podsvet(w, 0, 1);
    clearEntry(il);
    if (s != g.Tek_Stanz) {
        selectionLamp(w, s, 2);
        g.Tek_Stanz = uint8_t(s);
    }
}

void Taimer_Tek_Stanz(World& w)
{
    Interlocking& il = w.interlocking;
    // The countdown moves only in the tenth stored at selection, so once a second: nineteen
    // matches take 20 down to 1 and the twentieth ends the selection.
    if (il.Taimer_Tek_Stanz <= 0 || il.Faza_Tek_Stanz != w.clock.Vrem_Des) return;
    if (il.Taimer_Tek_Stanz > 1) {
        --il.Taimer_Tek_Stanz;
        return;
    }
    if (w.diagram.Podsvet_Vkl == 1) Podsvet(w, 0, 1);
    il.Taimer_Tek_Stanz = 0;
    il.Faza_Tek_Stanz = 0;
    clearEntry(il);
    if (w.diagram.Tek_Stanz != 0) selectionLamp(w, w.diagram.Tek_Stanz, 0);
    w.diagram.Tek_Stanz = 0;
}

void Nabor_Marsh(World& w, int p)
{
    Interlocking& il = w.interlocking;
    if (w.diagram.Tek_Stanz == 0 || !w.clock.Timer1) return;
    if (il.Nach_Marsh == 0) {
        il.Nach_Marsh = uint8_t(p);
        return;
    }
    if (il.Kon_Marsh != 0) return;
    il.Kon_Marsh = uint8_t(p);
    workRoutePair(w);
    clearEntry(il);
}

bool Gorl_Svoboden(World& w, int nach, int kon)
{
    const int s = w.diagram.Tek_Stanz;
    const int gorl = tensOfLower(nach, kon);
    // The kind of command is not asked, so a pending cancel or release blocks its side as well.
    for (const TRec_Komand& k : w.model.Spis_Komand)
        if (k.stanz == s && tensOfLower(k.nach, k.kon) == gorl) return false;
    return true;
}

int Drugoy_Konez_Put(int p)
{
    if (p >= 21 && p <= 29) return p + 10;
    if (p >= 31 && p <= 39) return p - 10;
    return 0;
}

HaulExit haulExit(const World& w, int s, int e)
{
    // These must come before the general rule, which would give haul 13 for station 13's exit 41.
    if (w.data.Kod_Uchastka == 1) {
        if (s == 7 && e == 13) return {true, true, 12, 0};
        if (s == 13 && e == 41) return {true, true, 12, 1};
    }
    // Neighbours name the same haul from both ends: station 5's exit 11 and station 4's exit 41
    // are both haul 4, with opposite directions.
    if (e == 11) return {true, false, s - 1, 0};
    if (e == 41) return {true, false, s, 1};
    return {};
}

bool Prov_Napr_Pereg(World& w, int s, int e)
{
    const HaulExit v = haulExit(w, s, e);
    if (!v.exists) return true;
    if (!v.builtIn) {
        // Two stations may not send trains towards each other onto one haul.
        const int neighbour = e == 11 ? s - 1 : s + 1;
        const int opposite = e == 11 ? 41 : 11;
        for (const TRec_Komand& k : w.model.Spis_Komand)
            if (k.stanz == neighbour && k.kon == opposite) return false;
    }
    if (!w.model.Pereg.has(v.pereg)) {
        reportDataErrorOnce(w, noHaulText(s, e, v.pereg));
        return false;
    }
    TRec_Pereg& p = w.model.Pereg.GetItem(v.pereg);
    if (p.napr == v.napr) return true;
    if (p.napr_zad != 2) return false;
    p.napr_zad = uint8_t(v.napr);
    p.taimer_smeny = 3;
    p.faza_smeny = uint8_t(w.clock.Vrem_Des);
    return true;
}

bool Dobav_Komand(World& w, int nach, int kon, int vid)
{
    if (!roomInList(w, 1)) return false;
    TRec_Komand k;
    k.stanz = w.diagram.Tek_Stanz;
    k.nach = uint8_t(nach);
    k.kon = uint8_t(kon);
    k.vid = uint8_t(vid);
    k.zaderjka = 2;
    k.faza = uint8_t(w.clock.Vrem_Des);
    w.model.Spis_Komand.push_back(k);
    return true;
}

void Perevod_Strel_Marsh(World& w)
{
    // Ind_Marsh and Kol_Strel_Marsh must come from the same lookup, as the switch entries are read
    // straight from Data, after the record's six head words.
    const Interlocking& il = w.interlocking;
    RouteTableRecord z;
    for (int k = 0; k < il.Kol_Strel_Marsh; ++k) {
        const uint16_t e = w.data.at(il.Ind_Marsh + 6u + uint32_t(k));
        if (e == 0) break;
        z.strel.push_back(e);
    }
    throwSwitches(w, z);
}

}  // namespace vorn
