/*
 * Pauses the simulation before a train error box opens, and checks a record against the line,
 * returning the text of the first rule broken. The distance checks come after the section walk, so
 * they run only for a train whose head and tail are connected.
 */
#include "simulation/trains/train_record.h"

#include "platform/message_box.h"
#include "simulation/trains/model_access.h"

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

}  // namespace vorn
