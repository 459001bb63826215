#pragma once
// The few model queries the train side uses, in one place: sections, stations, lamps, throats, queues
// and the train list of `World::model`, and the topology queries (which answer from the track table
// where it knows).
#include "diagram/indication.h"
#include "line_model/data_blocks.h"
#include "line_model/model.h"
#include "line_model/topology.h"
#include "simulation/world.h"

namespace vorn::query {

inline int sectionCount(const World& w) { return w.model.Kol_Sekz; }
inline int stationCount(const World& w) { return headerNSt(w.data); }
inline bool builtInLine(const World& w) { return w.data.Kod_Uchastka == 1; }

inline int next(World& w, int s, int napr) { return Sled_Sekz(w, s, napr); }
inline int64_t length(World& w, int s) { return Dlina_Sekz(w, s); }
inline int signalLamp(World& w, int s, int napr) { return Lamp_Svetofor(w, s, napr); }
inline int stationTrack(World& w, int s, int what) { return Put_Po_Sekz(w, s, what); }
// `Ogr_Skor` with its second argument as the control law gives it (a kind or a direction: 1 and 3
// take the limit of direction 1).
inline int64_t speedLimit(World& w, int s, int napr) { return Ogr_Skor(w, s, napr); }

inline TRec_Sekzii& section(World& w, int s) { return w.model.Sekzii.GetItem(s); }
inline int sectionState(World& w, int s) { return w.model.Sekzii.GetItem(s).sost; }
inline void setSection(World& w, int s, int code) { Ustan_Sekz(w, s, code); }

inline TRec_Stanzii& station(World& w, int st) { return w.model.Stanz.GetItem(st); }
inline int passengerDwell(World& w, int st) { return w.model.Stanz.GetItem(st).stoy_pass; }
inline int freightDwell(World& w, int st) { return w.model.Stanz.GetItem(st).stoy_gruz; }

inline int minuteOfDay(const World& w) { return w.clock.Vrem_Chas * 60 + w.clock.Vrem_Min; }

// The first train on the line with the number (its message shown when there is none).
inline const TRec_Poezd* trainByNumber(World& w, int nom)
{
    const int i = Find_index_nom_poezd(w, nom);
    return i >= 0 ? &w.model.Poezd.GetItem(i) : nullptr;
}

}  // namespace vorn::query
