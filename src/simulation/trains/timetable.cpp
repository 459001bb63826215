/*
 * Answers a stop-time question in two stages: the train's timetable thread is searched for the
 * station, then, for a dwell, the station bases turn the minutes left into a standing time. The
 * scheduled time and the minutes to departure come straight from the thread. A freight train
 * without an entry falls through to the dwell rules whatever mode was asked, while a passenger
 * train without one gets 0.
 */
#include "simulation/trains/timetable.h"

#include "line_model/data_blocks.h"
#include "simulation/trains/arith.h"
#include "simulation/trains/model_access.h"

namespace vorn {
namespace {

using trains::R;

struct Triple {
    bool found = false;
    int arrival = 0;  // arrival HHMM, 0 = no stop
    int departure = 0;  // departure HHMM
};

// The station's triple in the thread that serves the number; walks stay inside their block.
Triple findTriple(const World& w, int kind, int nom, int stanz)
{
    Triple t;
    if (nom == 0) return t;
    const bool odd = (nom % 2) != 0;
    const Block b = kind == 1 ? (odd ? Block::Graf_Gruz_N : Block::Graf_Gruz_Ch)
                              : (odd ? Block::Graf_Pass_N : Block::Graf_Pass_Ch);
    const DataFile& d = w.data;
    for (const ThreadRecord& th : timetableThreads(d, b)) {
        bool serves = false;
        for (uint32_t k = 0; k < 4; ++k)
            if (d.at(th.pos + k) == nom) serves = true;
        if (!serves) continue;
        for (uint32_t i = 0; i < th.tripleCount; ++i) {
            const uint32_t q = th.firstTriple + 3 * i;
            if (d.at(q) == stanz) {
                t.found = true;
                t.arrival = d.at(q + 1);
                t.departure = d.at(q + 2);
                return t;
            }
        }
        return t;  // the first thread with the number is the train's thread
    }
    return t;
}

int dwellRules(World& w, int stanz, int kind, int nom, int n, const TRec_Poezd* train)
{
    const int passengerDwell = query::passengerDwell(w, stanz);
    const int freightDwell = query::freightDwell(w, stanz);
    switch (kind) {
    case 1: {
        if (freightDwell == 0) return 0;
        // Needed only to tell origin and destination; with no such train both become 0 and the
        // intermediate dwell applies.
        if (train == nullptr) train = query::trainByNumber(w, nom);
        const int form = train ? train->stanz_form : 0;
        const int nazn = train ? train->stanz_nazn : 0;
        if (stanz == form) return static_cast<int>(120 + R(60));
        const int d = static_cast<int>(freightDwell + R(21));
        if (stanz == nazn) return static_cast<int>(d + R(150));
        // A nearer departure shortens the stop, but not below about 70: with d = 120, 90 minutes
        // left gives 90, while 40 left gives about 70.
        if (n > 0 && n < d) return n < 70 ? std::max<int>(n, static_cast<int>(70 + R(6))) : n;
        return d;
    }
    case 2:
        if (passengerDwell == 0) return n < 1 ? (nom > 900 ? 1 : 0) : n;
        // With a base of 6, 9 minutes left gives 9, while 4 left, or a late train, starts from the
        // base.
        return passengerDwell > n ? static_cast<int>(passengerDwell + R(divRoundHalfEven(passengerDwell, 3))) : n;
    case 4: return freightDwell > 0 ? static_cast<int>(5 + R(6)) : 0;
    default: return 0;
    }
}

}  // namespace

int Vrem_Stoyanki(World& w, int stanz, int kind, int nom, int mode, const TRec_Poezd* train)
{
    int n = 0;
    if (kind == 1 || kind == 2) {
        const Triple t = findTriple(w, kind, nom, stanz);
        if (t.found) {
            if (mode == 1) return minutesOfHhmm(t.arrival != 0 ? t.arrival : t.departure);
            if (mode == 0 && t.arrival == 0) return 0;
            n = minutesOfHhmm(t.departure) - query::minuteOfDay(w);
            // Brings the difference across midnight into -1260..180: at 23:50 a 00:10 departure
            // gives 10 - 1430 = -1420, then 20; at 00:10 a 23:50 one gives 1420, then -20, already
            // gone.
            if (n > 180) n -= 1440;
            if (n < -1260) n += 1440;
            if (mode == 2) return n > 0 ? n : 0;
            if (mode != 0) return 0;
        } else if (kind == 2) {
            return 0;
        }
    }
    return dwellRules(w, stanz, kind, nom, n, train);
}

}  // namespace vorn
