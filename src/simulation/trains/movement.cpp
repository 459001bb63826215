#include "simulation/trains/movement.h"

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
bool drugoyZanimaet(const World& w, const TRec_Poezd& self, int s)
{
    const TPoezd& sp = w.model.Poezd;
    for (int i = 0; i < sp.Count(); ++i) {
        const TRec_Poezd& q = sp.GetItem(i);
        if (&q != &self && (q.sekz_gol == s || q.sekz_hv == s)) return true;
    }
    return false;
}

void doklad(World& w, TRec_Poezd& p, int vid)
{
    p.dokl_taimer = static_cast<uint8_t>(R(55) + 5);
    p.dokl_min = static_cast<uint8_t>(w.clock.Vrem_Min);
    p.dokl_vid = static_cast<uint8_t>(vid);
}

int kodZanyatiya(const TRec_Poezd& p) { return p.vid_dvij == 3 ? 3 : p.napr == 0 ? 2 : 1; }

// The first plan record formed at the turnover of train `nom`; 0 when there is none.
uint32_t zapisOborota(const World& w, int nom)
{
    for (uint32_t pos : planFormRecords(w.data))
        if (w.data.at(pos + 3) == nom) return pos;
    return 0;
}

// The passenger turnover at the destination: the plan's train formed from this one. False when the train turned over in this
// second, so that its standing time is not raised.
bool oborot(World& w, TRec_Poezd& p, int stanz)
{
    const uint32_t z = zapisOborota(w, p.nom);
    if (z == 0) return true;
    const DataFile& d = w.data;
    const int S = Vrem_Stoyanki(w, stanz, 2, p.nom, 1, &p);
    int T = minutyHHMM(d.at(z)) - S;
    if (T < 0) T += 1440;
    int N = ma::seychasMin(w) - S;
    if (N < -180) N += 1440;
    if (N > 1260) N -= 1440;
    const int dd = T - N;
    if (dd > 1080) return true;
    if (dd < 30) {
        Smena_Napr_Poezd(w, p);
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
bool kilometrazh(World& w, const TRec_Poezd& p, int stanz, int put)
{
    struct Proverka {
        bool deystvuet;
        int64_t ozhidaem;
        const char* tekst;
    };
    const int64_t rg = p.rasst_gol;
    const Proverka pr[] = {
        {stanz == 12 && p.napr == 1, 6977800 + rg, "Несоответствие километража на ст. Сургут\n\rпоезд №"},
        {stanz == 1 && put < 100 && p.napr == 0, 9141000 - rg,
         "Несоответствие километража на ст. Нижневартовск-I\n\rпоезд №"},
        {p.sekz_gol == 325 && p.napr == 0, 7823000 - rg,
         "Несоответствие километража на подходе к р-зд. Ингуягун\n\rпоезд №"},
    };
    for (const Proverka& k : pr) {
        if (!k.deystvuet || p.koord == k.ozhidaem) continue;
        Soobsh_Poezda(w, k.tekst + std::to_string(p.nom) + ", разница " + std::to_string(p.koord - k.ozhidaem) + " дм");
        return false;
    }
    return true;
}

}  // namespace

bool Sekz_Vyhoda(int napr, int s)
{
    return napr == 0 ? (s == 322 || s == 19 || s == 15) : (s == 313 || s == 314);
}

void Dvij_Poezd(World& w)
{
    const Clock& c = w.clock;
    TrainSide& ts = w.trains;
    ts.dvijPrervano = false;
    if (c.Vrem_Des == 0) {
        if (c.Vrem_Chas == 0 && c.Vrem_Min == 0 && c.Vrem_Sek == 0) w.port().midnight();
        if (c.Vrem_Chas == 3 && c.Vrem_Min == 0 && c.Vrem_Sek == 0) w.port().threeOClock();
        ++ts.X_Graf_Skor;
    }
    w.port().Sdvig_Graf_Skor();

    TPoezd& sp = w.model.Poezd;
    int band = 0;
    for (int i = 0; i < sp.Count();) {
        TRec_Poezd& p = sp.GetItem(i);
        if (p.vid_dvij == 0 || p.vid_dvij > 4) {
            ++i;
            continue;
        }
        if (c.Vrem_Des == 0) p.faza = static_cast<uint8_t>(std::clamp<int64_t>(p.faza + R(7) - 3, 0, 9));
        if (p.faza == c.Vrem_Des) {
            ShagIshod r = ShagIshod::Stop;
            // A bad number of the data met in the step: the train is left as it was, the error shown
            // once, and the trains stop for this step.
            guardStep(w, [&] { r = Shag_Poezda(w, i, band); });
            if (r == ShagIshod::Stop) {
                ts.dvijPrervano = true;
                return;
            }
            if (r == ShagIshod::Ushel) continue;
            // A box inside the step may have let other steps change the list: then this pass ends.
            if (i >= sp.Count() || &sp.GetItem(i) != &p) return;
        }
        w.port().speedBandColours(p, band);
        if (c.Vrem_Des == 0) w.port().speedBandStatus(p, band);
        ++band;
        ++i;
    }
}

ShagIshod Shag_Poezda(World& w, int i, int band)
{
    TPoezd& sp = w.model.Poezd;
    TRec_Poezd& p = sp.GetItem(i);
    const int kolSekz = ma::kolSekz(w);
    int stanz = ma::putPoSekz(w, p.sekz_gol, 1);
    int put = ma::putPoSekz(w, p.sekz_gol, 0);

    // 2. Leaving the line.
    if (Sekz_Vyhoda(p.napr, p.sekz_hv) && p.rasst_gol < 5000) {
        const int nom = p.nom;
        ma::ustanSekz(w, p.sekz_gol, 0);
        w.port().removeSpeedBand(band);
        sp.remove(i);
        Oborot_Pass(w, nom);
        return ShagIshod::Ushel;
    }

    // Items 3 to 7 work on a copy of the record and note the sections to occupy and to free; the
    // record and the sections are written together, before any message and at the end, so that a data
    // error met on the way leaves the train and the line as they were.
    TRec_Poezd n = p;
    std::vector<std::pair<int, int>> marks;  // section, code of Ustan_Sekz, in order
    const auto commit = [&] {
        p = n;
        for (const auto& [s, kod] : marks) ma::ustanSekz(w, s, kod);
        marks.clear();
    };

    if (n.skorost > 0) {
        // 3. Moving.
        if (stanz > 0 && n.stoyanka > 0 && ma::stanz(w, stanz).razr_lamp && stanz != n.stanz_nazn &&
            !(ma::vstroennaya(w) && stanz == 12 && n.napr == 1))
            doklad(w, n, 1);
        n.stoyanka = 0;
        const int64_t v = n.skorost;

        // The head passes as many sections as the distance needs, occupying each.
        int64_t d = int64_t(n.rasst_gol) - v;
        bool voshla = false;
        for (int k = 0; d < 0; ++k) {
            const int next = k < kolSekz ? ma::sled(w, n.sekz_gol, n.napr) : 0;
            if (next == 0) {
                if (voshla) n.rasst_gol = 0;
                commit();
                Soobsh_Poezda(w, "Выезд за пределы тупика поездом №" + std::to_string(p.nom));
                return ShagIshod::Stop;
            }
            d += ma::dlina(w, next);
            n.sekz_gol = static_cast<uint16_t>(next);
            voshla = true;
            marks.emplace_back(next, kodZanyatiya(n));
            Vich_Do_Ost(w, n);
            stanz = ma::putPoSekz(w, next, 1);
            put = ma::putPoSekz(w, next, 0);
        }
        n.rasst_gol = saturate16(d);

        // The tail frees the sections it leaves, unless another train still stands on them.
        d = int64_t(n.rasst_hv) - v;
        for (int k = 0; d < 0; ++k) {
            if (n.sekz_hv != n.sekz_gol && !drugoyZanimaet(w, p, n.sekz_hv)) marks.emplace_back(n.sekz_hv, 0);
            const int next = k < kolSekz ? ma::sled(w, n.sekz_hv, n.napr) : 0;
            if (next == 0) {
                n.rasst_hv = 0;
                commit();
                Oshibka_Sled_Sekz(w, p);
                return ShagIshod::Stop;
            }
            n.sekz_hv = static_cast<uint16_t>(next);
            d += ma::dlina(w, next);
        }
        n.rasst_hv = saturate16(d);

        n.do_ost = static_cast<uint16_t>(std::max<int64_t>(0, int64_t(n.do_ost) - v));
        n.koord = static_cast<int32_t>(n.napr == 0 ? n.koord + v : n.koord - v);
    } else {
        // 4. Standing.
        if (n.stoyanka == 0) {
            n.zaderjka = static_cast<uint8_t>(R(21) + 10);
            if (stanz > 0) {
                if (stanz != n.stanz_form && ma::stanz(w, stanz).razr_lamp) doklad(w, n, 0);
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
        bool podnyat = true;
        if (n.vid_dvij == 2 && stanz > 0 && stanz == n.stanz_nazn && int(n.stoyanka) > int(n.tr_st) - 300)
            podnyat = oborot(w, n, stanz);
        if (podnyat && n.stoyanka < 0xFFFF) ++n.stoyanka;
    }

    // 5. The look-ahead.
    const int signal = Vich_Signal(w, n, n.sekz_gol);

    // 6. The length check.
    if (n.sekz_gol == n.sekz_hv && int(n.rasst_hv) - int(n.rasst_gol) != int(n.dlina_sost)) {
        commit();
        Soobsh_Poezda(w, "Неверная длина поезда №" + std::to_string(p.nom));
        return ShagIshod::Stop;
    }

    // 7. The control law.
    const ZakonRezultat z = Zakon_Upravleniya(w, n, signal);
    if (z.oshibka) {
        commit();
        return ShagIshod::Stop;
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
        Soobsh_Poezda(w, "Превышение скорости больше чем на 5 км/ч. (поезд №" + std::to_string(p.nom) + ")");

    // 11. The kilometre checks of the built-in line.
    if (ma::vstroennaya(w) && p.sekz_gol == p.sekz_hv && p.rasst_gol < 1000 && !kilometrazh(w, p, stanz, put))
        return ShagIshod::Stop;

    // 12. Minutes on the line.
    if (w.clock.Vrem_Sek == 0 && p.min_na_linii < 255) ++p.min_na_linii;

    // 13. The executed-movement graph.
    w.port().Ris_Nit_GID(p, put, stanz, signal);
    return ShagIshod::Dalshe;
}

void Smena_Napr_Poezd(World& w, TRec_Poezd& p)
{
    // The new record and the sections to toggle are found first; a data error on the way changes
    // nothing.
    TRec_Poezd n = p;
    const int gol = p.sekz_gol, hv = p.sekz_hv;
    const int64_t rg = p.rasst_gol, rh = p.rasst_hv;
    n.napr = p.napr == 0 ? 1 : 0;
    n.rasst_gol = saturate16(ma::dlina(w, hv) - rh);
    n.rasst_hv = saturate16(ma::dlina(w, gol) - rg);
    n.sekz_gol = static_cast<uint16_t>(hv);
    n.sekz_hv = static_cast<uint16_t>(gol);
    n.koord = static_cast<int32_t>(n.napr == 0 ? int64_t(p.koord) + p.dlina_sost : int64_t(p.koord) - p.dlina_sost);

    // From the new head back to the new tail, the tail included.
    std::vector<TRec_Sekzii*> walk;
    bool lost = false;
    int s = n.sekz_gol;
    for (int shag = 0;; ++shag) {
        walk.push_back(&ma::sekz(w, s));
        if (s == n.sekz_hv) break;
        s = shag < 10 ? ma::sled(w, s, 1 - n.napr) : 0;
        if (s == 0) {
            lost = true;
            break;
        }
    }
    p = n;
    for (TRec_Sekzii* r : walk) r->napr = r->napr ? 0 : 1;
    if (lost) Oshibka_Sled_Sekz(w, p);
}

void Vich_Do_Ost(World& w, TRec_Poezd& p)
{
    if (p.vid_dvij != 2) return;
    const int n = ma::nSt(w);
    for (int st = 1; st <= n; ++st) {
        const TRec_Stanzii& r = ma::stanz(w, st);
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
    if (ma::vstroennaya(w) && p.napr == 0 && stanz == 7 && p.stanz_nazn > 12) return 255;
    if (stanz == 1 && p.napr == 0) return 255;
    if (stanz == ma::nSt(w) && p.napr == 1) return 255;
    return p.napr == 0 ? stanz - 1 : stanz + 1;
}

}  // namespace vorn
