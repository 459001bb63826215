#include "simulation/interlocking/field_timers.h"

#include "diagram/indication.h"
#include "line_model/data_blocks.h"
#include "line_model/topology.h"
#include "simulation/step_guard.h"
#include "simulation/world.h"
#include "platform/sound.h"
#include "simulation/interlocking/route_tables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

namespace vorn {
namespace {

uint8_t sectionState(const World& w, int s) { return w.model.Sekzii.has(s) ? w.model.Sekzii.GetItem(s).sost : 0; }

// The switch of a switch section, 0 when the section is none (no box: the load check reports the
// groups' sections, and a throw asks every second).
int switchOfSection(const World& w, int s)
{
    for (const TRec_Data_Str& r : w.model.Mas_Data_Str)
        if (r.sekz == s) return r.strel;
    return 0;
}

// A throw of switch i holds while a section of a coupled group it belongs to, or one of its own
// first two sections, is not free.
bool throwHeld(const World& w, int i)
{
    for (const TRec_Gr_Str& g : w.model.Mas_Gr_Str) {
        const int n = (g.vid == 1 || g.vid == 2) ? 2 : 3;
        const uint16_t sekz[3] = {g.sekz1, g.sekz2, g.sekz3};
        bool ownFound = false;
        for (int k = 0; k < n; ++k) ownFound = ownFound || (sekz[k] != 0 && switchOfSection(w, sekz[k]) == i);
        if (!ownFound) continue;
        for (int k = 0; k < n; ++k)
            if (sectionState(w, sekz[k]) != 0) return true;
    }
    int ownCount = 0;
    for (const TRec_Data_Str& r : w.model.Mas_Data_Str) {
        if (r.strel != i) continue;
        if (sectionState(w, r.sekz) != 0) return true;
        if (++ownCount == 2) break;
    }
    return false;
}

// The highlight is drawn off and again around a change of a switch or a haul direction, so it shows
// the new position.
template <typename F>
void underHighlight(World& w, F&& f)
{
    const bool p = w.diagram.Podsvet_Vkl == 1;
    if (p) Podsvet(w, 0, 0);
    f();
    if (p) Podsvet(w, 2, 0);
}

// The block sections of haul n: haul n is the n-th record of Data_Graph_Peregon (pos its first word);
// a haul without block sections, or whose last block lamp lies below the first, has first 0.
TrackTable::HaulSections haulBlockSections(const BlockView& b, uint32_t pos)
{
    const int w9 = b.at(pos + 9), w10 = b.at(pos + 10), w11 = b.at(pos + 11);
    return w11 == 0 || w10 < w9 ? TrackTable::HaulSections{} : TrackTable::HaulSections{w11, w11 + w10 - w9};
}

uint16_t lampFragment(const World& w, int s, int wordIndex)
{
    return BlockView(w.data, Block::Graph_Fragm).word(12u * uint32_t(s - 1) + uint32_t(wordIndex));
}

void throwSwitches(World& w)
{
    const int t = w.clock.Vrem_Des;
    auto& strel = w.model.Strel;
    // The switches without a command in this tenth are passed over in one tight scan of the list; as
    // most have none at all, the records are read two at a time and a pair without one is passed over
    // with one comparison.
    static_assert(sizeof(TRec_Strel) == 4 && std::is_trivially_copyable_v<TRec_Strel>);
    using TwoSwitches = std::array<TRec_Strel, 2>;
    constexpr uint64_t kCommandBytes = std::bit_cast<uint64_t>(TwoSwitches{{{0, 0xFF, 0, 0}, {0, 0xFF, 0, 0}}});
    constexpr uint64_t kNoCommands = std::bit_cast<uint64_t>(TwoSwitches{{{0, 2, 0, 0}, {0, 2, 0, 0}}});
    const auto nextCommanded = [&strel, t](int i) {
        const std::vector<TRec_Strel>& v = strel.items();
        const int n = int(v.size());
        while (i < n) {
            if (i + 2 <= n) {
                uint64_t two;
                std::memcpy(&two, &v[size_t(i)], sizeof two);
                if ((two & kCommandBytes) == kNoCommands) {
                    i += 2;
                    continue;
                }
            }
            if (v[size_t(i)].polog_zad != 2 && v[size_t(i)].faza_perev == t) break;
            ++i;
        }
        return i;
    };
    for (int i = nextCommanded(strel.first()); i < strel.Count(); i = nextCommanded(i + 1)) {
        TRec_Strel& r = strel.GetItem(i);
        if (throwHeld(w, i)) continue;
        if (r.taimer_perev > 0) {
            --r.taimer_perev;
            continue;
        }
        underHighlight(w, [&] { strel.GetItem(i).polog = strel.GetItem(i).polog_zad; });
        TRec_Strel& q = strel.GetItem(i);
        q.polog_zad = 2;
        q.taimer_perev = 0;
        q.faza_perev = 0;
    }
}

void changeHaulDirections(World& w)
{
    const int t = w.clock.Vrem_Des;
    auto& pereg = w.model.Pereg;
    for (int n = pereg.first(); n < pereg.Count(); ++n) {
        TRec_Pereg& p = pereg.GetItem(n);
        if (p.napr_zad == 2 || p.faza_smeny != t || !Pereg_Svoboden(w, n, 1)) continue;
        if (p.taimer_smeny > 0) {
            --p.taimer_smeny;
            continue;
        }
        underHighlight(w, [&] { pereg.GetItem(n).napr = pereg.GetItem(n).napr_zad; });
        TRec_Pereg& q = pereg.GetItem(n);
        q.napr_zad = 2;
        q.taimer_smeny = 0;
        q.faza_smeny = 0;
    }
}

void approachBells(World& w)
{
    const int t = w.clock.Vrem_Des;
    auto& pereg = w.model.Pereg;
    if (pereg.Count() <= pereg.first()) return;
    // The hauls' block sections come from the track table, read once; without it the records are
    // counted first, so a block without its end mark is reported before any change.
    const std::vector<TrackTable::HaulSections>* table = w.tracks.haulSections(w);
    std::optional<BlockView> pg;
    if (!table) pg.emplace(w.data, Block::Graph_Peregon);
    const int haulRecords = table ? int(table->size()) : int(w.tracks.recordCount(w, Block::Graph_Peregon));
    for (int n = std::max(pereg.first(), 1); n < pereg.Count() && n <= haulRecords; ++n) {
        const TrackTable::HaulSections bu =
            table ? (*table)[size_t(n - 1)] : haulBlockSections(*pg, pg->begin() + 12u * uint32_t(n - 1));
        if (bu.first == 0) continue;
        const int d = pereg.GetItem(n).napr;
        const int b = d == 0 ? bu.first : bu.last;
        bool condition = sectionState(w, b) == 1;
        if (condition) {
            const uint8_t nextState = sectionState(w, Sled_Sekz(w, b, d));
            condition = (nextState == 0 || nextState == 2) && Lamp_Svetofor(w, b, d) > 0 && !Svetofor_Otkrit(w, b, d);
        }
        TRec_Pereg& p = pereg.GetItem(n);
        if (!condition) {
            p.taimer_zvonka = 0;
            p.faza_zvonka = 0;
        } else if (p.taimer_zvonka != 0 || p.faza_zvonka != 0) {
            if (p.faza_zvonka == t) {
                if (p.taimer_zvonka > 0) --p.taimer_zvonka;
                if (p.taimer_zvonka == 0) p.faza_zvonka = 0;
            }
        } else {
            // The re-arm is recorded before the sound starts.
            p.taimer_zvonka = 60;
            p.faza_zvonka = uint8_t(t);
            platform::Sound& snd = platform::sound();
            if (snd.outputDeviceCount() > 0) snd.play(w.soobshenie.dir + "/Sound/Ring.wav");
        }
    }
}

void stationTimers(World& w)
{
    const int t = w.clock.Vrem_Des;
    auto& stanz = w.model.Stanz;
    // The stations without a countdown in this tenth are passed over in one tight scan of the list.
    const auto nextCounting = [&stanz, t](int s) {
        const std::vector<TRec_Stanzii>& v = stanz.items();
        const int n = int(v.size());
        for (; s < n; ++s) {
            const TRec_Stanzii& r = v[size_t(s)];
            if ((r.taimer_razr_ch != 0 && r.faza_razr_ch == t) || (r.taimer_razr_n != 0 && r.faza_razr_n == t)) break;
        }
        return s;
    };
    for (int s = nextCounting(stanz.first()); s < stanz.Count(); s = nextCounting(s + 1)) {
        struct LampTimer { uint8_t TRec_Stanzii::*timer; uint8_t TRec_Stanzii::*faza; int wordIndex; };
        for (const LampTimer& l : {LampTimer{&TRec_Stanzii::taimer_razr_ch, &TRec_Stanzii::faza_razr_ch, 9},
                               LampTimer{&TRec_Stanzii::taimer_razr_n, &TRec_Stanzii::faza_razr_n, 10}}) {
            TRec_Stanzii& r = stanz.GetItem(s);
            if (r.*l.timer == 0 || r.*l.faza != t) continue;
            if (--(r.*l.timer) != 0) continue;
            r.*l.faza = 0;
            // Lamp 0 is station 1's name lamp: a word 0 is no permission lamp.
            if (const uint16_t lamp = lampFragment(w, s, l.wordIndex); lamp != 0) Zajech_Lamp(w, lamp, 0);
        }
    }
}

}  // namespace

void Perevod_Strel(World& w) { guardStep(w, [&] { throwSwitches(w); }); }
void Smena_Napr(World& w) { guardStep(w, [&] { changeHaulDirections(w); }); }
void Zvonok_Podhod(World& w) { guardStep(w, [&] { approachBells(w); }); }
void Taimer_Stanz(World& w) { guardStep(w, [&] { stationTimers(w); }); }

void grantExitPermission(World& w, bool even)
{
    guardStep(w, [&] {
        const int s = w.diagram.Tek_Stanz;
        if (!w.model.Stanz.has(s)) return;
        if (lampFragment(w, s, 6) != 1) return;
        const uint16_t lamp = lampFragment(w, s, even ? 9 : 10);
        if (lamp == 0) return;
        Zajech_Lamp(w, lamp, 2);
        TRec_Stanzii& r = w.model.Stanz.GetItem(s);
        (even ? r.taimer_razr_ch : r.taimer_razr_n) = 120;
        (even ? r.faza_razr_ch : r.faza_razr_n) = uint8_t(w.clock.Vrem_Des);
    });
}

}  // namespace vorn
