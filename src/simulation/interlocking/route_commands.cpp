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

enum class Itog { Dalee, Udalit, Konec };  // next command, remove this one, end the pass

uint8_t sostSekz(const World& w, int s) { return w.model.Sekzii.has(s) ? w.model.Sekzii.GetItem(s).sost : 0; }

bool lampaGorit(World& w, int lamp) { return lamp != 0 && sostSignala(w, lamp) != 0; }

// The record of a command or set route by its kind: train routes and their cancel in the train table,
// shunting routes in the shunting table; a route without signal, and the cancel of a route still
// being set that was not a train route, in whichever table holds the pair.
std::optional<MarshZap> zapKomand(World& w, int stanz, int nach, int kon, int vid)
{
    switch (vid) {
    case 2:
    case 4: return najtiMarsh(w, stanz, nach, kon, false);
    case 3: return najtiMarsh(w, stanz, nach, kon, true);
    case 1:
        if (auto z = najtiMarsh(w, stanz, nach, kon, false)) return z;
        return najtiMarsh(w, stanz, nach, kon, true);
    default:
        if (auto z = najtiMarsh(w, stanz, nach, kon, true)) return z;
        return najtiMarsh(w, stanz, nach, kon, false);
    }
}

// The blinking of the route's lamps ends; with `podsvet` the highlight is drawn off before and again
// after, when it is on.
void ostanovitMig(World& w, const MarshZap& z, bool podsvet)
{
    const bool p = podsvet && w.diagram.Podsvet_Vkl == 1;
    if (p) Podsvet(w, 0, 0);
    Mig_Lamp(w, z.mig1, 0);
    Mig_Lamp(w, z.mig2, 0);
    if (p) Podsvet(w, 2, 0);
}

bool strelkiLejat(const World& w, const MarshZap& z)
{
    for (uint16_t e : z.strel)
        if (w.model.Strel.GetItem(strelNom(e)).polog != strelPolog(e)) return false;
    return true;
}

int najtiMarshSpis(const World& w, const TRec_Komand& k)
{
    const auto& spis = w.model.Spis_Marsh;
    for (size_t i = 0; i < spis.size(); ++i)
        if (spis[i].stanz == k.stanz && spis[i].nach == k.nach && spis[i].kon == k.kon) return int(i);
    return -1;
}

// A set route after the one at k runs over section s. A route is set only over sections no other
// route holds, so a section walked by two set routes was freed behind the train of the earlier one and
// locked again by the later: it is the later route's to free.
bool zanyataPozdnee(World& w, size_t k, int s)
{
    const auto& spis = w.model.Spis_Marsh;
    for (size_t j = k + 1; j < spis.size(); ++j) {
        const TRec_Marsh m = spis[j];
        if (const auto z = zapKomand(w, m.stanz, m.nach, m.kon, m.vid)) {
            const SekzMarsh put = sekziiMarsh(w, *z);
            if (std::find(put.sekz.begin(), put.sekz.end(), s) != put.sekz.end()) return true;
        }
    }
    return false;
}

// A set route after the one at k opened the signal `lamp` (routes from one first section share it).
bool signalPozdnee(World& w, size_t k, int lamp)
{
    const auto& spis = w.model.Spis_Marsh;
    for (size_t j = k + 1; j < spis.size(); ++j) {
        const TRec_Marsh m = spis[j];
        if (const auto z = zapKomand(w, m.stanz, m.nach, m.kon, m.vid); z && signalMarsh(w, *z) == lamp) return true;
    }
    return false;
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
Itog otmenaIliRazdelka(World& w, size_t i)
{
    const TRec_Komand kk = w.model.Spis_Komand[i];
    if (kk.zaderjka > 0) {
        --w.model.Spis_Komand[i].zaderjka;
        return Itog::Dalee;
    }
    if (kk.vid == 4 || kk.vid == 5) {
        if (const auto z = zapKomand(w, kk.stanz, kk.nach, kk.kon, kk.vid)) {
            for (uint16_t e : z->strel) {
                TRec_Strel& r = w.model.Strel.GetItem(strelNom(e));
                r.polog_zad = 2;
                r.taimer_perev = 0;
                r.faza_perev = 0;
            }
            ostanovitMig(w, *z, true);
        }
        return Itog::Udalit;
    }
    // Kind 6 or 7: a set route that has gone already (the train released it) leaves nothing to do.
    const int im = najtiMarshSpis(w, kk);
    if (im < 0) return Itog::Udalit;
    const TRec_Marsh m = w.model.Spis_Marsh[size_t(im)];
    const auto z = zapKomand(w, m.stanz, m.nach, m.kon, m.vid);
    if (kk.vid == 6) {
        if (z) {
            const int lamp = signalMarsh(w, *z);
            if (lamp != 0 && !signalPozdnee(w, size_t(im), lamp)) Zajech_Lamp_Mig(w, lamp, 0);
        }
        if (TRec_Komand* k = tot(w, i, kk)) {
            k->vid = 7;
            k->zaderjka = 3;
        }
        return Itog::Dalee;
    }
    const bool p = w.diagram.Podsvet_Vkl == 1 && m.stanz == w.diagram.Tek_Stanz;
    if (p) Podsvet(w, 0, 0);
    // A movement that has passed the signal keeps its way: the sections from the rearmost occupied
    // one onward stay locked and the route stays set, to be released behind the movement as a route
    // is when its signal closed for the train. A route with nothing in it is freed whole.
    bool movementInside = false;
    if (z) {
        const SekzMarsh put = sekziiMarsh(w, *z);
        for (int s : put.sekz) {
            if (sostSekz(w, s) == 1) {
                movementInside = true;
                break;
            }
            if (sostSekz(w, s) == 2 && !zanyataPozdnee(w, size_t(im), s)) Ustan_Sekz(w, s, 0);
        }
    }
    if (p) Podsvet(w, 2, 0);
    const int im2 = najtiMarshSpis(w, kk);
    if (im2 >= 0 && !movementInside) w.model.Spis_Marsh.erase(w.model.Spis_Marsh.begin() + im2);
    return Itog::Udalit;
}

// Kinds 1 to 3.
Itog ustanovka(World& w, size_t i)
{
    const TRec_Komand kk = w.model.Spis_Komand[i];
    const auto z = zapKomand(w, kk.stanz, kk.nach, kk.kon, kk.vid);
    if (!z) return Itog::Udalit;  // no record (reported when it was looked up)
    if (!strelkiLejat(w, *z)) return Itog::Dalee;
    if (kk.vid == 1) {
        ostanovitMig(w, *z, true);
        return Itog::Udalit;
    }
    if (kk.faza != w.clock.Vrem_Des) return Itog::Dalee;
    const bool poezdnoj = kk.vid == 2;
    if (poezdnoj) {
        const VyhodNaPereg v = Vyhod_Na_Pereg(w, kk.stanz, kk.kon);
        if (v.est) {
            if (!w.model.Pereg.has(v.pereg)) {
                reportDataErrorOnce(w, tekstNetPerega(kk.stanz, kk.kon, v.pereg));
                ostanovitMig(w, *z, true);
                return Itog::Udalit;
            }
            if (w.model.Pereg.GetItem(v.pereg).napr != v.napr) return Itog::Dalee;
        }
    }
    const int lamp = signalMarsh(w, *z);
    if (lamp == 0) {
        reportDataErrorOnce(w, tekstNetSignala(kk.stanz, kk.nach, kk.kon, !poezdnoj));
        ostanovitMig(w, *z, true);
        return Itog::Udalit;
    }
    const SekzMarsh put = sekziiMarsh(w, *z);
    if (!put.polnyj) {
        reportDataErrorOnce(w, "Невозможно вычислить конец маршрута");
        return Itog::Konec;
    }
    for (int s : put.sekz) {
        const uint8_t st = sostSekz(w, s);
        if (poezdnoj ? st != 0 : st == 2) return Itog::Dalee;
    }
    if (w.model.Kol_Marsh() >= kMaxMarsh) return Itog::Dalee;
    if (kk.zaderjka > 0) {
        if (TRec_Komand* k = tot(w, i, kk)) --k->zaderjka;
        return Itog::Dalee;
    }
    for (int s : put.sekz)
        if (poezdnoj || sostSekz(w, s) == 0) Ustan_Sekz(w, s, 4);
    // The signal may be one of the route's blinking lamps: it shows once the blinking stops.
    Zajech_Lamp_Mig(w, lamp, poezdnoj ? 3 : 2);
    w.model.Spis_Marsh.push_back({kk.stanz, kk.nach, kk.kon, kk.vid});
    ostanovitMig(w, *z, false);
    return Itog::Udalit;
}

void obrabKomand(World& w)
{
    auto& cmds = w.model.Spis_Komand;
    for (size_t i = 0; i < cmds.size();) {
        const TRec_Komand kk = cmds[i];
        Itog r = Itog::Dalee;
        if (kk.vid >= 4 && kk.vid <= 7) {
            if (kk.faza == w.clock.Vrem_Des) r = otmenaIliRazdelka(w, i);
        } else if (kk.vid >= 1 && kk.vid <= 3) {
            r = ustanovka(w, i);
        } else {
            r = Itog::Udalit;  // no such kind
        }
        if (r == Itog::Konec) return;
        if (r == Itog::Udalit && tot(w, i, kk)) {
            cmds.erase(cmds.begin() + long(i));
            continue;
        }
        ++i;
    }
}

void razmikMarsh(World& w)
{
    // Every set route with its record and its own sections, looked up once for the pass.
    struct Ustanovlen {
        TRec_Marsh m;
        std::optional<MarshZap> z;
        SekzMarsh put;
        int signal = 0;
    };
    std::vector<Ustanovlen> set;
    for (const TRec_Marsh& m : w.model.Spis_Marsh) {
        Ustanovlen u{m, zapKomand(w, m.stanz, m.nach, m.kon, m.vid), {}};
        if (u.z) {
            u.put = sekziiMarsh(w, *u.z);
            u.signal = signalMarsh(w, *u.z);
        }
        set.push_back(std::move(u));
    }
    // A lit signal is judged by the latest set route that starts at it: an older route from the same
    // signal, which the train has entered, has had its own signal closed already.
    const auto signalOfLaterRoute = [&](size_t k) {
        for (size_t j = k + 1; j < set.size(); ++j)
            if (set[j].signal == set[k].signal) return true;
        return false;
    };
    const auto pozdnee = [&](size_t k, int s) {
        for (size_t j = k + 1; j < set.size(); ++j)
            if (std::find(set[j].put.sekz.begin(), set[j].put.sekz.end(), s) != set[j].put.sekz.end()) return true;
        return false;
    };
    auto& spis = w.model.Spis_Marsh;
    const auto udalit = [&](size_t i) {
        const TRec_Marsh& m = set[i].m;
        if (i < spis.size() && spis[i].stanz == m.stanz && spis[i].nach == m.nach && spis[i].kon == m.kon) {
            spis.erase(spis.begin() + long(i));
            set.erase(set.begin() + long(i));
            return true;
        }
        return false;
    };
    for (size_t i = 0; i < set.size();) {
        const Ustanovlen& u = set[i];
        if (!u.z) {
            if (udalit(i)) continue;
            ++i;
            continue;
        }
        const int lamp = u.signal;
        if (lampaGorit(w, lamp) && !signalOfLaterRoute(i)) {
            if (u.m.vid == 2) {
                for (int s : u.put.sekz)
                    if (sostSekz(w, s) != 2) {
                        Zajech_Lamp_Mig(w, lamp, 0);
                        break;
                    }
            } else {
                const int za = Sled_Sekz(w, u.z->sekz_perv, naprMarsh(u.z->nach));
                // The movement has passed the signal; or a section of the route, behind the movement
                // or left by it, is neither locked nor occupied any more.
                const bool passed = sostSekz(w, za) == 1 && sostSekz(w, u.z->sekz_perv) == 0;
                const bool freed = std::any_of(u.put.sekz.begin(), u.put.sekz.end(), [&](int s) { return sostSekz(w, s) == 0; });
                if (passed || freed) Zajech_Lamp_Mig(w, lamp, 0);
            }
            ++i;
            continue;
        }
        bool zamknuta = false;
        for (int s : u.put.sekz) zamknuta = zamknuta || (sostSekz(w, s) == 2 && !pozdnee(i, s));
        if (!zamknuta && udalit(i)) continue;
        ++i;
    }

    // Data_Zakr_Sv: a green signal goes out as soon as its section is occupied.
    if (w.data.ind(Block::Zakr_Sv) == 0) return;
    // The pairs come from the track table, read once; a block without its end mark is walked here and
    // reported before any lamp changes.
    if (const auto* pary = w.tracks.closingPairs(w)) {
        // Every pair is looked at every step: the section's state is read in place.
        const auto& sekzii = w.model.Sekzii;
        for (const auto& [lamp, s] : *pary)
            if (lamp != 0 && sekzii.has(s) && sekzii.GetItem(s).sost == 1 && sostSignala(w, lamp) == 3)
                Zajech_Lamp_Mig(w, lamp, 0);
        return;
    }
    const BlockView b(w.data, Block::Zakr_Sv);
    const uint32_t konec = b.begin() + 2 * w.tracks.recordCount(w, Block::Zakr_Sv);
    for (uint32_t p = b.begin(); p < konec; p += 2) {
        const int lamp = b.at(p), s = b.at(p + 1);
        if (lamp != 0 && sostSekz(w, s) == 1 && sostSignala(w, lamp) == 3) Zajech_Lamp_Mig(w, lamp, 0);
    }
}

}  // namespace

void Obrab_Komand(World& w) { guardStep(w, [&] { obrabKomand(w); }); }
void Razmik_Marsh(World& w) { guardStep(w, [&] { razmikMarsh(w); }); }

}  // namespace vorn
