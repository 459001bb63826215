#include "simulation/traffic/approach_queues.h"

#include "line_model/data_blocks.h"
#include "simulation/step_guard.h"
#include "simulation/world.h"
#include "simulation/trains/arith.h"
#include "simulation/trains/formation.h"
#include "simulation/trains/timetable.h"

#include <algorithm>
#include <cmath>

namespace vorn {
namespace {

using trains::R;

constexpr const char* kTooManyTrains =
    "Поезд не поставлен в очередь: в модели уже 255 поездов, больше не сохранить";

bool joined(const TRec_Poezd& p) { return p.min_do_ocheredi == 0; }

// The minutes to the entry of a train seen from behind: a train being placed is at the entry.
int minutesAhead(const TRec_Poezd& p) { return p.min_do_vhoda == kBeingPlaced ? 0 : p.min_do_vhoda; }

// Whether a train of the front part reaches the entry no later than a new one due in `v` minutes.
bool aheadOf(const TRec_Poezd& p, int v)
{
    // Ties favour the train already queued. One that keeps its place counts its delay too: 10
    // minutes plus a delay of 15 gives 25, so a new train due in 20 goes in front of it.
    switch (p.sost_ocheredi) {
    case kQueueMoving:
    case kQueueDelayedMayBeOvertaken: return p.min_do_vhoda <= v;
    case kQueueDelayedKeepsPlace: return int(p.min_do_vhoda) + int(p.opozd_min) <= v;
    case kQueueHeld: return true;
    default: return false;
    }
}

int positionOf(const TOchered_Form& q, const TRec_Poezd* p)
{
    const auto it = std::find(q.items.begin(), q.items.end(), p);
    return it == q.items.end() ? -1 : int(it - q.items.begin());
}

void takeOut(TOchered_Form& q, const TRec_Poezd* p)
{
    const int k = positionOf(q, p);
    if (k >= 0) q.items.erase(q.items.begin() + k);
}

// A delay may start for a train that is still more than the headway away from the entry.
void mayDelay(World& w, const TOchered_Form& q, TRec_Poezd& p)
{
    if (p.min_do_vhoda <= kHeadwayMinutes || p.stanz_form == q.stanz) return;
    const Settings& s = w.settings;
    const bool passenger = p.tip_sost == 2;
    const int perDay = passenger ? s.Sr_Opozd_Pass : s.Sr_Opozd_Gruz;
    // Each waiting train draws once a minute, so the setting acts as an upper average per day for
    // the whole queue: with 4 trains and a setting of 2 the chance is 2 in 5760, over 5760 draws a
    // day.
    if (R(int64_t(Kol_Po_Vidu(q, passenger ? 1 : 0)) * 1440) >= perDay) return;
    const int maxHours = passenger ? s.Max_Opozd_Pass : s.Max_Opozd_Gruz;
    // Lateness already gathered shortens the budget: a limit of 2 hours and a train 30 minutes
    // late leave 90.
    p.opozd_min = static_cast<uint16_t>(std::clamp(Vich_Dlit_Zaderjki(60 * maxHours - Vich_Otkl_Graf(w, p)), 0, 0xFFFE));
    p.sost_ocheredi = R(5) == 0 ? kQueueDelayedKeepsPlace : kQueueDelayedMayBeOvertaken;
}

// The first train of the queue places itself when its minutes have run out and the entry is free.
// Gives the position the visit goes on with.
int stepFirst(World& w, TOchered_Form& q, TRec_Poezd& p)
{
    const bool entryFree = w.model.Sekzii.GetItem(q.sekz_vhoda).sost == 0;
    if (entryFree && p.min_do_vhoda == 0) {
        p.min_do_vhoda = kBeingPlaced;
        FormationOutcome result = FormationOutcome::Refused;
        Formir_Sostav(w, q.stanz, 0, q.napr, 0, 0, 0, 0, 0, &p, &result);
        // Steps run inside a box of the placement may have changed the queue: the train is found by
        // its record, not by its position.
        switch (result) {
        case FormationOutcome::Placed:
            p.min_do_vhoda = 0;
            p.sek_ocheredi = 0;
            p.nom_ocheredi = 0;
            p.poz_ocheredi = 0;
            takeOut(q, &p);
            return 0;
        case FormationOutcome::NoStart: {
            // The station has no start for trains: the train never enters and is dropped.
            takeOut(q, &p);
            const int i = w.model.Poezd.indexOf(&p);
            if (i >= 0) w.model.Poezd.remove(i);
            return 0;
        }
        case FormationOutcome::Held:
            // The destination not chosen: it stays first and tries again in a minute.
            p.min_do_vhoda = 0;
            return positionOf(q, &p) + 1;
        case FormationOutcome::StartOccupied:
            // Held at the entry like a train whose entry section is taken, so that the trains closing
            // up behind it count as a jam; it tries again in a minute.
            p.min_do_vhoda = 0;
            p.sost_ocheredi = kQueueHeld;
            return positionOf(q, &p) + 1;
        default:
            takeOut(q, &p);
            return 0;
        }
    }
    if (!entryFree && p.min_do_vhoda <= kHeadwayMinutes) {
        p.min_do_vhoda = kHeadwayMinutes;
        p.sost_ocheredi = kQueueHeld;
    } else {
        if (p.min_do_vhoda > 0) --p.min_do_vhoda;
        p.sost_ocheredi = kQueueMoving;
    }
    mayDelay(w, q, p);
    return 1;
}

void stepBehind(World& w, TOchered_Form& q, TRec_Poezd& p, const TRec_Poezd& ahead)
{
    const bool aheadPlaced = ahead.min_do_vhoda == kBeingPlaced;
    const bool aheadMayBeOvertaken = ahead.sost_ocheredi == kQueueDelayedMayBeOvertaken;
    // The mark 0xFFFF is no number of minutes, so this case is split off before the subtraction
    // below.
    if (aheadPlaced && p.min_do_vhoda <= kHeadwayMinutes) {
        p.min_do_vhoda = kHeadwayMinutes;
        p.sost_ocheredi = kQueueHeld;
    } else if (!aheadPlaced && !aheadMayBeOvertaken && int(p.min_do_vhoda) - int(ahead.min_do_vhoda) <= kHeadwayMinutes) {
        // The minutes may grow here: with the train ahead at 12, a train at 19 goes back to 20.
        p.min_do_vhoda = static_cast<uint16_t>(ahead.min_do_vhoda + kHeadwayMinutes);
        p.sost_ocheredi = kQueueHeld;
    } else {
        if (p.min_do_vhoda > 0) --p.min_do_vhoda;
        // A held train following at exactly 8 minutes stays held; it moves freely again once the
        // gap is still wider after its own countdown.
        if (!aheadMayBeOvertaken && int(p.min_do_vhoda) - minutesAhead(ahead) > kHeadwayMinutes &&
            p.sost_ocheredi == kQueueHeld)
            p.sost_ocheredi = kQueueMoving;
    }
    mayDelay(w, q, p);
}

}  // namespace

bool Dobav_Poezd(World& w, TOchered_Form& q, int nom, int J, int V, int form, int nazn, int tip, TRec_Poezd* poezd)
{
    if (poezd == nullptr && w.model.Poezd.Count() >= kMaxTrains) {
        reportDataErrorOnce(w, kTooManyTrains);
        return false;
    }
    // Position 0 is closed to newcomers while its train is being placed.
    size_t pos = (q.Count() > 0 && q.items[0]->min_do_vhoda == kBeingPlaced) ? 1 : 0;
    // With J above 0 the joined trains, at 0, are passed as well, so the newcomer lands among
    // those waiting to join. With J at 0 the search ends at the first train that has not joined.
    if (J > 0) {
        while (pos < q.items.size() && q.items[pos]->min_do_ocheredi <= J) ++pos;
    } else {
        while (pos < q.items.size() && joined(*q.items[pos]) && aheadOf(*q.items[pos], V)) ++pos;
    }
    TRec_Poezd* p = poezd;
    if (p == nullptr) {
        const int vid = nom == 0 ? 1 : Vid_Po_Nom(nom);
        p = Formir_Sostav(w, q.stanz, vid, q.napr, tip, form, nazn, nom, 0, nullptr);
        if (p == nullptr) return false;
    }
    q.items.insert(q.items.begin() + static_cast<std::ptrdiff_t>(pos), p);
    p->min_do_ocheredi = static_cast<uint16_t>(std::clamp(J, 0, 0xFFFE));
    // The upper limit leaves room to add the headway without reaching the `kBeingPlaced` mark.
    const int v = std::clamp(V, 0, 0xFFFE - kHeadwayMinutes);
    if (J == 0 && pos > 0) {
        const TRec_Poezd& ahead = *q.items[pos - 1];
        // Behind a train at 20 minutes, a newcomer due in 25 is set to 28 and held. A train that
        // may be overtaken imposes no such gap.
        if (ahead.sost_ocheredi != kQueueDelayedMayBeOvertaken || ahead.min_do_vhoda == kBeingPlaced) {
            const int a = minutesAhead(ahead);
            if (v - a <= kHeadwayMinutes) {
                p->min_do_vhoda = static_cast<uint16_t>(a + kHeadwayMinutes);
                p->sost_ocheredi = kQueueHeld;
                // The random second spreads the trains' visits over the minute.
                p->sek_ocheredi = static_cast<uint8_t>(R(60));
                return true;
            }
        }
    }
    p->min_do_vhoda = static_cast<uint16_t>(v);
    p->sek_ocheredi = static_cast<uint8_t>(R(60));
    return true;
}

void Dvij_Ochered(World& w, int index)
{
    if (w.clock.Vrem_Des != 0) return;
    if (index < 0 || size_t(index) >= w.model.Ocheredi.size()) return;
    TOchered_Form& q = w.model.Ocheredi[size_t(index)];
    const int second = w.clock.Vrem_Sek;
    // The trains whose second this is not are passed over in one tight scan of the queue.
    const auto nextDue = [&q, second](int i) {
        const int n = q.Count();
        while (i < n && q.items[size_t(i)]->sek_ocheredi != second) ++i;
        return i;
    };
    for (int i = nextDue(0); i < q.Count(); i = nextDue(i)) {
        TRec_Poezd& p = q.GetItem(i);
        if (p.min_do_ocheredi > 1) {
            --p.min_do_ocheredi;
            ++i;
            continue;
        }
        if (p.min_do_ocheredi == 1) {
            q.items.erase(q.items.begin() + i);
            Dobav_Poezd(w, q, p.nom, 0, p.min_do_vhoda, p.stanz_form, p.stanz_nazn, p.tip_sost, &p);
            // Put back further on, the train that moved up into this position is visited next.
            if (positionOf(q, &p) <= i) ++i;
            continue;
        }
        if (p.min_do_vhoda == kBeingPlaced) {
            ++i;
            continue;
        }
        if (p.opozd_min > 0) {
            --p.opozd_min;
            if (p.sost_ocheredi == kQueueDelayedMayBeOvertaken) {
                if (p.opozd_min == 0) {
                    p.sost_ocheredi = kQueueMoving;
                } else if (i + 1 < q.Count()) {
                    const TRec_Poezd& next = q.GetItem(i + 1);
                    if (joined(next) && next.min_do_vhoda <= p.min_do_vhoda)
                        std::swap(q.items[size_t(i)], q.items[size_t(i) + 1]);
                }
            } else if (p.sost_ocheredi == kQueueDelayedKeepsPlace && p.opozd_min == 0) {
                p.sost_ocheredi = kQueueMoving;
            }
            ++i;
            continue;
        }
        if (i == 0) {
            i = stepFirst(w, q, p);
        } else {
            stepBehind(w, q, p, q.GetItem(i - 1));
            ++i;
        }
    }
}

void runApproachQueues(World& w)
{
    if (w.clock.Vrem_Des != 0) return;  // the queues step in the first tenth of a second only
    for (size_t k = 0; k < w.model.Ocheredi.size(); ++k) guardStep(w, [&] { Dvij_Ochered(w, int(k)); });
}

int Kol_Po_Vidu(const TOchered_Form& q, int passenger)
{
    return int(std::count_if(q.items.begin(), q.items.end(),
                             [&](const TRec_Poezd* p) { return (p->tip_sost == 2) == (passenger == 1); }));
}

int Kol_V_Zatore(const TOchered_Form& q)
{
    // States 3, 3, 0, 3 give 2: a held train behind a moving one is not part of the jam.
    int n = 0;
    while (n < q.Count() && q.items[size_t(n)]->sost_ocheredi == kQueueHeld) ++n;
    return n;
}

void Pronumerovat(TOchered_Form& q, int index)
{
    for (size_t k = 0; k < q.items.size(); ++k) {
        TRec_Poezd& p = *q.items[k];
        // Skipped records still use up a position, so the stored numbers can have gaps but keep
        // the order.
        if (p.vid_dvij != 0) continue;
        p.nom_ocheredi = static_cast<uint8_t>(index);
        p.poz_ocheredi = static_cast<uint8_t>(k);
    }
}

int Vich_Otkl_Graf(World& w, const TRec_Poezd& p)
{
    for (uint32_t pos : planFormRecords(w.data)) {
        if (w.data.at(pos + 1) != p.nom) continue;
        // Plan time less expected entry: a plan of 10:00, at 9:50 with 25 minutes to go, gives
        // -15, returned as 15 late.
        int d = minutesOfHhmm(w.data.at(pos)) - (w.clock.Vrem_Chas * 60 + w.clock.Vrem_Min + minutesAhead(p));
        // Brings differences across midnight into -1260..180, up to 3 hours early or 21 late: a
        // plan of 23:50 against an entry at 0:10 gives 1420, then -20.
        if (d > 180) d -= 1440;
        if (d < -1260) d += 1440;
        // Turns the sign and rounds to the nearest multiple of 5: -13 becomes 15.
        return int(-5 * divRoundHalfEven(d, 5));
    }
    return 1;
}

int Vich_Dlit_Zaderjki(int budget)
{
    // A train already later than the limit still gets a short fixed delay.
    if (budget < 0) return 10;
    // Squaring an even draw favours short delays: a budget of 100 draws 0 to 9, giving 10 to 92
    // minutes.
    const int64_t a = R(roundHalfEven(std::sqrt(double(budget))));
    return int(a * a + R(2) + 10);
}

}  // namespace vorn
