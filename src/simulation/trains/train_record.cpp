#include "simulation/trains/train_record.h"

#include "platform/message_box.h"
#include "simulation/step_routines.h"
#include "simulation/trains/braking.h"
#include "simulation/trains/model_access.h"

#include <algorithm>
#include <vector>

namespace vorn {
void trainMessage(World& w, const std::string& text)
{
    pauseForError(w);
    platform::showStandardError(text);
}

void reportNextSectionError(World& w, const TRec_Poezd& p)
{
    trainMessage(w, "Ошибка при вычислении следующей секции (поезд №" + std::to_string(p.nom) + ", секция - " +
                         hex4(p.sekz_gol, 'h') + ")");
}

std::string invariantViolation(World& w, const TRec_Poezd& p)
{
    if (p.vid_dvij == 0) {
        if (p.sekz_gol != 0 || p.sekz_hv != 0) return "a waiting train occupies sections";
        return {};
    }
    if (p.vid_dvij > 4) return "kind " + std::to_string(p.vid_dvij);
    if (p.faza > 9) return "faza " + std::to_string(p.faza);
    if (p.nom == 0) return "number 0";
    // The chain of sections from the head back to the tail, within ten steps, each occupied.
    int s = p.sekz_gol;
    // Runs against the direction of travel; head and tail in one section end it at step 0, and the
    // step limit also stops a looped track that never meets the tail.
    for (int step = 0;; ++step) {
        if (s == 0) return "no section between head and tail";
        if (query::sectionState(w, s) != 1) return "section " + std::to_string(s) + " under the train is not occupied";
        if (s == p.sekz_hv) break;
        if (step >= 10) return "tail more than ten sections behind the head";
        s = query::next(w, s, 1 - p.napr);
    }
    // Both distances run to the same section end, so 9000 at the tail and 1000 at the head mean a
    // length of 8000.
    if (p.sekz_gol == p.sekz_hv && int(p.rasst_hv) - int(p.rasst_gol) != int(p.dlina_sost))
        return "length in one section differs";
    if (p.rasst_gol > query::length(w, p.sekz_gol)) return "head beyond its section";
    if (p.rasst_hv > query::length(w, p.sekz_hv)) return "tail beyond its section";
    return {};
}

std::string restoredTrainFault(World& w, const TRec_Poezd& p)
{
    if (p.vid_dvij == 0) return {};
    const int count = query::sectionCount(w);
    if (p.sekz_gol == 0 || p.sekz_hv == 0 || p.sekz_gol >= count || p.sekz_hv >= count)
        return "train " + std::to_string(p.nom) + " is on no section";
    // The sections under the train from the head back to the tail, within ten steps, as the control
    // law finds them; each occupied.
    std::vector<int> under;
    for (int s = p.sekz_gol, step = 0;; ++step) {
        if (query::sectionState(w, s) != 1)
            return "section " + std::to_string(s) + " under train " + std::to_string(p.nom) + " is not occupied";
        under.push_back(s);
        if (s == p.sekz_hv) break;
        s = step < 10 ? query::next(w, s, 1 - p.napr) : 0;
        if (s == 0) return "the tail of train " + std::to_string(p.nom) + " is not behind its head";
    }
    // The tail moves forward over the same sections to the head.
    for (size_t k = under.size() - 1; k > 0; --k)
        if (query::next(w, under[k], p.napr) != under[k - 1])
            return "the tail of train " + std::to_string(p.nom) + " does not lead to its head";
    // The distances: the head within its section, the length the sections between head and tail give.
    const int64_t head = query::length(w, p.sekz_gol);
    if (p.rasst_gol > head) return "the head of train " + std::to_string(p.nom) + " is beyond its section";
    int64_t span = int64_t(p.rasst_hv) - p.rasst_gol;
    if (under.size() > 1) {
        span += head;
        for (size_t k = 1; k + 1 < under.size(); ++k) span += query::length(w, under[k]);
    }
    if (span != p.dlina_sost) return "the length of train " + std::to_string(p.nom) + " differs from its sections";
    // A train of the kinds the formation gives traction and braking to (`Ustan_Param_Poezd`) has them,
    // and its speed margin, within the ranges the formation gives: its planned stops rest on them.
    if ((p.vid_dvij == 1 || p.vid_dvij == 2 || p.vid_dvij == 4) &&
        (p.max_usk < 1 || p.max_usk > 4 || p.d_usk < 1 || p.d_usk > 2 || p.max_torm != 2 || p.d_torm != 2 ||
         p.zapas_skor < 5 || p.zapas_skor > 22))
        return "train " + std::to_string(p.nom) + " pulls or brakes otherwise than a formed train";
    // The effort within what the train's own traction and braking reach (the effort step raises it
    // only while below ten times the maximum, by one ramp step at a time).
    const bool braking = p.usk_sost >= 128;
    const int effort = braking ? p.usk_sost - 128 : p.usk_sost;
    if (effort > (braking ? 10 * p.max_torm + p.d_torm : 10 * p.max_usk + p.d_usk))
        return "train " + std::to_string(p.nom) + " pulls or brakes beyond its maximum";
    // The speed within the limit the step governs it by (its overspeed rule): the sections under the
    // train, its own maximum and, before a closed signal, the distance to it.
    int64_t L = p.konstr_skor;
    for (int s : under) L = std::min<int64_t>(L, query::speedLimit(w, s, p.vid_dvij));
    if (Vich_Signal(w, p, p.sekz_gol) == 0) {
        int64_t D = p.rasst_gol;
        if (head < 10000)
            for (int s = p.sekz_gol, i = 0; i < count; ++i) {
                s = query::next(w, s, p.napr);
                if (s == 0) break;
                const int64_t d = query::length(w, s);
                D += d;
                if (d >= 10000) break;
            }
        L = std::min<int64_t>(L, D > 4000 ? 167 : D > 1000 ? 56 : 14);
    }
    if (int64_t(p.skorost) - 14 > L) return "train " + std::to_string(p.nom) + " runs faster than its limit";
    return {};
}

}  // namespace vorn
