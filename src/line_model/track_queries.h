#pragma once
// The topology queries through the table: the answers that cannot change while the simulation runs
// come from the table; every other one from the model's own query, which checks every number it is
// given (a bad one is reported or a DataError).
#include "line_model/line_state.h"
#include "line_model/topology.h"

namespace vorn::ma {

// The table's record of section s, null for a number outside it or beyond the topology block.
inline const TrackCache::Sekz* kesh(LineState& w, int s)
{
    const auto& t = w.tracks.dlya(w);
    if (s < 0 || size_t(s) >= t.size() || !t[size_t(s)].poln) return nullptr;
    return &t[size_t(s)];
}

inline int sled(LineState& w, int s, int napr)
{
    if (const auto* z = kesh(w, s); z && (napr == 0 || napr == 1) && z->sled[size_t(napr)] != TrackCache::kIzmenchivo)
        return z->sled[size_t(napr)];
    return Sled_Sekz(w, s, napr);
}
inline int64_t dlina(LineState& w, int s)
{
    if (const auto* z = kesh(w, s); z && z->dlina >= 0) return z->dlina;
    return Dlina_Sekz(w, s);
}
inline int lampSvetofor(LineState& w, int s, int napr)
{
    if (const auto* z = kesh(w, s)) return z->lamp[napr == 1 ? 1 : 0];
    return Lamp_Svetofor(w, s, napr);
}
inline int putPoSekz(LineState& w, int s, int what)
{
    if (const auto* z = kesh(w, s)) return what == 1 ? z->stanz : z->put;
    return Put_Po_Sekz(w.data, s, what);
}
inline bool svetoforOtkrit(LineState& w, int s, int napr)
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
inline int64_t ogrSkor(LineState& w, int s, int napr)
{
    if (const auto* z = kesh(w, s)) {
        const int32_t v = z->ogr[(napr == 1 || napr == 3) ? 1 : 0];
        if (v >= 0) return v;
    }
    return Ogr_Skor(w, s, napr);
}

}  // namespace vorn::ma
