#include "simulation/interlocking/route_commands.h"

#include "diagram/indication.h"
#include "line_model/data_blocks.h"
#include "line_model/topology.h"
#include "simulation/step_guard.h"
#include "simulation/world.h"
#include "platform/message_box.h"
#include "simulation/interlocking/route_entry.h"
#include "simulation/interlocking/route_tables.h"

#include <algorithm>

namespace vorn {
namespace {

enum class CommandOutcome { Next, Remove };  // next command, remove this one

uint8_t sectionState(const World& w, int s) { return w.model.Sekzii.has(s) ? w.model.Sekzii.GetItem(s).sost : 0; }

bool lampLit(World& w, int lamp) { return lamp != 0 && signalStandsFor(w, lamp) != 0; }

// The record of a command or set route by its kind: train routes and their cancel in the train table,
// shunting routes in the shunting table; a route without signal, and the cancel of a route still
// being set that was not a train route, in whichever table holds the pair.
std::optional<RouteTableRecord> commandRoute(World& w, int stanz, int nach, int kon, int vid)
{
    switch (vid) {
    case 2:
    case 4: return findRoute(w, stanz, nach, kon, false);
    case 3: return findRoute(w, stanz, nach, kon, true);
    case 1:
        if (auto z = findRoute(w, stanz, nach, kon, false)) return z;
        return findRoute(w, stanz, nach, kon, true);
    default:
        if (auto z = findRoute(w, stanz, nach, kon, true)) return z;
        return findRoute(w, stanz, nach, kon, false);
    }
}

// The blinking of the route's lamps ends; with `podsvet` the highlight is drawn off before and again
// after, when it is on.
void stopBlinking(World& w, const RouteTableRecord& z, bool podsvet)
{
    const bool p = podsvet && w.diagram.Podsvet_Vkl == 1;
    if (p) Podsvet(w, 0, 0);
    Mig_Lamp(w, z.mig1, 0);
    Mig_Lamp(w, z.mig2, 0);
    if (p) Podsvet(w, 2, 0);
}

bool switchesLie(const World& w, const RouteTableRecord& z)
{
    for (uint16_t e : z.strel)
        if (w.model.Strel.GetItem(switchNumber(e)).polog != switchPosition(e)) return false;
    return true;
}

int findRouteInList(const World& w, const TRec_Komand& k)
{
    const auto& spis = w.model.Spis_Marsh;
    for (size_t i = 0; i < spis.size(); ++i)
        if (spis[i].stanz == k.stanz && spis[i].nach == k.nach && spis[i].kon == k.kon) return int(i);
    return -1;
}

// A set route after the one at k runs over section s. A route is set only over sections no other
// route holds, so a section walked by two set routes was freed behind the train of the earlier one and
// locked again by the later: it is the later route's to free.
bool occupiedLater(World& w, size_t k, int s)
{
    const auto& spis = w.model.Spis_Marsh;
    for (size_t j = k + 1; j < spis.size(); ++j) {
        const TRec_Marsh m = spis[j];
        if (const auto z = commandRoute(w, m.stanz, m.nach, m.kon, m.vid)) {
            const RouteSections put = routeSections(w, *z);
            if (std::find(put.sekz.begin(), put.sekz.end(), s) != put.sekz.end()) return true;
        }
    }
    return false;
}

// A set route after the one at k opened the signal `lamp` (routes from one first section share it).
bool signalLater(World& w, size_t k, int lamp)
{
    const auto& spis = w.model.Spis_Marsh;
    for (size_t j = k + 1; j < spis.size(); ++j) {
        const TRec_Marsh m = spis[j];
        if (const auto z = commandRoute(w, m.stanz, m.nach, m.kon, m.vid); z && routeSignal(w, *z) == lamp) return true;
    }
    return false;
}

// Every set route with its record and its own sections, looked up once for a pass.
struct SetRouteEntry {
    TRec_Marsh m;
    std::optional<RouteTableRecord> z;
    RouteSections put;
    int signal = 0;
};
std::vector<SetRouteEntry> setRouteEntries(World& w)
{
    std::vector<SetRouteEntry> set;
    for (const TRec_Marsh& m : w.model.Spis_Marsh) {
        SetRouteEntry u{m, commandRoute(w, m.stanz, m.nach, m.kon, m.vid), {}};
        if (u.z) {
            u.put = routeSections(w, *u.z);
            u.signal = routeSignal(w, *u.z);
        }
        set.push_back(std::move(u));
    }
    return set;
}

// A set route after the one at k runs over section s: a section walked by two set routes is the
// later one's.
bool walkedLater(const std::vector<SetRouteEntry>& set, size_t k, int s)
{
    for (size_t j = k + 1; j < set.size(); ++j)
        if (std::find(set[j].put.sekz.begin(), set[j].put.sekz.end(), s) != set[j].put.sekz.end()) return true;
    return false;
}

// A shunting route locks only the sections that are free when it is set, and its loco may enter it
// with a section still occupied ahead. What lies beyond a section of the route that the route still
// holds (occupied, or locked and not yet reached) is ahead of a movement in it: such a section, once
// it is free, is locked again, so that no switch is thrown under it and no other route takes it
// before the movement has passed. A section the movement has left behind it has nothing of the route
// before it and is released as usual. True when a section ahead was occupied or has just been locked.
bool protectAhead(World& w, const std::vector<SetRouteEntry>& set, size_t k)
{
    bool ahead = false, heldAhead = false;
    for (int s : set[k].put.sekz) {
        const uint8_t st = sectionState(w, s);
        if (ahead && st == 0) Ustan_Sekz(w, s, 4);
        heldAhead = heldAhead || (ahead && st != 2);
        if (st != 0 && !walkedLater(set, k, s)) ahead = true;
    }
    return heldAhead;
}

void protectShuntingRoutes(World& w)
{
    const auto& spis = w.model.Spis_Marsh;
    if (std::none_of(spis.begin(), spis.end(), [](const TRec_Marsh& m) { return m.vid == 3; })) return;
    const std::vector<SetRouteEntry> set = setRouteEntries(w);
    for (size_t k = 0; k < set.size(); ++k)
        if (set[k].m.vid == 3 && set[k].z) protectAhead(w, set, k);
}

// The command at i, if it is still the one the pass met: a box shown on the way runs the window's
// message loop, so the lists are looked up again after anything that may show one.
TRec_Komand* tot(World& w, size_t i, const TRec_Komand& kk)
{
    auto& cmds = w.model.Spis_Komand;
    if (i < cmds.size() && cmds[i].stanz == kk.stanz && cmds[i].nach == kk.nach && cmds[i].kon == kk.kon)
        return &cmds[i];
    return nullptr;
}

// Kinds 4 to 7, in the command's own tenth.
CommandOutcome cancelOrRelease(World& w, size_t i)
{
    const TRec_Komand kk = w.model.Spis_Komand[i];
    if (kk.zaderjka > 0) {
        --w.model.Spis_Komand[i].zaderjka;
        return CommandOutcome::Next;
    }
    if (kk.vid == 4 || kk.vid == 5) {
        if (const auto z = commandRoute(w, kk.stanz, kk.nach, kk.kon, kk.vid)) {
            for (uint16_t e : z->strel) {
                TRec_Strel& r = w.model.Strel.GetItem(switchNumber(e));
                r.polog_zad = 2;
                r.taimer_perev = 0;
                r.faza_perev = 0;
            }
            stopBlinking(w, *z, true);
        }
        return CommandOutcome::Remove;
    }
    // Kind 6 or 7: a set route that has gone already (the train released it) leaves nothing to do.
    const int im = findRouteInList(w, kk);
    if (im < 0) return CommandOutcome::Remove;
    const TRec_Marsh m = w.model.Spis_Marsh[size_t(im)];
    const auto z = commandRoute(w, m.stanz, m.nach, m.kon, m.vid);
    if (kk.vid == 6) {
        if (z) {
            const int lamp = routeSignal(w, *z);
            if (lamp != 0 && !signalLater(w, size_t(im), lamp)) Zajech_Lamp_Mig(w, lamp, 0);
        }
        if (TRec_Komand* k = tot(w, i, kk)) {
            k->vid = 7;
            k->zaderjka = 3;
        }
        return CommandOutcome::Next;
    }
    // The route found now may be another of the same points than the one whose signal the cancel
    // closed (a train route and a shunting route set one behind the other): a route released here
    // leaves no signal lit for it.
    if (z) {
        const int lamp = routeSignal(w, *z);
        if (lampLit(w, lamp) && !signalLater(w, size_t(im), lamp)) Zajech_Lamp_Mig(w, lamp, 0);
    }
    const bool p = w.diagram.Podsvet_Vkl == 1 && m.stanz == w.diagram.Tek_Stanz;
    if (p) Podsvet(w, 0, 0);
    // A movement that has passed the signal keeps its way: the sections from the rearmost occupied
    // one onward stay locked and the route stays set, to be released behind the movement as a route
    // is when its signal closed for the train. A route with nothing in it is freed whole.
    bool movementInside = false;
    if (z) {
        const RouteSections put = routeSections(w, *z);
        for (int s : put.sekz) {
            if (sectionState(w, s) == 1) {
                movementInside = true;
                break;
            }
            if (sectionState(w, s) == 2 && !occupiedLater(w, size_t(im), s)) Ustan_Sekz(w, s, 0);
        }
    }
    if (p) Podsvet(w, 2, 0);
    const int im2 = findRouteInList(w, kk);
    if (im2 >= 0 && !movementInside) w.model.Spis_Marsh.erase(w.model.Spis_Marsh.begin() + im2);
    // A section freed here that lies ahead of a movement in another shunting route is that route's
    // again before any later command of the pass can take it.
    protectShuntingRoutes(w);
    return CommandOutcome::Remove;
}

// Kinds 1 to 3.
CommandOutcome routeSetting(World& w, size_t i)
{
    const TRec_Komand kk = w.model.Spis_Komand[i];
    const auto z = commandRoute(w, kk.stanz, kk.nach, kk.kon, kk.vid);
    if (!z) return CommandOutcome::Remove;  // no record (reported when it was looked up)
    if (!switchesLie(w, *z)) return CommandOutcome::Next;
    if (kk.vid == 1) {
        stopBlinking(w, *z, true);
        return CommandOutcome::Remove;
    }
    if (kk.faza != w.clock.Vrem_Des) return CommandOutcome::Next;
    const bool trainRoute = kk.vid == 2;
    if (trainRoute) {
        const HaulExit v = haulExit(w, kk.stanz, kk.kon);
        if (v.exists) {
            if (!w.model.Pereg.has(v.pereg)) {
                reportDataErrorOnce(w, noHaulText(kk.stanz, kk.kon, v.pereg));
                stopBlinking(w, *z, true);
                return CommandOutcome::Remove;
            }
            if (w.model.Pereg.GetItem(v.pereg).napr != v.napr) return CommandOutcome::Next;
        }
    }
    const int lamp = routeSignal(w, *z);
    if (lamp == 0) {
        reportDataErrorOnce(w, noSignalText(kk.stanz, kk.nach, kk.kon, !trainRoute));
        stopBlinking(w, *z, true);
        return CommandOutcome::Remove;
    }
    const RouteSections put = routeSections(w, *z);
    if (!put.complete) {
        // Said once; the command waits until it is cancelled (a switch the record leaves out may yet
        // be thrown the way the walk needs), and the commands behind it go on.
        reportDataErrorOnce(w, "Невозможно вычислить конец маршрута");
        return CommandOutcome::Next;
    }
    for (int s : put.sekz) {
        const uint8_t st = sectionState(w, s);
        if (trainRoute ? st != 0 : st == 2) return CommandOutcome::Next;
    }
    if (w.model.Kol_Marsh() >= kMaxMarsh) return CommandOutcome::Next;
    if (kk.zaderjka > 0) {
        if (TRec_Komand* k = tot(w, i, kk)) --k->zaderjka;
        return CommandOutcome::Next;
    }
    for (int s : put.sekz)
        if (trainRoute || sectionState(w, s) == 0) Ustan_Sekz(w, s, 4);
    // The signal may be one of the route's blinking lamps: it shows once the blinking stops.
    Zajech_Lamp_Mig(w, lamp, trainRoute ? 3 : 2);
    w.model.Spis_Marsh.push_back({kk.stanz, kk.nach, kk.kon, kk.vid});
    stopBlinking(w, *z, false);
    return CommandOutcome::Remove;
}

void processCommands(World& w)
{
    auto& cmds = w.model.Spis_Komand;
    for (size_t i = 0; i < cmds.size();) {
        const TRec_Komand kk = cmds[i];
        CommandOutcome r = CommandOutcome::Next;
        if (kk.vid >= 4 && kk.vid <= 7) {
            if (kk.faza == w.clock.Vrem_Des) r = cancelOrRelease(w, i);
        } else if (kk.vid >= 1 && kk.vid <= 3) {
            r = routeSetting(w, i);
        } else {
            r = CommandOutcome::Remove;  // no such kind
        }
        if (r == CommandOutcome::Remove && tot(w, i, kk)) {
            cmds.erase(cmds.begin() + long(i));
            continue;
        }
        ++i;
    }
}

void releaseRoutes(World& w)
{
    std::vector<SetRouteEntry> set = setRouteEntries(w);
    // A lit signal is judged by the latest set route that starts at it: an older route from the same
    // signal, which the train has entered, has had its own signal closed already.
    const auto signalOfLaterRoute = [&](size_t k) {
        for (size_t j = k + 1; j < set.size(); ++j)
            if (set[j].signal == set[k].signal) return true;
        return false;
    };
    const auto later = [&](size_t k, int s) { return walkedLater(set, k, s); };
    auto& spis = w.model.Spis_Marsh;
    const auto removeCommand = [&](size_t i) {
        const TRec_Marsh& m = set[i].m;
        if (i < spis.size() && spis[i].stanz == m.stanz && spis[i].nach == m.nach && spis[i].kon == m.kon) {
            spis.erase(spis.begin() + long(i));
            set.erase(set.begin() + long(i));
            return true;
        }
        return false;
    };
    for (size_t i = 0; i < set.size();) {
        const SetRouteEntry& u = set[i];
        if (!u.z) {
            if (removeCommand(i)) continue;
            ++i;
            continue;
        }
        const int lamp = u.signal;
        if (lampLit(w, lamp) && !signalOfLaterRoute(i)) {
            if (u.m.vid == 2) {
                for (int s : u.put.sekz)
                    if (sectionState(w, s) != 2) {
                        Zajech_Lamp_Mig(w, lamp, 0);
                        break;
                    }
            } else {
                const int beyond = Sled_Sekz(w, u.z->sekz_perv, routeDirection(u.z->nach));
                // The movement has passed the signal; or a section of the route, behind the movement
                // or left by it, is neither locked nor occupied any more.
                const bool passed = sectionState(w, beyond) == 1 && sectionState(w, u.z->sekz_perv) == 0;
                const bool freed = std::any_of(u.put.sekz.begin(), u.put.sekz.end(), [&](int s) { return sectionState(w, s) == 0; });
                if (passed || freed) Zajech_Lamp_Mig(w, lamp, 0);
            }
            ++i;
            continue;
        }
        bool locked = false;
        for (int s : u.put.sekz) locked = locked || (sectionState(w, s) == 2 && !later(i, s));
        // A shunting route also stays while a movement in it has a section still occupied ahead of it
        // (a cut it runs up to): that section is the route's again once it is free.
        if (!locked && u.m.vid == 3) locked = protectAhead(w, set, i);
        if (!locked && removeCommand(i)) continue;
        ++i;
    }

    // Data_Zakr_Sv: a green signal goes out as soon as its section is occupied.
    if (w.data.ind(Block::Zakr_Sv) == 0) return;
    // The pairs come from the track table, read once; a block without its end mark is walked here and
    // reported before any lamp changes.
    if (const auto* pairs = w.tracks.closingPairs(w)) {
        // Only a pair whose section is occupied asks for its signal; most are free in any step. While
        // the section list holds every section of the pairs, four pairs whose sections are none of them
        // occupied are passed over with one test; the others are judged one by one, each with the
        // sections as they stand at its turn.
        const std::vector<std::array<uint16_t, 2>>& list = *pairs;
        const size_t bound = w.tracks.closingPairsSectionBound();
        for (size_t k = 0; k < list.size(); ++k) {
            const std::vector<TRec_Sekzii>& sections = w.model.Sekzii.items();
            if (sections.size() >= bound) {
                const TRec_Sekzii* sekzii = sections.data();
                const auto occupied = [&](size_t j) { return unsigned(sekzii[list[j][1]].sost == 1); };
                while (k + 4 <= list.size() && (occupied(k) | occupied(k + 1) | occupied(k + 2) | occupied(k + 3)) == 0)
                    k += 4;
                if (k == list.size()) break;
            }
            const auto& [lamp, s] = list[k];
            if (lamp != 0 && s < sections.size() && sections[s].sost == 1 && signalStandsFor(w, lamp) == 3)
                Zajech_Lamp_Mig(w, lamp, 0);
        }
        return;
    }
    const BlockView b(w.data, Block::Zakr_Sv);
    const uint32_t tableEnd = b.begin() + 2 * w.tracks.recordCount(w, Block::Zakr_Sv);
    for (uint32_t p = b.begin(); p < tableEnd; p += 2) {
        const int lamp = b.at(p), s = b.at(p + 1);
        if (lamp != 0 && sectionState(w, s) == 1 && signalStandsFor(w, lamp) == 3) Zajech_Lamp_Mig(w, lamp, 0);
    }
}

}  // namespace

void Obrab_Komand(World& w) { guardStep(w, [&] { processCommands(w); }); }
void protectRoutesAhead(World& w) { guardStep(w, [&] { protectShuntingRoutes(w); }); }
void Razmik_Marsh(World& w) { guardStep(w, [&] { releaseRoutes(w); }); }

}  // namespace vorn
