#pragma once
// The track topology: the next section, a section's length, the signal at its end and whether it is
// open, the speed limit over it and the station track it belongs to. Answers come from Data_Sl_Sekz
// (13 words per section, section 1 first) and Data_Put, through the switches' positions and the
// switch-group memory `Gorl_Put`; the answers that cannot change come from the track table
// (`LineState::tracks`) when it was built for the data. Directions are 0 (towards station 1) and 1.
#include "line_model/data_file.h"
#include "line_model/line_state.h"

#include <cstddef>
#include <cstdint>

namespace vorn {

// The queries as the model answers them when the track table does not know: through the switches,
// the switch groups and the junction rules. The queries below look in the table first, inline,
// since the trains ask them many times a step.
namespace topology_rules {
uint16_t nextSection(LineState& w, int sekz, int napr);
int sectionLength(LineState& w, int sekz);
int signalLamp(const LineState& w, int sekz, int napr);
int speedLimit(LineState& w, int sekz, int napr);
}  // namespace topology_rules

// `Put_Po_Sekz`: from the first Data_Put record of the section that is a running track (use not 4),
// its station (what = 1) or its track code (otherwise); 0 when the section is no station track.
int Put_Po_Sekz(const DataFile& d, int sekz, int what);

// The queries below for a run of look-ups that changes no data (a train's look-ahead): the track
// table's check is made once, when the lookup is made, and again after any answer the model gives,
// since only the model's rules can show a box. Every answer is the query's own.
class TrackLookup {
public:
    explicit TrackLookup(LineState& w) : w_(w), table_(w.tracks.entries(w)) {}

    uint16_t next(int sekz, int napr)
    {
        if (const auto* z = table_.find(sekz); z && (napr == 0 || napr == 1) && z->next[size_t(napr)] != TrackTable::kVaries)
            return z->next[size_t(napr)];
        const uint16_t r = topology_rules::nextSection(w_, sekz, napr);
        table_ = w_.tracks.entries(w_);
        return r;
    }
    int length(int sekz)
    {
        if (sekz == 0) return 0;
        if (const auto* z = table_.find(sekz); z && z->length >= 0) return z->length;
        const int r = topology_rules::sectionLength(w_, sekz);
        table_ = w_.tracks.entries(w_);
        return r;
    }
    int signalLamp(int sekz, int napr) const
    {
        if (const auto* z = table_.find(sekz)) return z->signal[napr == 1 ? 1 : 0];
        return topology_rules::signalLamp(w_, sekz, napr);
    }
    int speedLimit(int sekz, int napr)
    {
        if (const auto* z = table_.find(sekz)) {
            const int32_t v = z->limit[(napr == 1 || napr == 3) ? 1 : 0];
            if (v >= 0) return v;
        }
        const int r = topology_rules::speedLimit(w_, sekz, napr);
        table_ = w_.tracks.entries(w_);
        return r;
    }

    // `Put_Po_Sekz`.
    int stationTrack(int sekz, int what) const
    {
        if (const auto* z = table_.find(sekz); z && z->stationKnown) return what == 1 ? z->station : z->track;
        return Put_Po_Sekz(w_.data, sekz, what);
    }

    // After a call outside the lookup that may show a box (and so let other work change the data).
    void refresh() { table_ = w_.tracks.entries(w_); }

    LineState& state() const { return w_; }

private:
    LineState& w_;
    TrackTable::Entries table_;
};

// A section at least this long (dm) ends at a signal; the trains' look-ahead passes shorter ones whole.
constexpr int kLongSectionDm = 10000;

// `Sled_Sekz`: the next section from `sekz` in direction `napr`, 0 when none. Section 0 and a number
// without a topology record answer 0. A switch group whose track has no section at its station shows
// "Неверное положение группы стрелкок №" + the group (caption "Программная ошибка!") and answers 0.
inline uint16_t Sled_Sekz(LineState& w, int sekz, int napr) { return TrackLookup(w).next(sekz, napr); }

// `Dlina_Sekz`: the length in decimetres (the switch's branch when it lies reversed); 0 for section 0.
// A branch length without a switch, or a length of 0, is reported ("В data.dat у секции ...") and
// gives 0. A section without a topology record is a DataError.
inline int Dlina_Sekz(LineState& w, int sekz) { return TrackLookup(w).length(sekz); }

// `Lamp_Svetofor`: the signal lamp at the section's end, direction 1 w8, any other w9; 0 = no signal.
inline int Lamp_Svetofor(const LineState& w, int sekz, int napr)
{
    if (const auto* z = w.tracks.section(w, sekz)) return z->signal[napr == 1 ? 1 : 0];
    return topology_rules::signalLamp(w, sekz, napr);
}

// `Svetofor_Otkrit`: the signal at the end of the section is open for a train leaving it in `napr`.
bool Svetofor_Otkrit(LineState& w, int sekz, int napr);
// The same within a run of look-ups.
bool Svetofor_Otkrit(TrackLookup& t, int sekz, int napr);

// `Ogr_Skor`: the speed limit over the section in decimetres per second.
inline int Ogr_Skor(LineState& w, int sekz, int napr) { return TrackLookup(w).speedLimit(sekz, napr); }

// `Put_Po_Sekz` through the track table.
inline int Put_Po_Sekz(const LineState& w, int sekz, int what)
{
    if (const auto* z = w.tracks.section(w, sekz); z && z->stationKnown) return what == 1 ? z->station : z->track;
    return Put_Po_Sekz(w.data, sekz, what);
}

// The junction rules of the built-in line (line variant 1) decide the next section of `sekz` in
// `napr`, whatever its switch words say: the eight tracks of station 7's second park towards the
// branch throat in direction 0, the throat sections around 310 in direction 1.
bool junctionDecidesNext(const DataFile& d, int sekz, int napr);

}  // namespace vorn
