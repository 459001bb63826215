/*
 * Checks the trainee's and the duty officers' orders for departure, reception and through passage,
 * and stores an accepted order as a task in a throat's record. An order is tested against the
 * throat, the track, the train or the haul, depending on its kind, and the first obstacle ends it.
 * Departure works in three modes: 0 checks aloud from the dialog, 1 checks and writes nothing, 2
 * writes without checking. The simulated officers use mode 1, ask the trainee, call
 * `departureStillPossible` and then use mode 2. The model runs while a question is open, so a
 * throat found free before it must be looked at again afterwards.
 */
#include "simulation/duty_officers/task_operations.h"

#include "line_model/topology.h"
#include "line_model/track_codes.h"
#include "simulation/world.h"
#include "platform/errors.h"
#include "platform/message_box.h"
#include "platform/ticks.h"
#include "simulation/duty_officers/duty_line.h"
#include "simulation/messages.h"

#include <string>

namespace vorn {
namespace {

// A refusal: OK box with the error sound. A question: OK/Cancel with the error sound, true for OK.
void refuse(World& w, const std::string& text) { Soobshenie(w, text, 0, 0, 2); }
bool ask(World& w, const std::string& text) { return Soobshenie(w, text, 0, 1, 2); }
void accepted(World& w) { Soobshenie(w, "Задание принято", 0, 0, 0); }

const char* const kAlreadyRunning = "Задание уже выполняется";
// The tails of questions: the track and what holds it are put in front, hence the leading line
// break.
const char* const kAfterRelease = "\r\nПринять состав после его освобождения?";
const char* const kThroughAfterRelease = "\r\nПринять состав напроход после его освобождения?";

// `direction` is that of the wanted train, and the text names the opposite one: for 0, the even
// direction, the track is reported as taken by an odd train.
std::string occupiedByOther(int put, int direction)
{
    return Put_Str(put, "*-й") + (direction == 0 ? " занят нечетным" : " занят четным");
}

// The first throat of the station with the direction (and the haul, when one is given); -1 for none.
int findThroat(const World& w, int station, int direction, int haul)
{
    const auto& list = w.model.Zadan_DSP.items();
    for (size_t i = 0; i < list.size(); ++i) {
        const TRec_Zadan_DSP& z = list[i];
        // With haul 0 the first throat in list order wins, so a station with two throats in one
        // direction needs the haul given to reach the second.
        if (z.stanz == station && z.napr_gorl == direction && (haul == 0 || z.pereg == haul)) return int(i);
    }
    return -1;
}

// The section that leads on from s in the direction and back to s again holds something.
bool leftAlready(World& w, int s, int direction)
{
    const int next = Sled_Sekz(w, s, direction);
    // Stepping back must return to s: an occupied neighbour that is joined to another track says
    // nothing about a train from this one.
    return next != 0 && !isFree(w, next) && Sled_Sekz(w, next, 1 - direction) == s;
}

// Mode 0: the track's state. True when the checks go on to the train.
bool trackAllowsDeparture(World& w, int s, int put, int direction)
{
    const std::string from = Put_Str(put, "с *-го");
    // A track without a section counts as an empty one, so both end in the same refusal.
    const int state = s == 0 ? 0 : sectionState(w, s);
    if (state == 0) {
        refuse(w, "Нечего отправлять " + from);
        return false;
    }
    if (state == 1) {
        const TRec_Sekzii& sec = w.model.Sekzii.GetItem(s);
        if (sec.manevr) {
            refuse(w, Put_Str(put, "*-й") + " занят маневровым");
            return false;
        }
        if ((sec.napr == 1 && direction == 0) || (sec.napr == 0 && direction == 1)) {
            refuse(w, occupiedByOther(put, direction));
            return false;
        }
        if (Svetofor_Otkrit(w, s, direction)) {
            refuse(w, "Маршрут " + from + " уже открыт");
            return false;
        }
        if (leftAlready(w, s, direction)) {
            refuse(w, "Поезд уже отправлен " + from);
            return false;
        }
        return true;
    }
    // The track is under a route but not occupied. The departure may be ordered ahead for a train
    // still on its way, which `trainAllowsDeparture` then looks for. If the next section is
    // already taken, the train has gone, so the answer is that there is nothing to send.
    if (Svetofor_Otkrit(w, s, direction)) {
        refuse(w, "Маршрут " + from + " уже открыт");
        return false;
    }
    if (leftAlready(w, s, direction)) {
        refuse(w, "Нечего отправлять " + from);
        return false;
    }
    return true;
}

// Mode 0: the train to depart, found walking back from the track to the first occupied section.
bool trainAllowsDeparture(World& w, int station, int s, int put, int direction, int haul,
                          const TaskDialogChoice& dialog)
{
    // The walk begins on the track itself, so a train standing there is found without a step. For
    // a track under a route it goes against the departure direction until it meets the approaching
    // train.
    int at = s;
    // A walk longer than the line has sections has gone round in a circle.
    for (int k = 0; at != 0 && k < w.model.Kol_Sekz && sectionState(w, at) != 1; ++k) at = Sled_Sekz(w, at, 1 - direction);
    // The state is read again because the walk may also have ended at the line's end or at the
    // step limit, where no train was met.
    const int i = at != 0 && sectionState(w, at) == 1 ? w.model.Poezd.Find_index_sekz(at) : -1;
    if (i < 0) {
        refuse(w, "Нечего отправлять " + Put_Str(put, "с *-го"));
        return false;
    }
    const TRec_Poezd& p = w.model.Poezd.GetItem(i);
    const std::string n = std::to_string(p.nom);
    const bool builtIn = w.data.Kod_Uchastka == 1;
    // These station and haul numbers hold for the built-in line alone. A destination of 7 passes
    // both tests: haul 6 turns back 8 and above, haul 12 turns back 1 to 6. A haul of 0 skips
    // both.
    if (builtIn && haul == 6 && p.stanz_nazn > 7) {
        refuse(w, n + "-й должен следовать на север.");
        return false;
    }
    if (builtIn && haul == 12 && p.stanz_nazn >= 1 && p.stanz_nazn <= 6) {
        refuse(w, n + "-й должен следовать в сторону Нижневартовска.");
        return false;
    }
    if (p.stanz_nazn == station) {
        refuse(w, n + (p.skorost > 0 ? "-й прибывает на конечную станцию." : "-й находится на конечной станции."));
        return false;
    }
    if (p.nom % 2 == 1 && (dialog.otprCh || dialog.prohCh)) {
        refuse(w, n + "-й должен следовать в нечетном направлении.");
        return false;
    }
    return true;
}

// The haul behind the throat: no train coming the other way, no opposing route. The refusal's text,
// empty when the haul allows the departure.
std::string haulRefusal(World& w, int haul, int direction)
{
    const HaulRecord h = haulRecord(w, haul);
    // A train in direction 1 enters at `firstBlock` and leaves at `lastBlock`, so an opposing one
    // would come in at `lastBlock`. For direction 0 the two ends change places.
    const int far = direction == 1 ? h.lastBlock : h.firstBlock;
    const int stationSide = direction == 1 ? Sled_Sekz(w, h.firstBlock, 0) : Sled_Sekz(w, h.lastBlock, 1);
    const int opposite = direction == 1 ? h.arrowCh : h.arrowN;
    // The lit opposing arrow refuses only while the section between station and haul is free. Once
    // that is taken, the haul's own direction and its far block decide.
    if (lampState(w, opposite) == 1 && isFree(w, stationSide))
        return std::string("Перегон занят ") + (direction == 0 ? "нечетным" : "четным");
    if (w.model.Pereg.GetItem(haul).napr == 1 - direction && !isFree(w, far)) return "Перегон занят встречным маршрутом";
    return {};
}

// The sum is 5 plus a draw bounded by 16 or 76, so it fits the `uint8_t` field the callers cast it
// to.
int executionCountdown(bool shortOne) { return 5 + platform::random(shortOne ? 16 : 76); }

bool approachTaken(World& w, int approach1, int approach2)
{
    // A section number of 0 means there is none to look at, so two zeros give false.
    return (approach1 != 0 && !isFree(w, approach1)) || (approach2 != 0 && !isFree(w, approach2));
}

}  // namespace

// Mode 0 takes the track from `dialog`, modes 1 and 2 from `track`. True means that the task was
// stored or, in mode 1, that it could be. Mode 2 overwrites whatever the throat holds, so the
// caller must have checked just before.
bool Vsp_Zadan_DSP_otpr(World& w, int station, int direction, int haul, int mode, int track,
                        const TaskDialogChoice& dialog)
{
    const int zi = findThroat(w, station, direction, haul);
    if (zi < 0) {
        if (mode == 0)
            throw DataError("Data_Gorl_Stanz: нет горловины ст. " + std::to_string(station) + " в направлении " +
                            std::to_string(direction));
        return false;
    }
    // Reported in every mode, even the otherwise silent ones, because without a haul number there
    // is no haul to check.
    if (throat(w, zi).pereg == 0) {
        pauseForError(w);
        platform::showErrorBox("Data_Gorl_Stanz нет указан номер перегона ", "Ошибка данных");
        return false;
    }
    const int put = mode == 0 ? dialog.put : track;
    if (mode != 2) {
        if (holdsTask(throat(w, zi))) {
            if (mode == 0) refuse(w, kAlreadyRunning);
            return false;
        }
        if (mode == 0) {
            const int s = Vspom2(w.data, dialog.Tag, put);
            if (!trackAllowsDeparture(w, s, put, direction)) return false;
            if (!trainAllowsDeparture(w, station, s, put, direction, haul, dialog)) return false;
        }
        // The throat's own haul is used, not the argument, which may be 0 for whichever throat
        // comes first.
        if (const std::string why = haulRefusal(w, throat(w, zi).pereg, direction); !why.empty()) {
            if (mode == 0) refuse(w, why);
            return false;
        }
        if (mode == 1) return true;
    }
    TRec_Zadan_DSP& z = throat(w, zi);
    z.put = uint8_t(put);
    z.napr_poezd = uint8_t(direction);
    z.taimer_vypoln = uint8_t(executionCountdown(true));
    z.faza = uint8_t(platform::random(10));
    // Clears the countdown or mark of a put-out at this throat; `putOut` arms again only from 0.
    z.sost_avtom = 0;
    w.port().taskListChanged();
    if (mode == 0) accepted(w);
    return true;
}

// The spoken counterpart of mode 1 for use after the trainee's yes. It looks at the throat and the
// haul, not at the track or the train, and stores nothing: the caller follows with mode 2. A
// refusal opens a box, so the caller must look its train up again afterwards.
bool departureStillPossible(World& w, int station, int direction, int haul)
{
    const int zi = findThroat(w, station, direction, haul);
    // Without a throat or its haul the silent check says what it says.
    if (zi < 0 || throat(w, zi).pereg == 0) return Vsp_Zadan_DSP_otpr(w, station, direction, haul, 1, 0);
    if (holdsTask(throat(w, zi))) {
        refuse(w, kAlreadyRunning);
        return false;
    }
    if (const std::string why = haulRefusal(w, throat(w, zi).pereg, direction); !why.empty()) {
        refuse(w, why);
        return false;
    }
    return true;
}

// The caller names the throat and up to two approach sections. A track that is occupied in the
// same direction or under a route can still be ordered, but only after a yes to waiting for its
// release.
void Vsp_Zadan_DSP_priem(World& w, const TaskDialogChoice& dialog, int throatIndex, int approach1, int approach2,
                         int direction)
{
    if (holdsTask(throat(w, throatIndex))) {
        refuse(w, kAlreadyRunning);
        return;
    }
    const int put = dialog.put;
    const int s = Vspom2(w.data, dialog.Tag, put);
    const int state = s == 0 ? 0 : sectionState(w, s);
    bool asked = false;
    if (state == 1) {
        // A copy, so that the tests after the question judge the same state the question was asked
        // about.
        const TRec_Sekzii sec = w.model.Sekzii.GetItem(s);
        if (sec.manevr || sec.napr == direction) {
            asked = true;
            if (!ask(w, Put_Str(put, "*-й") + (sec.manevr ? " занят маневровым" : " занят") + kAfterRelease)) return;
        }
        if (sec.napr != direction) {
            refuse(w, occupiedByOther(put, direction));
            return;
        }
    } else if (state == 2) {
        asked = true;
        if (!ask(w, Put_Str(put, "*-й") + " под маршрутом" + kAfterRelease)) return;
    }
    // The model ran while the question was open: another task may have taken the throat.
    if (asked && holdsTask(throat(w, throatIndex))) {
        refuse(w, kAlreadyRunning);
        return;
    }
    // The countdown is short when a train is already on an approach section, or when the throat
    // has no first approach section to watch.
    const bool shortOne = approach1 == 0 || approachTaken(w, approach1, approach2);
    TRec_Zadan_DSP& z = throat(w, throatIndex);
    z.put = uint8_t(put);
    z.napr_poezd = uint8_t(direction);
    z.taimer_vypoln = uint8_t(executionCountdown(shortOne));
    z.faza = uint8_t(platform::random(10));
    z.sost_avtom = 0;
    accepted(w);
}

// A through passage is two tasks for one track, reception at the entry throat and departure at the
// exit throat. Both throats must be free, and both records are written together at the end, so a
// refusal on the way leaves neither half behind.
void Vsp_Zadan_DSP_proh(World& w, const TaskDialogChoice& dialog, int entryThroat, int exitThroat, int group1,
                        int group2, int exitHaulRecord, int haulSideSection, int approach1, int approach2,
                        int direction)
{
    auto eitherHoldsTask = [&] { return holdsTask(throat(w, entryThroat)) || holdsTask(throat(w, exitThroat)); };
    if (eitherHoldsTask()) {
        refuse(w, kAlreadyRunning);
        return;
    }
    const int put = dialog.put;
    const int s = Vspom2(w.data, dialog.Tag, put);
    const int state = s == 0 ? 0 : sectionState(w, s);
    // The exit throat's switch groups already lead from the track and the train has begun to leave.
    auto leavingThrough = [&] {
        // 255 stands for no second switch group; either group leading from the track is enough.
        const bool groupSet = w.model.gorlPut(group1) == put || (group2 != 255 && w.model.gorlPut(group2) == put);
        const int next = Sled_Sekz(w, s, direction);
        return groupSet && next != 0 && !isFree(w, next);
    };
    bool asked = false;
    if (state == 1) {
        const TRec_Sekzii sec = w.model.Sekzii.GetItem(s);
        if (sec.manevr) {
            asked = true;
            if (!ask(w, Put_Str(put, "*-й") + " занят маневровым" + kAfterRelease)) return;
        } else if (sec.napr == direction) {
            // Unlike plain reception, a train ahead in the same direction is accepted only when it
            // is already leaving through the exit throat.
            if (!leavingThrough()) {
                refuse(w, Put_Str(put, "*-й") + " занят");
                return;
            }
            asked = true;
            if (!ask(w, Put_Str(put, "*-й") + " занят" + kThroughAfterRelease)) return;
        }
        if (sec.napr != direction) {
            refuse(w, occupiedByOther(put, direction));
            return;
        }
    } else if (state == 2) {
        if (!leavingThrough()) {
            refuse(w, Put_Str(put, "*-й") + " под маршрутом");
            return;
        }
        asked = true;
        if (!ask(w, Put_Str(put, "*-й") + " под маршрутом" + kThroughAfterRelease)) return;
    }
    // The caller counts haul records from 0 and `haulRecord` from 1, so record 0 is haul 1.
    const HaulRecord h = haulRecord(w, exitHaulRecord + 1);
    // The same opposing-arrow test as in `haulRefusal`. It comes after the question, so it sees
    // the lamps as they are when the order is stored.
    if (lampState(w, direction == 0 ? h.arrowN : h.arrowCh) == 1 && isFree(w, haulSideSection)) {
        refuse(w, std::string("Перегон занят ") + (direction == 0 ? "нечетным" : "четным"));
        return;
    }
    // The model ran while the question was open: another task may have taken a throat.
    if (asked && eitherHoldsTask()) {
        refuse(w, kAlreadyRunning);
        return;
    }
    const bool shortOne = approachTaken(w, approach1, approach2);
    TRec_Zadan_DSP& in = throat(w, entryThroat);
    in.put = uint8_t(put);
    in.napr_poezd = uint8_t(direction);
    in.taimer_vypoln = uint8_t(executionCountdown(shortOne));
    in.faza = uint8_t(platform::random(10));
    TRec_Zadan_DSP& out = throat(w, exitThroat);
    out.put = uint8_t(put);
    out.napr_poezd = uint8_t(direction);
    // The exit throat gets the fixed minimum, so its countdown is not set longer than the entry's.
    out.taimer_vypoln = 5;
    out.faza = uint8_t(platform::random(10));
    accepted(w);
}

}  // namespace vorn
