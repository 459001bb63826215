#include "simulation/trains/movement.h"

#include "line_model/builtin_line.h"
#include "line_model/data_blocks.h"
#include "platform/message_box.h"
#include "simulation/step_guard.h"
#include "simulation/step_routines.h"
#include "simulation/trains/arith.h"
#include "simulation/trains/braking.h"
#include "simulation/trains/control_law.h"
#include "simulation/trains/model_access.h"
#include "simulation/trains/timetable.h"
#include "simulation/trains/train_record.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using trains::R;

// Whether another record of the list has section s under its head or its tail.
bool otherOccupies(const World& w, const TRec_Poezd& self, int s)
{
    const TPoezd& sp = w.model.Poezd;
    for (int i = 0; i < sp.Count(); ++i) {
        const TRec_Poezd& q = sp.GetItem(i);
        if (&q != &self && (q.sekz_gol == s || q.sekz_hv == s)) return true;
    }
    return false;
}

void scheduleReport(World& w, TRec_Poezd& p, int vid)
{
    p.dokl_taimer = static_cast<uint8_t>(R(55) + 5);
    p.dokl_min = static_cast<uint8_t>(w.clock.Vrem_Min);
    p.dokl_vid = static_cast<uint8_t>(vid);
}

int occupancyCode(const TRec_Poezd& p) { return p.vid_dvij == 3 ? 3 : p.napr == 0 ? 2 : 1; }

// The first plan record formed at the turnover of train `nom`; 0 when there is none.
uint32_t turnoverRecord(const World& w, int nom)
{
    for (uint32_t pos : planFormRecords(w.data))
        if (w.data.at(pos + 3) == nom) return pos;
    return 0;
}

// A reversal found without writing anything: the reversed record, the sections whose direction flag
// it toggles (from the new head back to the new tail, the tail included), and whether that walk found
// no next section or needed more than ten steps.
struct Reversal {
    TRec_Poezd train;
    std::vector<int> sections;
    bool lost = false;
};

Reversal reversal(World& w, const TRec_Poezd& p)
{
    Reversal r{p, {}, false};
    TRec_Poezd& n = r.train;
    const int head = p.sekz_gol, tail = p.sekz_hv;
    const int64_t rg = p.rasst_gol, rh = p.rasst_hv;
    n.napr = p.napr == 0 ? 1 : 0;
    n.rasst_gol = saturate16(query::length(w, tail) - rh);
    n.rasst_hv = saturate16(query::length(w, head) - rg);
    n.sekz_gol = static_cast<uint16_t>(tail);
    n.sekz_hv = static_cast<uint16_t>(head);
    n.koord = static_cast<int32_t>(n.napr == 0 ? int64_t(p.koord) + p.dlina_sost : int64_t(p.koord) - p.dlina_sost);
    int s = n.sekz_gol;
    for (int step = 0;; ++step) {
        query::section(w, s);  // a section outside the list is a data error here, before anything is written
        r.sections.push_back(s);
        if (s == n.sekz_hv) break;
        s = step < 10 ? query::next(w, s, 1 - n.napr) : 0;
        if (s == 0) {
            r.lost = true;
            break;
        }
    }
    return r;
}

void toggleDirections(World& w, const std::vector<int>& sections)
{
    for (int s : sections) {
        TRec_Sekzii& r = query::section(w, s);
        r.napr = r.napr ? 0 : 1;
    }
}

// The passenger turnover at the destination: the plan's train formed from this one. False when the train turned over in this
// second, so that its standing time is not raised. The reversal's direction flags are handed back in
// `flips` for the step to write with its other section writes; `lost` tells that its walk failed.
bool passengerTurnover(World& w, TRec_Poezd& p, int stanz, std::vector<int>& flips, bool& lost)
{
    const uint32_t z = turnoverRecord(w, p.nom);
    if (z == 0) return true;
    const DataFile& d = w.data;
    const int S = Vrem_Stoyanki(w, stanz, 2, p.nom, 1, &p);
    int T = minutesOfHhmm(d.at(z)) - S;
    if (T < 0) T += 1440;
    int N = query::minuteOfDay(w) - S;
    if (N < -180) N += 1440;
    if (N > 1260) N -= 1440;
    const int dd = T - N;
    if (dd > 1080) return true;
    if (dd < 30) {
        Reversal r = reversal(w, p);
        p = r.train;
        flips = std::move(r.sections);
        lost = r.lost;
        p.nom = d.at(z + 1);
        p.stanz_form = static_cast<uint8_t>(d.at(z + 4) & 0xFF);
        p.stanz_nazn = static_cast<uint8_t>(d.at(z + 5) & 0xFF);
        p.stoyanka = 0;
        p.tr_st = 0;
        p.gid_schet = 240;
        return false;
    }
    p.tr_st = saturate16(60 * int64_t(dd - 20) + p.stoyanka);
    return true;
}

// The kilometre checks of the built-in line; false after a mismatch's message.
bool kilometreChecks(World& w, const TRec_Poezd& p, int stanz, int put)
{
    struct KilometreCheck {
        bool applies;
        int64_t expected;
        const char* text;
    };
    const int64_t rg = p.rasst_gol;
    const KilometreCheck pr[] = {
        {stanz == builtin::kSurgut && p.napr == 1, 6977800 + rg, "Несоответствие километража на ст. Сургут\n\rпоезд №"},
        {stanz == builtin::kNizhnevartovsk && put < 100 && p.napr == 0, 9141000 - rg,
         "Несоответствие километража на ст. Нижневартовск-I\n\rпоезд №"},
        {p.sekz_gol == builtin::kLoopThroat[2] && p.napr == 0, 7823000 - rg,
         "Несоответствие километража на подходе к р-зд. Ингуягун\n\rпоезд №"},
    };
    for (const KilometreCheck& k : pr) {
        if (!k.applies || p.koord == k.expected) continue;
        trainMessage(w, k.text + std::to_string(p.nom) + ", разница " + std::to_string(p.koord - k.expected) + " дм");
        return false;
    }
    return true;
}

// The position of the first train from `i` on that moves (kinds 1 to 4), the list's count when none.
// Most of the list waits in the approach queues, so this skip is the walk's own loop.
int nextMoving(const TPoezd& sp, int i)
{
    const int n = sp.Count();
    while (i < n && uint8_t(sp.GetItem(i).vid_dvij - 1) >= 4) ++i;
    return i;
}

}  // namespace

bool isExitSection(int napr, int s)
{
    using namespace builtin;
    return napr == 0 ? (s == kLoopTrack1 || s == kSecondParkStub || s == kFirstParkStub)
                     : (s == kSurgutExit || s == kSurgutExitViaFarThroat);
}

void Dvij_Poezd(World& w)
{
    const Clock& c = w.clock;
    TrainSide& ts = w.trains;
    ts.movementInterrupted = false;
    if (c.Vrem_Des == 0) {
        if (c.Vrem_Chas == 0 && c.Vrem_Min == 0 && c.Vrem_Sek == 0) w.port().midnight();
        if (c.Vrem_Chas == 3 && c.Vrem_Min == 0 && c.Vrem_Sek == 0) w.port().threeOClock();
        ++ts.X_Graf_Skor;
    }
    w.port().Sdvig_Graf_Skor();

    TPoezd& sp = w.model.Poezd;
    int band = 0;
    for (int i = 0;;) {
        i = nextMoving(sp, i);
        if (i >= sp.Count()) break;
        TRec_Poezd& p = sp.GetItem(i);
        if (c.Vrem_Des == 0) p.faza = static_cast<uint8_t>(std::clamp<int64_t>(p.faza + R(7) - 3, 0, 9));
        if (p.faza == c.Vrem_Des) {
            StepOutcome r = StepOutcome::Stop;
            // A bad number of the data met in the step: the train is left as it was, the error shown
            // once, and the trains stop for this step.
            guardStep(w, [&] { r = trainStep(w, i, band); });
            if (r == StepOutcome::Stop) {
                ts.movementInterrupted = true;
                return;
            }
            if (r == StepOutcome::Left) continue;
            // A box inside the step may have let other steps change the list: then this pass ends.
            if (i >= sp.Count() || &sp.GetItem(i) != &p) return;
        }
        w.port().speedBandColours(p, band);
        if (c.Vrem_Des == 0) w.port().speedBandStatus(p, band);
        ++band;
        ++i;
    }
}

StepOutcome trainStep(World& w, int i, int band)
{
    TPoezd& sp = w.model.Poezd;
    TRec_Poezd& p = sp.GetItem(i);
    const int sectionCount = query::sectionCount(w);
    int stanz = query::stationTrack(w, p.sekz_gol, 1);
    int put = query::stationTrack(w, p.sekz_gol, 0);

    // 2. Leaving the line.
    if (isExitSection(p.napr, p.sekz_hv) && p.rasst_gol < 5000) {
        const int nom = p.nom;
        query::setSection(w, p.sekz_gol, 0);
        w.port().removeSpeedBand(band);
        sp.remove(i);
        Oborot_Pass(w, nom);
        return StepOutcome::Left;
    }

    // Items 3 to 7 work on a copy of the record and note the sections to occupy and to free; the
    // record and the sections are written together, before any message and at the end, so that a data
    // error met on the way leaves the train and the line as they were.
    TRec_Poezd n = p;
    std::vector<std::pair<int, int>> marks;  // section, code of Ustan_Sekz, in order
    std::vector<int> flips;                  // sections whose direction flag a reversal toggles
    const auto commit = [&] {
        p = n;
        for (const auto& [s, code] : marks) query::setSection(w, s, code);
        toggleDirections(w, flips);
        marks.clear();
        flips.clear();
    };

    if (n.skorost > 0) {
        // 3. Moving.
        if (stanz > 0 && n.stoyanka > 0 && query::station(w, stanz).razr_lamp && stanz != n.stanz_nazn &&
            !(query::builtInLine(w) && stanz == builtin::kSurgut && n.napr == 1))
            scheduleReport(w, n, 1);
        n.stoyanka = 0;
        const int64_t v = n.skorost;

        // The head passes as many sections as the distance needs, occupying each.
        int64_t d = int64_t(n.rasst_gol) - v;
        bool entered = false;
        for (int k = 0; d < 0; ++k) {
            const int next = k < sectionCount ? query::next(w, n.sekz_gol, n.napr) : 0;
            if (next == 0) {
                if (entered) n.rasst_gol = 0;
                commit();
                trainMessage(w, "Выезд за пределы тупика поездом №" + std::to_string(p.nom));
                return StepOutcome::Stop;
            }
            d += query::length(w, next);
            n.sekz_gol = static_cast<uint16_t>(next);
            entered = true;
            marks.emplace_back(next, occupancyCode(n));
            Vich_Do_Ost(w, n);
            stanz = query::stationTrack(w, next, 1);
            put = query::stationTrack(w, next, 0);
        }
        n.rasst_gol = saturate16(d);

        // The tail frees the sections it leaves, unless another train still stands on them.
        d = int64_t(n.rasst_hv) - v;
        for (int k = 0; d < 0; ++k) {
            if (n.sekz_hv != n.sekz_gol && !otherOccupies(w, p, n.sekz_hv)) marks.emplace_back(n.sekz_hv, 0);
            const int next = k < sectionCount ? query::next(w, n.sekz_hv, n.napr) : 0;
            if (next == 0) {
                n.rasst_hv = 0;
                commit();
                reportNextSectionError(w, p);
                return StepOutcome::Stop;
            }
            n.sekz_hv = static_cast<uint16_t>(next);
            d += query::length(w, next);
        }
        n.rasst_hv = saturate16(d);

        n.do_ost = static_cast<uint16_t>(std::max<int64_t>(0, int64_t(n.do_ost) - v));
        n.koord = static_cast<int32_t>(n.napr == 0 ? n.koord + v : n.koord - v);
    } else {
        // 4. Standing.
        if (n.stoyanka == 0) {
            n.zaderjka = static_cast<uint8_t>(R(21) + 10);
            if (stanz > 0) {
                if (stanz != n.stanz_form && query::station(w, stanz).razr_lamp) scheduleReport(w, n, 0);
                n.do_ost = 0;
                if (n.stanz_perenos == stanz) {
                    n.stanz_perenos = 0;
                    n.tr_st = saturate16(60 * int64_t(Vrem_Stoyanki(w, stanz, n.vid_dvij, n.nom, 2, &n)));
                } else {
                    n.tr_st = saturate16(60 * int64_t(Vrem_Stoyanki(w, stanz, n.vid_dvij, n.nom, 0, &n)));
                }
                if (n.vid_dvij == 2 && stanz == n.stanz_nazn) n.tr_st = static_cast<uint16_t>(R(300) + 1200);
            }
        }
        bool raiseStanding = true;
        bool lost = false;
        if (n.vid_dvij == 2 && stanz > 0 && stanz == n.stanz_nazn && int(n.stoyanka) > int(n.tr_st) - 300)
            raiseStanding = passengerTurnover(w, n, stanz, flips, lost);
        if (lost) {
            commit();
            reportNextSectionError(w, p);
            return StepOutcome::Stop;
        }
        if (raiseStanding && n.stoyanka < 0xFFFF) ++n.stoyanka;
    }

    // 5. The look-ahead.
    const int signal = Vich_Signal(w, n, n.sekz_gol);

    // 6. The length check.
    if (n.sekz_gol == n.sekz_hv && int(n.rasst_hv) - int(n.rasst_gol) != int(n.dlina_sost)) {
        commit();
        trainMessage(w, "Неверная длина поезда №" + std::to_string(p.nom));
        return StepOutcome::Stop;
    }

    // 7. The control law.
    const ControlLawResult z = controlLaw(w, n, signal);
    if (z.failed) {
        commit();
        return StepOutcome::Stop;
    }
    const int64_t L = z.L;

    commit();

    // 8. The speed graph.
    w.port().speedBandPoints(p, band, L, signal);

    // 9. The stop-short margin.
    if (p.skorost > 0 && p.usk_sost == 0 && L != p.ogr_posl) {
        const int64_t m = (p.dlina_sost > 9499 && p.skorost < 16.67)
                              ? R(1000 - divRoundHalfEven(p.dlina_sost, 10) - 4) + 2
                              : R(44) + 5;
        p.nedoezd = static_cast<uint8_t>(std::clamp<int64_t>(m, 0, 255));
    }
    p.ogr_posl = static_cast<uint16_t>(std::clamp<int64_t>(L, 0, 0xFFFF));

    // 10. Overspeed.
    if (int64_t(p.skorost) - 14 > L)
        trainMessage(w, "Превышение скорости больше чем на 5 км/ч. (поезд №" + std::to_string(p.nom) + ")");

    // 11. The kilometre checks of the built-in line.
    if (query::builtInLine(w) && p.sekz_gol == p.sekz_hv && p.rasst_gol < 1000 && !kilometreChecks(w, p, stanz, put))
        return StepOutcome::Stop;

    // 12. Minutes on the line.
    if (w.clock.Vrem_Sek == 0 && p.min_na_linii < 255) ++p.min_na_linii;

    // 13. The executed-movement graph.
    w.port().Ris_Nit_GID(p, put, stanz, signal);
    return StepOutcome::Next;
}

void Smena_Napr_Poezd(World& w, TRec_Poezd& p)
{
    // The new record and the sections to toggle are found first; a data error on the way changes
    // nothing.
    const Reversal r = reversal(w, p);
    p = r.train;
    toggleDirections(w, r.sections);
    if (r.lost) reportNextSectionError(w, p);
}

void Vich_Do_Ost(World& w, TRec_Poezd& p)
{
    if (p.vid_dvij != 2) return;
    const int n = query::stationCount(w);
    for (int st = 1; st <= n; ++st) {
        const TRec_Stanzii& r = query::station(w, st);
        const int64_t a = p.napr == 0 ? int64_t(r.ost_lok0) * 10 - p.koord : int64_t(p.koord) - int64_t(r.ost_lok1) * 10;
        if (a <= 0 || a >= 50000) continue;
        if (p.do_ost == 0 && Vrem_Stoyanki(w, st, p.vid_dvij, p.nom, 0, &p) > 0) p.do_ost = static_cast<uint16_t>(a);
        if (p.stanz_perenos != 0 && p.stanz_perenos != st) p.do_ost = 0;
        if (p.stanz_perenos == st) {
            if (Vrem_Stoyanki(w, st, p.vid_dvij, p.nom, 2, &p) != 0) {
                p.do_ost = static_cast<uint16_t>(a);
            } else {
                p.do_ost = 0;
                p.stanz_perenos = 0;
            }
        }
        return;
    }
}

int Vich_Sled_Stanz(const World& w, const TRec_Poezd& p, int stanz)
{
    if (stanz == p.stanz_nazn) return 255;
    if (query::builtInLine(w) && p.napr == 0 && stanz == builtin::kUltYagun && p.stanz_nazn > builtin::kSurgut) return 255;
    if (stanz == 1 && p.napr == 0) return 255;
    if (stanz == query::stationCount(w) && p.napr == 1) return 255;
    return p.napr == 0 ? stanz - 1 : stanz + 1;
}

}  // namespace vorn
