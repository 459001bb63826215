#include "simulation/trains/formation.h"

#include "line_model/data_blocks.h"
#include "line_model/free_track.h"
#include "platform/message_box.h"
#include "simulation/messages.h"
#include "simulation/trains/arith.h"
#include "simulation/trains/braking.h"
#include "simulation/trains/model_access.h"
#include "simulation/trains/train_record.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

using trains::R;

constexpr const char* kZanyatPodhod = "Формирование невозможно, т.к. занят подход";
constexpr int kBranchHaul = 12;  // the haul of the branch from Ульт-Ягун to the loop at station 13

void otkaz(const std::string& text) { platform::showErrorBox(text, "Ошибка!"); }

// The first train of queue q and its minutes to the entry, when the queue holds one.
const TRec_Poezd* pervyyVOcheredi(World& w, size_t q)
{
    if (q >= w.model.Ocheredi.size()) throw DataError(blockFormatMessage(Block::Podhod_Form), "Ошибка!");
    const TOchered_Form& o = w.model.Ocheredi[q];
    return o.Count() > 0 ? &o.GetItem(0) : nullptr;
}

// The queue check of a mode-1 formation: a train due within ten minutes refuses it.
bool ocherediMeshaet(World& w, size_t q, const char* tail)
{
    const TRec_Poezd* p = pervyyVOcheredi(w, q);
    if (p == nullptr || p->min_do_vhoda >= 11) return false;
    otkaz(std::string("Формирование невозможно, т.к. через ") + std::to_string(p->min_do_vhoda) + tail +
          std::to_string(p->nom));
    return true;
}

bool zanyata(World& w, int s) { return ma::sost(w, s) != 0; }

// The consist of a new train: length in dm, weight in 100 t; a passenger train's type becomes 2.
void sostav(int vid, int& tip, int64_t& dlina, int64_t& ves)
{
    dlina = 0;
    ves = 0;
    switch (vid) {
    case 1: {
        const int64_t W = 56 + R(16);
        dlina = 140 * W;
        switch (tip) {
        case 1: ves = 15 + R(11); break;
        case 4: ves = divRoundHalfEven((79 + R(6)) * W, 100); break;
        case 5: ves = divRoundHalfEven((56 + R(6)) * W, 100); break;
        case 6: ves = divRoundHalfEven((57 + R(6)) * W, 100); break;
        case 7: ves = divRoundHalfEven(24 * W, 100); break;
        case 8: ves = divRoundHalfEven(21 * W, 100); break;
        case 9: ves = divRoundHalfEven(22 * W, 100); break;
        default: ves = 30 + R(34); break;
        }
        break;
    }
    case 2: {
        int64_t C = std::max(tip, 0);
        if (C > 10) C += R(5) - 2;
        dlina = 250 * C + 180;
        ves = divRoundHalfEven(50 * C + 140, 100);
        tip = 2;
        break;
    }
    case 4: dlina = 340; break;
    default: break;
    }
}

// Where a train starts on the built-in line.
struct Start {
    int sekz = 0;
    int64_t koord = 0;
    int skorKmh = 0;
    int put = 0;  // the track of station 13 named in its announcement
};

// The free receiving track of a formation; the interactive light locomotive at station 1 tries the
// second park first while section 15 is free.
int vyborPuti(World& w, int stanz, int vid, bool interakt)
{
    if (interakt && vid == 4 && stanz == 1) {
        int put = 0;
        if (!zanyata(w, 15)) put = Vibor_Put(w, 1, 4, 2);
        if (put == 0) put = Vibor_Put(w, 1, 4, 1);
        return put;
    }
    return Vibor_Put(w, stanz, vid, 0);
}

// The built-in line's start of a formed train: its head section, coordinate and speed, and for an
// interactive formation (`interakt`) the checks of the free track, the approach and the queues first.
// False when refused (its box shown).
bool startVstroen(World& w, int stanz, int vid, int form, int64_t O, bool interakt, Start& st)
{
    st = Start{};
    const int put = vyborPuti(w, stanz, vid, interakt);
    if (interakt && stanz < 13 && put == 0) {
        otkaz("Формирование невозможно, т.к. на станции\n\rнет свободного пути для данного типа ПС");
        return false;
    }
    if (stanz == 12) {
        if (interakt) {
            if (zanyata(w, 311) || zanyata(w, 312)) {
                otkaz(kZanyatPodhod);
                return false;
            }
            if (ocherediMeshaet(w, 3, " мин. ожидается поезд №")) return false;
        }
        const int64_t k = 6988000 - O - ma::dlina(w, 303) - ma::dlina(w, 310);
        if (form == 12) {
            st.sekz = 311;
            st.koord = k;
        } else {
            st.sekz = 312;
            st.koord = k - ma::dlina(w, 311);
            st.skorKmh = zanyata(w, 311) ? 0 : 55;
        }
    } else if (stanz == 1) {
        const bool vtoroyPark = put > 100 || (put == 0 && (vid == 2 || vid == 4));
        if (interakt) {
            if (ocherediMeshaet(w, vtoroyPark ? 0 : 1, " мин. будет выставлен поезд №")) return false;
            if ((put > 100 && zanyata(w, 19)) || (put >= 1 && put <= 100 && zanyata(w, 15))) {
                otkaz(kZanyatPodhod);
                return false;
            }
        }
        st.koord = 9131000 + ma::dlina(w, 1) + O + ma::dlina(w, 16);
        if (vtoroyPark) {
            st.koord += ma::dlina(w, 11) + ma::dlina(w, 14);
            st.sekz = 19;
        } else {
            st.sekz = 15;
        }
    } else if (stanz == 13) {
        const TRec_Zadan_DSP& g = w.model.Zadan_DSP.GetItem(2);
        // Lamp 464 shows only the branch's block section next to Ульт-Ягун (350); a train further along
        // the branch towards the loop is seen by the branch's direction and occupancy, so that no train
        // is sent out of track 1 onto the single track against it.
        const bool trainTowardsLoop =
            w.model.Pereg.GetItem(kBranchHaul).napr == 0 && !Pereg_Svoboden(w, kBranchHaul, 0);
        const bool vtoroyPut = w.model.Lamp.GetItem(464).sost == 1 || ma::sost(w, 350) == 2 || trainTowardsLoop ||
                               zanyata(w, 322) || zanyata(w, 323) || zanyata(w, 324) || zanyata(w, 325) ||
                               (g.put != 0 && g.napr_poezd == 0);
        if (vtoroyPut) {
            if (interakt && zanyata(w, 321)) {
                otkaz("Невозможно сформировать состав, т.к.\n\r2-й путь по Ингуягуну занят");
                return false;
            }
            st.put = 2;
            st.sekz = 321;
        } else {
            st.put = 1;
            st.sekz = 322;
            st.skorKmh = 65;
        }
        st.koord = O + 7825300;
    }
    return true;
}

void obyavit(World& w, const TRec_Poezd& p, int stanz, const Start& st)
{
    if (!ma::vstroennaya(w)) return;
    const std::string nom = std::to_string(p.nom);
    if (stanz == 12 && p.skorost == 0 && p.sekz_gol == 312) Soobshenie(w, nom + "-й у входного по Сургуту", 12, 0, 1);
    if (stanz != 13) return;
    const std::string na = "На " + std::to_string(st.put) + "-м пути по Ингуягуну ";
    switch (p.vid_dvij) {
    case 1:
        Soobshenie(w,
                   na + "грузовой состав №" + nom + "\r\rДлина " + std::to_string(divRoundHalfEven(p.dlina_sost, 140)) +
                       " у.в., вес " + std::to_string(100 * int(p.ves)) + " т.",
                   0, 0, 1);
        break;
    case 2: Soobshenie(w, na + "пассажирский поезд №" + nom, 0, 0, 1); break;
    case 4: Soobshenie(w, na + "локомотив резервом №" + nom, 0, 0, 1); break;
    default: break;
    }
    w.port().closeTaskDialog();
}

}  // namespace

int Vid_Po_Nom(int nom)
{
    if (nom < 1000 || (nom >= 6001 && nom <= 7499)) return 2;
    if (nom >= 4001 && nom <= 4999) return 4;
    return 1;
}

int Sravn_Ochered(const TRec_Poezd& a, const TRec_Poezd& b) { return int(a.poz_ocheredi) - int(b.poz_ocheredi); }
int Sravn_Nom(const TRec_Poezd& a, const TRec_Poezd& b) { return int(a.nom) - int(b.nom); }

int Gen_Nom_Poezd(World& w, int vid, int napr)
{
    const int para = (vid == 4 ? 2 : vid == 5 ? 4 : 0) + (napr == 1 ? 1 : 0);
    const BlockView b(w.data, Block::Num_Poezd);
    int64_t low = b.word(2u * para), high = b.word(2u * para + 1);
    const int64_t chet = low & 1;

    std::vector<int> zanyat;
    for (uint32_t pos : planFormRecords(w.data)) zanyat.push_back(w.data.at(pos + 1));
    for (int i = 0; i < w.model.Poezd.Count(); ++i) zanyat.push_back(w.model.Poezd.GetItem(i).nom);
    std::sort(zanyat.begin(), zanyat.end());

    std::vector<int> kand;
    while (low <= 0xFFFF) {
        kand.clear();
        // Every number of the range with the lower bound's parity; an odd span's half is taken down.
        for (int64_t n = low; n <= high && n <= 0xFFFF; n += 2)
            if (n != 0 && !std::binary_search(zanyat.begin(), zanyat.end(), int(n))) kand.push_back(int(n));
        if (!kand.empty()) return kand[static_cast<size_t>(R(static_cast<int64_t>(kand.size())))];
        // The next range beyond the upper bound, keeping the parity.
        low = high + 1 + (((high + 1) & 1) != chet ? 1 : 0);
        high += 10;
    }
    return 0;
}

TRec_Poezd* Formir_Sostav(World& w, int stanz, int vid, int napr, int tip, int form, int nazn, int nom, int rej,
                          TRec_Poezd* poezd, FormirIshod* ishod)
{
    auto itog = [&](FormirIshod x) {
        if (ishod) *ishod = x;
    };
    const bool razm = poezd != nullptr;  // a waiting train is placed
    const uint32_t ident = razm ? poezd->ident : 0;
    const bool interakt = rej == 1 && !razm;
    TPoezd& spisok = w.model.Poezd;
    // The snapshot could not hold another train.
    if (interakt && spisok.Count() >= kMaxTrains) {
        otkaz("Формирование невозможно, т.к. в модели уже " + std::to_string(kMaxTrains) + " поездов");
        itog(FormirIshod::Otkaz);
        return nullptr;
    }

    int64_t dlina = 0, ves = 0;
    if (razm) {
        vid = Vid_Po_Nom(poezd->nom);
        dlina = poezd->dlina_sost;
        ves = poezd->ves;
        nom = poezd->nom;
        tip = poezd->tip_sost;
        form = poezd->stanz_form;
        nazn = poezd->stanz_nazn;
    } else {
        sostav(vid, tip, dlina, ves);
    }
    const bool nomDan = nom != 0;
    if (!nomDan) nom = Gen_Nom_Poezd(w, vid, napr);

    if (rej == 0 && !razm) {
        TRec_Poezd& p = spisok.add();
        p.dlina_sost = saturate16(dlina);
        p.ves = static_cast<uint8_t>(std::clamp<int64_t>(ves, 0, 255));
        p.nom = static_cast<uint16_t>(nom);
        p.tip_sost = static_cast<uint8_t>(tip);
        p.stanz_form = static_cast<uint8_t>(form);
        p.stanz_nazn = static_cast<uint8_t>(nazn);
        itog(FormirIshod::Sozdan);
        return &p;
    }

    const int64_t O = dlina < 9000 ? 10 * (R(95) + 5) : 10 * (R(1000 - divRoundHalfEven(dlina, 10) - 2) + 2);

    Start st;
    const bool mestoFormir = ma::vstroennaya(w) && (stanz == 12 || stanz == 1 || stanz == 13);
    if (ma::vstroennaya(w) && !startVstroen(w, stanz, vid, form, O, interakt, st)) {
        itog(FormirIshod::Otkaz);
        return nullptr;
    }
    if (mestoFormir && stanz == 12 && nazn == 0) {
        w.port().hideMenu();
        nazn = w.port().askDestination();
        if (nazn == 0) {
            itog(razm ? FormirIshod::Uderzhan : FormirIshod::Otkaz);
            return nullptr;
        }
        // Steps ran while the dialog was open: the line, the queues and the numbers may have changed.
        if (razm && (ident == 0 || spisok.findIdent(ident) != poezd)) {
            itog(FormirIshod::Otkaz);
            return nullptr;
        }
        if (!nomDan) nom = Gen_Nom_Poezd(w, vid, napr);
        if (!startVstroen(w, stanz, vid, form, O, interakt, st)) {
            itog(FormirIshod::Otkaz);
            return nullptr;
        }
    }
    // A train without a start section is not put on the line.
    if (st.sekz == 0) {
        if (interakt) otkaz("Формирование невозможно на данной станции");
        itog(FormirIshod::NetStarta);
        return nullptr;
    }
    if (razm && zanyata(w, st.sekz)) {
        itog(FormirIshod::Uderzhan);
        return nullptr;
    }

    TRec_Poezd* p = poezd;
    if (razm) {
        spisok.moveToEnd(spisok.indexOf(poezd));
    } else {
        p = &spisok.add();
    }
    p->vid_dvij = static_cast<uint8_t>(vid);
    p->napr = static_cast<uint8_t>(napr);
    p->skorost = static_cast<uint16_t>(kmhToDmPerS(st.skorKmh));
    p->usk_sost = 0;
    p->dlina_sost = saturate16(dlina);
    p->sekz_gol = static_cast<uint16_t>(st.sekz);
    p->sekz_hv = static_cast<uint16_t>(st.sekz);
    p->rasst_gol = saturate16(O);
    p->rasst_hv = saturate16(O + dlina);
    p->konstr_skor = (vid == 1 || vid == 2 || vid == 4) ? 222 : vid == 3 ? 167 : 0;
    p->faza = 5;
    p->skor_zad = 0;
    p->nedoezd = static_cast<uint8_t>(divRoundHalfEven(O, 10));
    p->rej = 2;
    p->ves = static_cast<uint8_t>(std::clamp<int64_t>(ves, 0, 255));
    p->nom = static_cast<uint16_t>(nom);
    p->koord = static_cast<int32_t>(st.koord);
    p->stoyanka = 0;
    p->zapas_skor = static_cast<uint8_t>(5 + R(18));
    p->skor_rej1 = p->zapas_skor;
    p->zaderjka = static_cast<uint8_t>(10 + R(20));
    Ustan_Param_Poezd(*p, 2);
    p->tip_sost = static_cast<uint8_t>(tip);
    p->stanz_form = static_cast<uint8_t>(form);
    p->stanz_nazn = static_cast<uint8_t>(nazn);

    ma::ustanSekz(w, st.sekz, 2 - napr);
    w.port().addSpeedBand(*p);
    itog(FormirIshod::Postavlen);
    // The announcement lets further steps run: the train is complete on the line before it.
    obyavit(w, *p, stanz, st);
    return nullptr;
}

bool Prov_Dannyh_Formir(const DataFile& d, const Model& m, uint8_t& flag)
{
    // A plan that cannot be walked to its end mark is left to the plan scan to report.
    std::vector<uint32_t> plan;
    try {
        plan = planFormRecords(d);
    } catch (const DataError&) {
    }
    for (uint32_t pos : plan)
        if (Vid_Po_Nom(d.at(pos + 1)) == 2 && d.at(pos + 6) > kMaxVagonov) {
            reportBlockFormat(Block::Plan_Form, flag);
            return false;
        }
    if (d.Kod_Uchastka != 1) return true;
    if (m.Ocheredi.size() < 4) {
        reportBlockFormat(Block::Podhod_Form, flag);
        return false;
    }
    if (m.Zadan_DSP.Count() < 3) {
        reportBlockFormat(Block::Gorl_Stanz, flag);
        return false;
    }
    for (int s : {1, 11, 14, 15, 16, 19, 303, 310, 311, 312, 321, 322, 323, 324, 325, 350})
        if (s >= m.Kol_Sekz) {
            reportBlockFormat(Block::Sl_Sekz, flag);
            return false;
        }
    if (m.Kol_Lamp <= 464) {
        reportBlockFormat(Block::Graph_Lamp, flag);
        return false;
    }
    if (!m.Pereg.has(kBranchHaul)) {
        reportBlockFormat(Block::Graph_Peregon, flag);
        return false;
    }
    return true;
}

}  // namespace vorn
