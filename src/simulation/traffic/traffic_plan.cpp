#include "simulation/traffic/traffic_plan.h"

#include "line_model/builtin_line.h"
#include "line_model/data_blocks.h"
#include "line_model/texts.h"
#include "platform/message_box.h"
#include "simulation/step_guard.h"
#include "simulation/world.h"
#include "simulation/traffic/approach_queues.h"
#include "simulation/trains/arith.h"
#include "simulation/trains/formation.h"
#include "simulation/trains/timetable.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

using trains::R;

constexpr int kHorizonMinutes = 720;      // the plan looks twelve hours ahead
constexpr int kRecentlyOnLineMinutes = 60;  // a train this new on the line is not queued again
constexpr int kJamLength = 10;            // more trains held at an entry than this is a jam
constexpr int kQueuesOfTheStreams = 6;    // the unscheduled streams feed queues 1, 3 and 5

constexpr const char* kPlanWithoutEnd = "Ошибка в блоке данных [Data_Plan_Form] - не найден конец блока";

int nowMinutes(const World& w) { return w.clock.Vrem_Chas * 60 + w.clock.Vrem_Min; }

TOchered_Form& queueOf(World& w, int index)
{
    if (index < 0 || size_t(index) >= w.model.Ocheredi.size())
        throw DataError("В блоке Data_Plan_Form указана несуществующая очередь " + std::to_string(index), "Ошибка!");
    return w.model.Ocheredi[size_t(index)];
}

// Walks the plan record by record, each record read only inside the block. False when the walk
// leaves the block before its end mark; the records met before stay handled.
template <typename F>
bool walkPlan(const DataFile& d, F&& onRecord)
{
    const BlockView b(d, Block::Plan_Form);
    for (uint32_t pos = b.begin();;) {
        if (!b.contains(pos)) return false;
        if (b.at(pos) == kEnd) return true;
        if (!b.contains(pos + 9)) return false;
        uint32_t width = 10;
        if (b.at(pos + 9) != 0) {
            if (!b.contains(pos + 10)) return false;
            width = 11u + b.at(pos + 10);
        }
        if (!b.contains(pos + width - 1)) return false;
        onRecord(pos);
        pos += width;
    }
}

// The first plan record whose word `word` equals `value`; 0 when there is none.
uint32_t findRecord(const DataFile& d, uint32_t word, int value)
{
    if (d.ind(Block::Plan_Form) == 0) return 0;
    for (uint32_t pos : planFormRecords(d))
        if (d.at(pos + word) == value) return pos;
    return 0;
}

// A train of this number already waits in the queue, or came onto the line less than an hour ago.
bool alreadyThere(const World& w, const TOchered_Form& q, int nom)
{
    for (const TRec_Poezd* p : q.items)
        if (p->nom == nom) return true;
    const TPoezd& trains = w.model.Poezd;
    for (int i = 0; i < trains.Count(); ++i) {
        const TRec_Poezd& p = trains.GetItem(i);
        if (p.vid_dvij != 0 && p.nom == nom && p.min_na_linii < kRecentlyOnLineMinutes) return true;
    }
    return false;
}

// The plan's trains by time that are due within the horizon.
void queuePlanTrains(World& w)
{
    const DataFile& d = w.data;
    const int now = nowMinutes(w);
    const int today = w.clock.Den * 100 + w.clock.Mes;
    const bool ended = walkPlan(d, [&](uint32_t pos) {
        if (d.at(pos + 3) != 0) return;
        int t = minutesOfHhmm(d.at(pos)) - now;
        int date = today;
        if (t < 0) {
            t += 1440;
            date = Sled_Den(w.clock.Den, w.clock.Mes);
        }
        if (t >= kHorizonMinutes) return;
        t = std::max<int>(1, int(t - 2 - R(2)));
        const int nom = d.at(pos + 1);
        if (Vid_Po_Nom(nom) == 2 && !Kursir_V_Den(w, pos, date)) return;
        TOchered_Form& q = queueOf(w, d.at(pos + 2));
        if (alreadyThere(w, q, nom)) return;
        Dobav_Poezd(w, q, nom, 0, t, d.at(pos + 4), d.at(pos + 5), d.at(pos + 6), nullptr);
    });
    if (!ended) {
        pauseForError(w);
        platform::showStandardError(kPlanWithoutEnd);
    }
}

void scanPlan(World& w)
{
    for (const TOchered_Form& q : w.model.Ocheredi)
        if (Kol_V_Zatore(q) > kJamLength) {
            pauseForError(w);
            platform::showStandardError(jamText(w, q.stanz));
            return;
        }
    queuePlanTrains(w);
}

// The date errors of a plan record.
constexpr const char* kNoRangeEnd = "нет даты начала или конца курсирования";
constexpr const char* kRangeAndDates = "указан диапазон курсирования и формирование по датам";
constexpr const char* kBadPeriodicity = "неверно указана периодичность курсирования";

std::string dateErrorText(const char* what, int nom)
{
    return std::string("Ошибка в блоке [Data_Plan_Form] - \r\n") + what + "\r\nу поезда №" + std::to_string(nom);
}

bool dateError(World& w, const char* what, int nom)
{
    pauseForError(w);
    platform::showErrorBox(dateErrorText(what, nom), "Ошибка!");
    return false;
}

// The date error `Kursir_V_Den` meets with the record at r on some date, null when there is none.
const char* runningDatesFault(const BlockView& b, uint32_t r)
{
    const int first = b.at(r + 7), last = b.at(r + 8), periodicity = b.at(r + 9);
    if ((first == 0) != (last == 0)) return kNoRangeEnd;
    if (first != 0 && periodicity == 3) return kRangeAndDates;
    if (periodicity > 4) return kBadPeriodicity;
    return nullptr;
}

// The months that follow a month of 31 days: an odd or even day rule there may add or drop a day.
bool followsLongMonth(int month)
{
    switch (month) {
    case 1: case 2: case 4: case 6: case 8: case 9: case 11: return true;
    default: return false;
    }
}

}  // namespace

std::string jamText(World& w, int stanz) { return "Затор на подходе к ст.(р-зд.) " + Imya_Stanz(w.data, stanz, 0); }

void Obrab_Plan_Form(World& w)
{
    const Clock& c = w.clock;
    if (c.Vrem_Des != 1 || c.Vrem_Sek != 0 || c.Vrem_Min % 10 != 0) return;
    // A world without a data file (the model's own tests) has no plan to scan; a loaded line always has
    // the block.
    if (w.data.ind(Block::Plan_Form) == 0) return;
    scanPlan(w);
}

bool Kursir_V_Den(World& w, uint32_t r, int ddmm)
{
    const BlockView b(w.data, Block::Plan_Form);
    const int nom = b.at(r + 1);
    const int first = b.at(r + 7), last = b.at(r + 8), periodicity = b.at(r + 9);
    const uint32_t listed = periodicity != 0 ? b.at(r + 10) : 0;
    const int day = ddmm / 100, month = ddmm % 100;

    if (first != 0 || last != 0) {
        if (first == 0 || last == 0) return dateError(w, kNoRangeEnd, nom);
        if (periodicity == 3) return dateError(w, kRangeAndDates, nom);
        const int date = DDMM_V_MMDD(ddmm), from = DDMM_V_MMDD(first), to = DDMM_V_MMDD(last);
        const bool inside = from < to ? (date >= from && date <= to) : (date <= to || date >= from);
        if (!inside) return false;
    }
    if ((periodicity == 1 || periodicity == 2) && listed > 0)
        for (uint32_t k = 0; k < listed; ++k) {
            const int s = b.at(r + 11 + k);
            if (day == 31 && s == 131) return false;
            if (!followsLongMonth(month)) continue;
            if (s > 100 && day == s - 100) return false;
            if (s <= 100 && day == s) return true;
        }
    switch (periodicity) {
    case 0: return true;
    case 1: return day % 2 == 1;
    case 2: return day % 2 == 0;
    case 3:
        for (uint32_t k = 0; k < listed; ++k)
            if (b.at(r + 11 + k) == ddmm) return true;
        return false;
    case 4:
        for (uint32_t k = 0; k < listed; ++k)
            if (b.at(r + 11 + k) == day) return true;
        return false;
    default: return dateError(w, kBadPeriodicity, nom);
    }
}

void Oborot_Pass(World& w, int nom)
{
    if (Vid_Po_Nom(nom) != 2) return;
    guardStep(w, [&] {
        const DataFile& d = w.data;
        const uint32_t r = findRecord(d, 3, nom);
        if (r == 0) return;
        int M = 1;
        if (d.Kod_Uchastka == 1) {
            switch (d.at(r + 4)) {
            case 15: M = 660; break;
            case 18: M = 1440; break;
            case 31: M = 480; break;
            default: break;
            }
        }
        TOchered_Form& q = queueOf(w, d.at(r + 2));
        const int S = Vrem_Stoyanki(w, q.stanz, 2, nom, 1);
        int F = minutesOfHhmm(d.at(r)) - S;
        while (F < M) F += 1440;
        int N = nowMinutes(w) - S;
        while (N < -180) N += 1440;
        while (N > 1260) N -= 1440;
        F = std::max(M, F - N);
        int H = 0;
        if (M >= 2) {
            H = int(divRoundHalfEven(F, 2));
            F -= H;
        }
        Dobav_Poezd(w, q, d.at(r + 1), H, F, d.at(r + 4), d.at(r + 5), d.at(r + 6), nullptr);
    });
}

void Avtom_Formir(World& w)
{
    if (w.clock.Vrem_Des != 0 || w.data.Kod_Uchastka != 1 || !w.settings.Avtom_Formir) return;
    // Consists of the trains towards Сургут and beyond (empties, oil) and of those coming back
    // (loaded, empty tanks, ballast, pipes); the places in the north the branch leads to.
    static constexpr int kTypesOutward[4] = {1, 4, 8, 9};
    static constexpr int kTypesInward[4] = {0, 7, 5, 6};
    static constexpr int kNorth[4] = {14, 15, 17, 18};
    using builtin::kBeyondSurgut;
    const int mainLineRate = w.settings.Avt_Form_Nij, northRate = w.settings.Avt_Form_Sever;
    auto queue = [&](int q, int form, int nazn, int tip) {
        Dobav_Poezd(w, queueOf(w, q), 0, 0, kHorizonMinutes, form, nazn, tip, nullptr);
    };
    if (R(86400) < mainLineRate) queue(1, 1, kBeyondSurgut, kTypesOutward[R(4)]);
    if (R(86400) < mainLineRate) queue(3, kBeyondSurgut, 1, kTypesInward[R(4)]);
    if (R(86400) < northRate) {
        const int tip = kTypesOutward[R(4)];
        queue(5, kNorth[R(4)], kBeyondSurgut, tip);
    }
    if (R(86400) < northRate) {
        const int tip = kTypesInward[R(4)];
        queue(3, kBeyondSurgut, kNorth[R(4)], tip);
    }
}

bool checkPlanRunningDates(const DataFile& d, uint8_t& flag)
{
    std::vector<uint32_t> plan;
    try {
        plan = planFormRecords(d);
    } catch (const DataError&) {
        return true;  // a plan without its end mark is the plan walk's to report
    }
    const BlockView b(d, Block::Plan_Form);
    for (uint32_t pos : plan) {
        const int nom = b.at(pos + 1);
        if (Vid_Po_Nom(nom) != 2) continue;  // only passenger trains run on dates
        if (const char* fault = runningDatesFault(b, pos)) {
            platform::showErrorBox(dateErrorText(fault, nom), "Ошибка!");
            flag = 1;
            return false;
        }
    }
    return true;
}

bool checkTrafficQueues(const DataFile& d, const Model& m, uint8_t& flag)
{
    if (d.Kod_Uchastka != 1 || m.Ocheredi.size() >= size_t(kQueuesOfTheStreams)) return true;
    reportBlockFormat(Block::Podhod_Form, flag);
    return false;
}

}  // namespace vorn
