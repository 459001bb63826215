#include "simulation/trains/formation.h"

#include "line_model/builtin_line.h"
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
using namespace builtin;

constexpr const char* kApproachOccupied = "Формирование невозможно, т.к. занят подход";

void refuse(const std::string& text) { platform::showErrorBox(text, "Ошибка!"); }

// The first train of queue q and its minutes to the entry, when the queue holds one.
const TRec_Poezd* firstInQueue(World& w, size_t q)
{
    if (q >= w.model.Ocheredi.size()) throw DataError(blockFormatMessage(Block::Podhod_Form), "Ошибка!");
    const TOchered_Form& o = w.model.Ocheredi[q];
    return o.Count() > 0 ? &o.GetItem(0) : nullptr;
}

// The queue check of a mode-1 formation: a train due within ten minutes refuses it.
bool queueBlocks(World& w, size_t q, const char* tail)
{
    const TRec_Poezd* p = firstInQueue(w, q);
    if (p == nullptr || p->min_do_vhoda >= 11) return false;
    refuse(std::string("Формирование невозможно, т.к. через ") + std::to_string(p->min_do_vhoda) + tail +
          std::to_string(p->nom));
    return true;
}

bool zanyata(World& w, int s) { return query::sectionState(w, s) != 0; }

// The consist of a new train: length in dm, weight in 100 t; a passenger train's type becomes 2.
void consistOfKind(int vid, int& tip, int64_t& length, int64_t& ves)
{
    length = 0;
    ves = 0;
    switch (vid) {
    case 1: {
        // R(n) draws from 0 to n − 1, so a freight train has 56 to 71 wagons of 140 dm. Types 4 to
        // 9 weigh in proportion to W: type 7 with 60 wagons gives 1440 / 100, rounded to 14, which
        // is 1400 t. The other types draw a weight that does not depend on W.
        const int64_t W = 56 + R(16);
        length = 140 * W;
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
        // Long passenger trains vary by up to two coaches: 12 become 10 to 14. Twelve coaches give
        // 3180 dm and a weight of 7.
        if (C > 10) C += R(5) - 2;
        length = 250 * C + 180;
        ves = divRoundHalfEven(50 * C + 140, 100);
        tip = 2;
        break;
    }
    case 4: length = 340; break;
    default: break;
    }
}

// Where a train starts on the built-in line.
struct Start {
    int sekz = 0;
    int64_t koord = 0;
    int speedKmh = 0;
    int put = 0;  // the track of station 13 named in its announcement
};

// The free receiving track of a formation; the interactive light locomotive at station 1 tries the
// second park first while section 15 is free.
int pickTrack(World& w, int stanz, int vid, bool interactive)
{
    if (interactive && vid == 4 && stanz == kNizhnevartovsk) {
        int put = 0;
        if (!zanyata(w, kFirstParkStub)) put = Vibor_Put(w, kNizhnevartovsk, 4, 2);
        if (put == 0) put = Vibor_Put(w, kNizhnevartovsk, 4, 1);
        return put;
    }
    return Vibor_Put(w, stanz, vid, 0);
}

// The built-in line's start of a formed train: its head section, coordinate and speed, and for an
// interactive formation (`interactive`) the checks of the free track, the approach and the queues first.
// False when refused (its box shown).
bool builtInStart(World& w, int stanz, int vid, int form, int64_t O, bool interactive, Start& st)
{
    // Formir_Sostav may call this twice with the same st; the reset keeps a section or speed of
    // the first call out of the second.
    st = Start{};
    const int put = pickTrack(w, stanz, vid, interactive);
    if (interactive && stanz < kInguyagun && put == 0) {
        refuse("Формирование невозможно, т.к. на станции\n\rнет свободного пути для данного типа ПС");
        return false;
    }
    if (stanz == kSurgut) {
        if (interactive) {
            if (zanyata(w, kSurgutTrackI) || zanyata(w, kSurgutApproach)) {
                refuse(kApproachOccupied);
                return false;
            }
            if (queueBlocks(w, 3, " мин. ожидается поезд №")) return false;
        }
        const int64_t k =
            kSurgutCoordinate - O - query::length(w, kSurgutBeforeThroat) - query::length(w, kSurgutThroat);
        if (form == kSurgut) {
            st.sekz = kSurgutTrackI;
            st.koord = k;
        } else {
            st.sekz = kSurgutApproach;
            st.koord = k - query::length(w, kSurgutTrackI);
            st.speedKmh = zanyata(w, kSurgutTrackI) ? 0 : kSurgutApproachKmh;
        }
    } else if (stanz == kNizhnevartovsk) {
        // Tracks above 100 belong to the second park. With no free track, which gets this far only
        // in a non-interactive call, passenger trains and light locomotives go to the second park
        // and freight to the first.
        const bool secondPark = put > 100 || (put == 0 && (vid == 2 || vid == 4));
        if (interactive) {
            if (queueBlocks(w, secondPark ? 0 : 1, " мин. будет выставлен поезд №")) return false;
            if ((put > 100 && zanyata(w, kSecondParkStub)) || (put >= 1 && put <= 100 && zanyata(w, kFirstParkStub))) {
                refuse(kApproachOccupied);
                return false;
            }
        }
        st.koord = kStubCoordinate + query::length(w, kStubEnd) + O + query::length(w, kFirstParkBeyond);
        if (secondPark) {
            st.koord += query::length(w, kSecondParkThroat) + query::length(w, kSecondParkBeyond);
            st.sekz = kSecondParkStub;
        } else {
            st.sekz = kFirstParkStub;
        }
    } else if (stanz == kInguyagun) {
        const TRec_Zadan_DSP& g = w.model.Zadan_DSP.GetItem(kUltYagunBranchThroat);
        // Lamp 464 shows only the branch's block section next to Ульт-Ягун (350); a train further along
        // the branch towards the loop is seen by the branch's direction and occupancy, so that no train
        // is sent out of track 1 onto the single track against it.
        const bool trainTowardsLoop =
            w.model.Pereg.GetItem(kBranchHaul).napr == 0 && !Pereg_Svoboden(w, kBranchHaul, 0);
        // Track 1 is chosen only if each of these signs is absent; a single one, such as an
        // occupied throat section or a throat task set for direction 0, sends the train to track
        // 2.
        const bool secondTrack = w.model.Lamp.GetItem(kBranchFirstBlockLamp).sost == 1 ||
                                 query::sectionState(w, kBranchFirstBlock) == 2 || trainTowardsLoop ||
                                 zanyata(w, kLoopTrack1) || zanyata(w, kLoopThroat[0]) || zanyata(w, kLoopThroat[1]) ||
                                 zanyata(w, kLoopThroat[2]) || (g.put != 0 && g.napr_poezd == 0);
        if (secondTrack) {
            // A waiting train is not refused here when track 2 is taken; Formir_Sostav finds the
            // section occupied and holds the train in its queue.
            if (interactive && zanyata(w, kLoopTrack2)) {
                refuse("Невозможно сформировать состав, т.к.\n\r2-й путь по Ингуягуну занят");
                return false;
            }
            st.put = 2;
            st.sekz = kLoopTrack2;
        } else {
            st.put = 1;
            st.sekz = kLoopTrack1;
            st.speedKmh = kLoopTrack1Kmh;
        }
        st.koord = O + kLoopCoordinate;
    }
    // A station without a branch above also ends in true, with sekz still 0; the caller turns that
    // into NoStart.
    return true;
}

// Steps may run during a message and the train may change, so p is read only before the message of
// its branch and not after it.
void announce(World& w, const TRec_Poezd& p, int stanz, const Start& st)
{
    if (!query::builtInLine(w)) return;
    const std::string nom = std::to_string(p.nom);
    if (stanz == kSurgut && p.skorost == 0 && p.sekz_gol == kSurgutApproach) Soobshenie(w, nom + "-й у входного по Сургуту", kSurgut, 0, 1);
    if (stanz != kInguyagun) return;
    const std::string onTrack = "На " + std::to_string(st.put) + "-м пути по Ингуягуну ";
    switch (p.vid_dvij) {
    case 1:
        Soobshenie(w,
                   onTrack + "грузовой состав №" + nom + "\r\rДлина " + std::to_string(divRoundHalfEven(p.dlina_sost, 140)) +
                       " у.в., вес " + std::to_string(100 * int(p.ves)) + " т.",
                   0, 0, 1);
        break;
    case 2: Soobshenie(w, onTrack + "пассажирский поезд №" + nom, 0, 0, 1); break;
    case 4: Soobshenie(w, onTrack + "локомотив резервом №" + nom, 0, 0, 1); break;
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

// Data_Num_Poezd: six pairs (lowest, highest), by kind and direction.
constexpr uint32_t kNumberRangeWords = 12;

int Gen_Nom_Poezd(World& w, int vid, int napr)
{
    // Bounds lie in pairs of words by kind and direction: kind 4 with direction 1 is pair 3, words
    // 6 and 7. Kinds other than 4 and 5 share the first two pairs.
    const int rangePair = (vid == 4 ? 2 : vid == 5 ? 4 : 0) + (napr == 1 ? 1 : 0);
    const BlockView b(w.data, Block::Num_Poezd);
    int64_t low = b.word(2u * rangePair), high = b.word(2u * rangePair + 1);
    const int64_t lowParity = low & 1;

    // Numbers in the plan count as taken even while their trains are not in the model. The list
    // must be sorted for the binary search below.
    std::vector<int> occupied;
    for (uint32_t pos : planFormRecords(w.data)) occupied.push_back(w.data.at(pos + 1));
    for (int i = 0; i < w.model.Poezd.Count(); ++i) occupied.push_back(w.model.Poezd.GetItem(i).nom);
    std::sort(occupied.begin(), occupied.end());

    std::vector<int> candidates;
    while (low <= 0xFFFF) {
        candidates.clear();
        // Every number of the range with the lower bound's parity; an odd span's half is taken down.
        for (int64_t n = low; n <= high && n <= 0xFFFF; n += 2)
            if (n != 0 && !std::binary_search(occupied.begin(), occupied.end(), int(n))) candidates.push_back(int(n));
        if (!candidates.empty()) return candidates[static_cast<size_t>(R(static_cast<int64_t>(candidates.size())))];
        // The next range beyond the upper bound, keeping the parity.
        low = high + 1 + (((high + 1) & 1) != lowParity ? 1 : 0);
        // With bounds 2001 and 2099 and all their odd numbers taken, low becomes 2101 and high
        // 2109, so five more numbers are tried.
        high += 10;
    }
    return 0;
}

TRec_Poezd* Formir_Sostav(World& w, int stanz, int vid, int napr, int tip, int form, int nazn, int nom, int rej,
                          TRec_Poezd* poezd, FormationOutcome* outcome)
{
    auto finish = [&](FormationOutcome x) {
        if (outcome) *outcome = x;
    };
    const bool placing = poezd != nullptr;  // a waiting train is placed
    const uint32_t ident = placing ? poezd->ident : 0;
    const bool interactive = rej == 1 && !placing;
    TPoezd& trainList = w.model.Poezd;
    // The snapshot could not hold another train.
    if (interactive && trainList.Count() >= kMaxTrains) {
        refuse("Формирование невозможно, т.к. в модели уже " + std::to_string(kMaxTrains) + " поездов");
        finish(FormationOutcome::Refused);
        return nullptr;
    }

    int64_t length = 0, ves = 0;
    if (placing) {
        vid = Vid_Po_Nom(poezd->nom);
        length = poezd->dlina_sost;
        ves = poezd->ves;
        nom = poezd->nom;
        tip = poezd->tip_sost;
        form = poezd->stanz_form;
        nazn = poezd->stanz_nazn;
    } else {
        consistOfKind(vid, tip, length, ves);
    }
    const bool numberGiven = nom != 0;
    if (!numberGiven) nom = Gen_Nom_Poezd(w, vid, napr);

    if (rej == 0 && !placing) {
        TRec_Poezd& p = trainList.add();
        p.dlina_sost = saturate16(length);
        p.ves = static_cast<uint8_t>(std::clamp<int64_t>(ves, 0, 255));
        p.nom = static_cast<uint16_t>(nom);
        p.tip_sost = static_cast<uint8_t>(tip);
        p.stanz_form = static_cast<uint8_t>(form);
        p.stanz_nazn = static_cast<uint8_t>(nazn);
        finish(FormationOutcome::Created);
        return &p;
    }

    const int64_t O = length < 9000 ? 10 * (R(95) + 5) : 10 * (R(1000 - divRoundHalfEven(length, 10) - 2) + 2);

    Start st;
    const bool formationPlace = query::builtInLine(w) && (stanz == kSurgut || stanz == kNizhnevartovsk || stanz == kInguyagun);
    if (query::builtInLine(w) && !builtInStart(w, stanz, vid, form, O, interactive, st)) {
        finish(FormationOutcome::Refused);
        return nullptr;
    }
    if (formationPlace && stanz == kSurgut && nazn == 0) {
        w.port().hideMenu();
        nazn = w.port().askDestination();
        if (nazn == 0) {
            finish(placing ? FormationOutcome::Held : FormationOutcome::Refused);
            return nullptr;
        }
        // Steps ran while the dialog was open: the line, the queues and the numbers may have changed.
        if (placing && (ident == 0 || trainList.findIdent(ident) != poezd)) {
            finish(FormationOutcome::Refused);
            return nullptr;
        }
        if (!numberGiven) nom = Gen_Nom_Poezd(w, vid, napr);
        if (!builtInStart(w, stanz, vid, form, O, interactive, st)) {
            finish(FormationOutcome::Refused);
            return nullptr;
        }
    }
    // A train without a start section is not put on the line.
    if (st.sekz == 0) {
        if (interactive) refuse("Формирование невозможно на данной станции");
        finish(FormationOutcome::NoStart);
        return nullptr;
    }
    if (placing && zanyata(w, st.sekz)) {
        finish(FormationOutcome::StartOccupied);
        return nullptr;
    }

    TRec_Poezd* p = poezd;
    if (placing) {
        trainList.moveToEnd(trainList.indexOf(poezd));
    } else {
        p = &trainList.add();
    }
    p->vid_dvij = static_cast<uint8_t>(vid);
    p->napr = static_cast<uint8_t>(napr);
    p->skorost = static_cast<uint16_t>(kmhToDmPerS(st.speedKmh));
    p->usk_sost = 0;
    p->dlina_sost = saturate16(length);
    p->sekz_gol = static_cast<uint16_t>(st.sekz);
    p->sekz_hv = static_cast<uint16_t>(st.sekz);
    p->rasst_gol = saturate16(O);
    p->rasst_hv = saturate16(O + length);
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

    query::setSection(w, st.sekz, 2 - napr);
    w.port().addSpeedBand(*p);
    finish(FormationOutcome::Placed);
    // The announcement lets further steps run: the train is complete on the line before it.
    announce(w, *p, stanz, st);
    return nullptr;
}

bool checkFormationData(const DataFile& d, const Model& m, uint8_t& flag)
{
    // The number generator reads the pair of any kind and direction.
    if (!checkedLoad(Block::Num_Poezd, flag, [&] { return BlockView(d, Block::Num_Poezd).size() >= kNumberRangeWords; }))
        return false;
    // A plan that cannot be walked to its end mark is left to the plan scan to report.
    std::vector<uint32_t> plan;
    try {
        plan = planFormRecords(d);
    } catch (const DataError&) {
    }
    for (uint32_t pos : plan)
        if (Vid_Po_Nom(d.at(pos + 1)) == 2 && d.at(pos + 6) > kMaxCoaches) {
            reportBlockFormat(Block::Plan_Form, flag);
            return false;
        }
    if (d.Kod_Uchastka != 1) return true;
    if (m.Ocheredi.size() < 4) {
        reportBlockFormat(Block::Podhod_Form, flag);
        return false;
    }
    if (m.Zadan_DSP.Count() <= kUltYagunBranchThroat) {
        reportBlockFormat(Block::Gorl_Stanz, flag);
        return false;
    }
    for (int s : {kStubEnd, kSecondParkThroat, kSecondParkBeyond, kFirstParkStub, kFirstParkBeyond, kSecondParkStub,
                  kSurgutBeforeThroat, kSurgutThroat, kSurgutTrackI, kSurgutApproach, kLoopTrack2, kLoopTrack1,
                  kLoopThroat[0], kLoopThroat[1], kLoopThroat[2], kBranchFirstBlock})
        if (s >= m.Kol_Sekz) {
            reportBlockFormat(Block::Sl_Sekz, flag);
            return false;
        }
    if (m.Kol_Lamp <= kBranchFirstBlockLamp) {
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
