#pragma once
// The few model queries the train side uses, in one place: sections, stations, lamps, throats, queues
// and the train list of `World::model`, and the topology queries. The answers that cannot change
// while the simulation runs come from the train side's table (`TrackCache`); every other one from the
// model's own query, which checks every number it is given (a bad one is reported or a DataError).
#include "diagram/indication.h"
#include "line_model/data_blocks.h"
#include "line_model/model.h"
#include "line_model/topology.h"
#include "line_model/world.h"

namespace vorn::ma {

inline int kolSekz(const World& w) { return w.model.Kol_Sekz; }
inline int nSt(const World& w) { return headerNSt(w.data); }
inline bool vstroennaya(const World& w) { return w.data.Kod_Uchastka == 1; }

// The table's record of section s, null for a number outside it or beyond the topology block.
inline const TrackCache::Sekz* kesh(World& w, int s)
{
    const auto& t = w.trains.kesh.dlya(w);
    if (s < 0 || size_t(s) >= t.size() || !t[size_t(s)].poln) return nullptr;
    return &t[size_t(s)];
}

inline int sled(World& w, int s, int napr)
{
    if (const auto* z = kesh(w, s); z && (napr == 0 || napr == 1) && z->sled[size_t(napr)] != TrackCache::kIzmenchivo)
        return z->sled[size_t(napr)];
    return Sled_Sekz(w, s, napr);
}
inline int64_t dlina(World& w, int s)
{
    if (const auto* z = kesh(w, s); z && z->dlina >= 0) return z->dlina;
    return Dlina_Sekz(w, s);
}
inline int lampSvetofor(World& w, int s, int napr)
{
    if (const auto* z = kesh(w, s)) return z->lamp[napr == 1 ? 1 : 0];
    return Lamp_Svetofor(w, s, napr);
}
inline int putPoSekz(World& w, int s, int what)
{
    if (const auto* z = kesh(w, s)) return what == 1 ? z->stanz : z->put;
    return Put_Po_Sekz(w.data, s, what);
}
inline bool svetoforOtkrit(World& w, int s, int napr)
{
    // Station 7's tracks in direction 0 follow their own rule (asked of the model).
    // Elsewhere a signal whose lamp is not green is closed, a green one is open when the next
    // section leads back to this one.
    if (const auto* z = kesh(w, s); z && !(napr == 0 && z->stanz == 7)) {
        const int lamp = z->lamp[napr == 1 ? 1 : 0];
        if (lamp == 0 || !w.model.lampGreen(lamp)) return false;
        const int next = sled(w, s, napr);
        return next != 0 && sled(w, next, napr == 0 ? 1 : 0) == s;
    }
    return Svetofor_Otkrit(w, s, napr);
}
// `Ogr_Skor` with its second argument as the control law gives it (a kind or a direction: 1 and 3
// take the limit of direction 1).
inline int64_t ogrSkor(World& w, int s, int napr)
{
    if (const auto* z = kesh(w, s)) {
        const int32_t v = z->ogr[(napr == 1 || napr == 3) ? 1 : 0];
        if (v >= 0) return v;
    }
    return Ogr_Skor(w, s, napr);
}

inline TRec_Sekzii& sekz(World& w, int s) { return w.model.Sekzii.GetItem(s); }
inline int sost(World& w, int s) { return w.model.Sekzii.GetItem(s).sost; }
inline void ustanSekz(World& w, int s, int kod) { Ustan_Sekz(w, s, kod); }

inline TRec_Stanzii& stanz(World& w, int st) { return w.model.Stanz.GetItem(st); }
inline int stoyPass(World& w, int st) { return w.model.Stanz.GetItem(st).stoy_pass; }
inline int stoyGruz(World& w, int st) { return w.model.Stanz.GetItem(st).stoy_gruz; }

inline int seychasMin(const World& w) { return w.clock.Vrem_Chas * 60 + w.clock.Vrem_Min; }

// The first train on the line with the number (its message shown when there is none).
inline const TRec_Poezd* poezdPoNomeru(World& w, int nom)
{
    const int i = Find_index_nom_poezd(w, nom);
    return i >= 0 ? &w.model.Poezd.GetItem(i) : nullptr;
}

}  // namespace vorn::ma
