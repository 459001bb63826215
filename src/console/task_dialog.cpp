/*
 * Models the station task dialog without a window: it keeps the state of the buttons, turns the
 * selection into one task call and hands that on for execution. Clicks change only
 * TaskDialogState; OK works out a TaskCall from it, asking or refusing through messages, and
 * without a call no task is given. Tracks are held as places in the button column and translated
 * to track codes through the station table. The tasks themselves live in the throats of the model,
 * which cancelling clears and the task list reads. Train direction 0 is even and 1 is odd.
 */
#include "console/task_dialog.h"

#include "line_model/track_codes.h"
#include "simulation/world.h"
#include "simulation/duty_officers/duty_line.h"
#include "simulation/duty_officers/task_execution.h"
#include "simulation/messages.h"

#include <cmath>

namespace vorn {
namespace {

using D = TaskDirection;

struct TrackButton {
    const char* caption;
    // 0 marks an unused button. Tracks with an A have 100 added, so 2A is 102 while track 2 is 2.
    int code;
};
// Per station the eleven buttons top to bottom; an empty caption is a button the station leaves unused.
struct StationLayout {
    int station;
    const char* caption;
    TrackButton tracks[kTrackButtons];
    // A place in `tracks`, not a track code: 4 at station 3 is the button of track I.
    int checkedTrack;
    // Indexed by the value of TaskDirection, so the order of that enum and of these lists must
    // agree.
    std::array<bool, kTaskDirections> directions;
    D checkedDirection;
};
const StationLayout kStations[5] = {
    {1, "Задание для ДСП Нижневартовск-I",
     {{"2A", 102}, {" IA", 101}, {"3A", 103}, {"5A", 105}, {"7", 7}, {"6", 6}, {"5", 5}, {"4", 4}, {"3", 3}, {"2", 2}, {" I", 1}},
     1, {true, false, false, false, true, false}, D::PriemCh},
    {3, "Задание для ДСП Мегион",
     {{"8", 8}, {"6", 6}, {"4", 4}, {"2", 2}, {" I", 1}, {"3", 3}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}},
     4, {true, true, true, true, true, true}, D::PriemCh},
    {5, "Задание для ДСП Лангепас",
     {{"7", 7}, {"6", 6}, {"4", 4}, {"2", 2}, {" I", 1}, {"3", 3}, {"5", 5}, {"", 0}, {"", 0}, {"", 0}, {"", 0}},
     4, {true, true, true, true, true, true}, D::PriemCh},
    {7, "Задание для ДСП Ульт-Ягун",
     {{"8", 8}, {"6", 6}, {"4", 4}, {"2", 2}, {" I", 1}, {"5", 5}, {"3", 3}, {"7", 7}, {"", 0}, {"", 0}, {"", 0}},
     4, {true, true, true, true, true, true}, D::PriemCh},
    {12, "Задание для ДСП Сургут",
     {{"", 0}, {"4A", 104}, {"3A", 103}, {" IA", 101}, {"2A", 102}, {"7A", 107}, {"9A", 109}, {"11A", 111}, {"13A", 113},
      {"15A", 115}, {"17A", 117}},
     3, {true, true, false, true, false, false}, D::OtprCh},
};

const StationLayout* layoutOf(int station)
{
    for (const StationLayout& l : kStations)
        if (l.station == station) return &l;
    return nullptr;
}

// Left of a button centred in a window: (width - 75) / 2 rounded half to even.
int centred(int width)
{
    // A width of 310 gives 235 / 2 = 117.5, rounded to 118; 312 gives 118.5 and also 118. This
    // relies on the default floating-point rounding mode.
    return int(std::nearbyint((width - 75) / 2.0));
}

// For these two directions the side has no say at station 7: station7 answers them before it looks
// at the side.
bool receivesInSide(D d) { return d == D::PriemCh || d == D::OtprNCh; }

void storNijnClick(TaskDialogState& s)
{
    // At station 7 these are tracks 8, 6, 4 and 2, which this side can use and the other cannot.
    for (int i = 0; i < 4; ++i) s.trackEnabled[size_t(i)] = true;
}
void storNoyabClick(TaskDialogState& s)
{
    // The selection leaves the first four places before they are disabled; otherwise OK would
    // still act on a track this side does not allow.
    if (s.track < 4) s.track = kTrackButton1;
    for (int i = 0; i < 4; ++i) s.trackEnabled[size_t(i)] = false;
}
void directionHandler(TaskDialogState& s, D d)
{
    // sideNoyab is left alone while the side panel is disabled, so going back to a direction with
    // a side brings the earlier side and its track limit back. The Tag test keeps the track
    // buttons of other stations as they are.
    if (receivesInSide(d)) {
        // `RadioButtonPriemChClick`
        s.sideEnabled = false;
        if (s.Tag == 7) storNijnClick(s);
    } else {
        // `RadioButtonOtprChClick`
        s.sideEnabled = true;
        if (s.Tag == 7 && s.sideNoyab) storNoyabClick(s);
    }
}

// The throat holds a reception for track t of direction d.
bool holdsReception(World& w, int zi, int t, int d)
{
    // Only track and train direction are compared, so the caller must pass the direction that
    // enters at this throat; the other direction would find a departure instead.
    const TRec_Zadan_DSP& z = throat(w, zi);
    return z.put == t && z.napr_poezd == d;
}

bool refuse(World& w, const std::string& text)
{
    // The false result lets branchConflict return it directly; the station functions drop it
    // through the comma operator and return nullopt.
    Soobshenie(w, text, 0, 0, 2);
    return false;
}

// The lengths of the argument lists are tied to ButtonOkClick, which reads five for a departure,
// four for a reception and nine for a pass-through.
TaskCall departure(int station, int napr, int haul) { return {TaskCall::Op::Departure, {station, napr, haul, 0, 0}}; }
TaskCall reception(int zi, int a1, int a2, int napr) { return {TaskCall::Op::Reception, {zi, a1, a2, napr}}; }
TaskCall passThrough(std::vector<int> args) { return {TaskCall::Op::PassThrough, std::move(args)}; }

// Station 7: a task on one side of the junction blocks the other side's tracks that would cross it.
bool branchConflict(World& w, int t, bool towardsBranch)
{
    // Both branches keep one rule: in the order given by Por_Put, the track used at throat 1 must
    // come strictly before the one used at throat 2. Orders 3 and 5 may stand together; 5 and 3,
    // or 4 and 4, are refused. With no task on the other side there is nothing to compare.
    if (!towardsBranch) {
        const TRec_Zadan_DSP& z2 = throat(w, 2);
        if (holdsTask(z2) && Por_Put(t) >= Por_Put(z2.put)) return refuse(w, "Выполняется задание на(с) Ноябрьск(а)");
    } else {
        const TRec_Zadan_DSP& z1 = throat(w, 1);
        if (holdsTask(z1) && Por_Put(z1.put) >= Por_Put(t)) return refuse(w, "Выполняется задание на(с) Нижневартовск(а)");
    }
    return true;
}

const char* const kOddTaken = "На данный путь уже есть задание на прием нечетного";
const char* const kEvenTaken = "На данный путь уже есть задание на прием четного";

std::optional<TaskCall> station1(World& w, D d, int t)
{
    if (d == D::OtprNCh) {
        if (t > 100) {
            // A departure from an A track is still possible when section 1 is occupied or under a
            // route, but only after the trainee agrees; declining gives no call. In any other
            // state nothing is asked.
            const int state = sectionState(w, 1);
            const char* q = state == 1 ? "I-й путь занят\r\nОтправить состав после его освобождения?"
                          : state == 2 ? "I-й путь под маршрутом\r\nОтправить состав после его освобождения?" : nullptr;
            if (q && !Soobshenie(w, q, 0, 1, 2)) return std::nullopt;
        }
        return departure(1, 1, 0);
    }
    if (d == D::PriemCh) {
        // Unlike the departure above, a reception leaves no choice: track I, a track already due
        // for an odd reception at throat 6 or 7, and an A track while section 1 is not free are
        // refused outright. The first test that applies decides the message.
        if (t == 1) return refuse(w, "На I-й путь принимать нельзя"), std::nullopt;
        if (holdsReception(w, 6, t, 1) || holdsReception(w, 7, t, 1)) return refuse(w, kOddTaken), std::nullopt;
        if (t > 100 && !isFree(w, 1)) return refuse(w, "I-й путь занят"), std::nullopt;
        return reception(0, 17, 18, 0);
    }
    return std::nullopt;
}

// Stations 3 and 5 share one pattern: throats a (even side) and b, hauls and sections.
struct SmallStaffed {
    // Throat a takes odd trains in and lets even ones out; throat b does the reverse.
    int station, a, b;
    int evenApproach[2], oddApproach[2];
    int group1Even, group1Odd, haulEven, haulOdd, sideEven, sideOdd;
};
// taskListText repeats the throat numbers of both stations and computes b as a + 1, so a change
// here must be made there too.
constexpr SmallStaffed kMegion{3, 8, 9, {79, 80}, {69, 70}, 11, 12, 1, 2, 71, 78};
constexpr SmallStaffed kLangepas{5, 10, 11, {137, 138}, {109, 110}, 13, 14, 3, 4, 111, 136};

std::optional<TaskCall> station3or5(World& w, const SmallStaffed& k, D d, int t)
{
    switch (d) {
    case D::OtprCh: return departure(k.station, 0, 0);
    case D::PriemNCh:
        // The opposite throat is asked: an even reception already set there for the same track
        // would bring two trains onto it.
        if (holdsReception(w, k.b, t, 0)) return refuse(w, kEvenTaken), std::nullopt;
        return reception(k.a, k.oddApproach[0], k.oddApproach[1], 1);
    case D::OtprNCh: return departure(k.station, 1, 0);
    case D::PriemCh:
        if (holdsReception(w, k.a, t, 1)) return refuse(w, kOddTaken), std::nullopt;
        return reception(k.b, k.evenApproach[0], k.evenApproach[1], 0);
    case D::ProhCh:
        // A pass-through names the entry throat first and the exit throat second, and uses the
        // same approach pair as a reception of that direction.
        return passThrough({k.b, k.a, k.group1Even, 255, k.haulEven, k.sideEven, k.evenApproach[0], k.evenApproach[1], 0});
    case D::ProhNCh:
        return passThrough({k.a, k.b, k.group1Odd, 255, k.haulOdd, k.sideOdd, k.oddApproach[0], k.oddApproach[1], 1});
    }
    return std::nullopt;
}

std::optional<TaskCall> station7(World& w, D d, bool noyab, int t)
{
    // This direction and the even reception below do not depend on the side, so they are settled
    // before branchConflict, which could refuse them over a task at the junction.
    if (d == D::OtprNCh) return departure(7, 1, 0);
    if (d == D::PriemCh) {
        if (holdsReception(w, 1, t, 1) || holdsReception(w, 2, t, 1)) return refuse(w, kOddTaken), std::nullopt;
        return reception(3, 205, 206, 0);
    }
    // The remaining directions use throat 1 or throat 2, chosen by the side, and can meet a task
    // of the other one.
    if (!branchConflict(w, t, noyab)) return std::nullopt;
    switch (d) {
    case D::OtprCh: return departure(7, 0, noyab ? 12 : 6);
    case D::PriemNCh: return noyab ? reception(2, 349, 350, 1) : reception(1, 181, 182, 1);
    case D::ProhCh:
        // Even trains enter at throat 3 and leave through 2 or 1; the odd case below swaps entry
        // and exit.
        return noyab ? passThrough({3, 2, 1, 2, 11, 184, 205, 206, 0}) : passThrough({3, 1, 1, 2, 5, 183, 205, 206, 0});
    case D::ProhNCh:
        return noyab ? passThrough({2, 3, 3, 255, 6, 193, 349, 350, 1}) : passThrough({1, 3, 3, 255, 6, 193, 181, 182, 1});
    default: return std::nullopt;
    }
}

std::optional<TaskCall> station12(World& w, D d, int t)
{
    if (d == D::OtprCh) return departure(12, 0, 0);
    if (d == D::PriemNCh) {
        // Throats 4 and 5 face each other: a reception at one is refused while the other holds a
        // reception for the same track.
        if (holdsReception(w, 5, t, 0)) return refuse(w, kEvenTaken), std::nullopt;
        return reception(4, 298, 299, 1);
    }
    if (d == D::PriemCh) {
        if (holdsReception(w, 4, t, 1)) return refuse(w, kOddTaken), std::nullopt;
        // This side passes 0 for both approach values, unlike the other receptions here.
        return reception(5, 0, 0, 0);
    }
    return std::nullopt;
}

// Throat k holds a task with the same track and train direction as throat j.
bool sameTask(World& w, int k, int j)
{
    // Equality alone does not prove a task, as two throats cleared to zero are equal too; callers
    // test holdsTask first. With a task held, a match marks a pass-through.
    const TRec_Zadan_DSP &a = throat(w, k), &b = throat(w, j);
    return a.put == b.put && a.napr_poezd == b.napr_poezd;
}

std::string P(World& w, int zi, const char* pattern) { return Put_Str(throat(w, zi).put, pattern); }

}  // namespace

const char* trackButtonName(int place)
{
    static constexpr const char* kNames[kTrackButtons] = {"RadioButton8", "RadioButton6", "RadioButton4", "RadioButton2",
                                                          "RadioButton1", "RadioButton3", "RadioButton5", "RadioButton7",
                                                          "RadioButton9", "RadioButton11", "RadioButton13"};
    // The number in the name is neither the place nor the track: place 0 is RadioButton8, which at
    // station 1 stands for track 2A. A place outside the column gives an empty name.
    return place >= 0 && place < kTrackButtons ? kNames[place] : "";
}

int trackCodeOf(int station, int place)
{
    const StationLayout* l = layoutOf(station);
    // 0 covers an unknown station, a place outside the column and an unused button alike.
    return l && place >= 0 && place < kTrackButtons ? l->tracks[place].code : 0;
}

void openTaskDialog(World& w, TaskDialogState& s, int station)
{
    const StationLayout* l = layoutOf(station);
    if (!l) return;
    // Set before directionHandler runs, since the handler tests Tag for station 7. An unknown
    // station has already returned with the state untouched.
    s.Tag = station;
    s.caption = l->caption;
    for (int i = 0; i < kTrackButtons; ++i) {
        s.trackCaption[size_t(i)] = l->tracks[i].caption;
        s.trackEnabled[size_t(i)] = l->tracks[i].code != 0;
    }
    s.track = l->checkedTrack;
    s.directionEnabled = l->directions;
    // The state lives on between openings, and the handler runs only when the direction changes;
    // otherwise sideEnabled keeps the value it had.
    if (s.direction != l->checkedDirection) {
        s.direction = l->checkedDirection;
        directionHandler(s, s.direction);
    }
    s.sidePanelShown = station == 7;
    // Station 7 opens on the Nizhnevartovsk side whatever was chosen before, with its first four
    // tracks enabled.
    if (station == 7 && s.sideNoyab) {
        s.sideNoyab = false;
        storNijnClick(s);
    }
    s.width = station == 7 ? 485 : 310;
    s.okLeft = station == 7 ? 203 : centred(s.width);
    // At a width of 310 OK stands at 118, which puts Cancel at 30 and Close at 206.
    s.cancelLeft = station == 7 ? 115 : s.okLeft - 88;
    s.closeLeft = station == 7 ? 291 : s.okLeft + 88;
    s.bevelWidth = station == 7 ? 450 : 275;
    s.label1Left = station == 7 ? 192 : 110;
    // Taken once at opening; the click functions do not refresh it.
    s.taskList = taskListText(w, station);
}

int Vspom1(const TaskDialogState& s) { return trackCodeOf(s.Tag, s.track); }

void clickDirection(TaskDialogState& s, TaskDirection d)
{
    // A click on a direction the station lacks changes neither the selection nor the side panel.
    if (!s.directionEnabled[size_t(d)]) return;
    s.direction = d;
    directionHandler(s, d);
}

void clickSide(TaskDialogState& s, bool noyab)
{
    if (!s.sideEnabled) return;
    s.sideNoyab = noyab;
    if (noyab)
        storNoyabClick(s);
    else
        storNijnClick(s);
}

void clickTrack(TaskDialogState& s, int place)
{
    if (place >= 0 && place < kTrackButtons && s.trackEnabled[size_t(place)]) s.track = place;
}

std::optional<TaskCall> taskCallFor(World& w, const TaskDialogState& s)
{
    // May show messages on the way. An empty answer covers a refusal, a declined question and a
    // direction the station does not offer.
    const int t = Vspom1(s);
    switch (s.Tag) {
    case 1: return station1(w, s.direction, t);
    case 3: return station3or5(w, kMegion, s.direction, t);
    case 5: return station3or5(w, kLangepas, s.direction, t);
    case 7: return station7(w, s.direction, s.sideNoyab, t);
    case 12: return station12(w, s.direction, t);
    default: return std::nullopt;
    }
}

void ButtonOkClick(World& w, const TaskDialogState& s)
{
    const std::optional<TaskCall> call = taskCallFor(w, s);
    if (!call) return;
    TaskDialogChoice choice;
    choice.Tag = s.Tag;
    // Passed beside the arguments, because the calls built by the station functions do not contain
    // the chosen track.
    choice.put = Vspom1(s);
    choice.otprCh = s.direction == D::OtprCh;
    choice.prohCh = s.direction == D::ProhCh;
    const std::vector<int>& a = call->args;
    switch (call->op) {
    case TaskCall::Op::Departure: Vsp_Zadan_DSP_otpr(w, a[0], a[1], a[2], a[3], a[4], choice); break;
    case TaskCall::Op::Reception: Vsp_Zadan_DSP_priem(w, choice, a[0], a[1], a[2], a[3]); break;
    case TaskCall::Op::PassThrough: Vsp_Zadan_DSP_proh(w, choice, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]); break;
    }
}

void ButtonOtmenaClick(World& w, const TaskDialogState& s)
{
    bool any = false;
    auto& list = w.model.Zadan_DSP.items();
    for (TRec_Zadan_DSP& z : list) {
        // holdsTask is asked before the fields are cleared, and `any` remembers the answer for the
        // closing message.
        if (z.stanz != s.Tag || !holdsTask(z)) continue;
        any = true;
        z.put = z.napr_poezd = z.taimer_vypoln = z.faza = z.taimer_zapros = z.sost_avtom = 0;
        if (z.pereg != 0) {
            TRec_Pereg& h = w.model.Pereg.GetItem(z.pereg);
            // The haul is reset only when the direction requested on it is this throat's own; a
            // request for the other direction stays. The value 2 is neither direction 0 nor 1, and
            // the timer and phase of the change are cleared with it.
            if (h.napr_zad == z.napr_gorl) {
                h.napr_zad = 2;
                h.taimer_smeny = 0;
                h.faza_smeny = 0;
            }
        }
    }
    Soobshenie(w, any ? "Все задания отменены" : "Текущих заданий нет", 0, 0, 0);
}

std::string taskListText(World& w, int station)
{
    std::string r;
    const std::string next = "\n\r";
    auto holds = [&](int zi) { return holdsTask(throat(w, zi)); };
    auto np = [&](int zi) { return throat(w, zi).napr_poezd; };
    auto put = [&](int zi) { return throat(w, zi).put; };
    switch (station) {
    case 1:
        // At throat 0 direction 0 is a train coming in and 1 a train going out, so one throat
        // gives at most one of these two lines.
        if (holds(0) && np(0) == 0) r += "Принять четный " + P(w, 0, "на *-й") + next;
        if (holds(0) && np(0) == 1) r += "Отправить нечетный " + P(w, 0, "с *-го") + next;
        if (holds(6) && np(6) == 1) r += "Выставить из тупика нечетный " + P(w, 6, "на *-й") + next;
        if (holds(7) && np(7) == 1) r += "Выставить из тупика нечетный " + P(w, 7, "на *-й");
        break;
    case 3:
    case 5: {
        const int a = station == 3 ? 8 : 10, b = a + 1;
        // Throats 8 and 9 both on track 4 with direction 0 make one pass-through line. The lines
        // further down need different tracks, so the same task is not listed again as a departure
        // and a reception.
        if (holds(a) && sameTask(w, a, b) && np(a) == 0) r += "Напроход четный " + P(w, a, "по *-му") + next;
        if (holds(a) && sameTask(w, a, b) && np(a) == 1) r += "Напроход нечетный " + P(w, a, "по *-му") + next;
        // One direction reads differently at the two throats: 0 is a departure at a and a
        // reception at b, 1 the reverse.
        if (holds(a) && put(a) != put(b) && np(a) == 0) r += "Отправить четный " + P(w, a, "с *-го") + next;
        if (holds(a) && put(a) != put(b) && np(a) == 1) r += "Принять нечетный " + P(w, a, "на *-й") + next;
        if (holds(b) && put(b) != put(a) && np(b) == 0) r += "Принять четный " + P(w, b, "на *-й");
        if (holds(b) && put(b) != put(a) && np(b) == 1) r += "Отправить нечетный " + P(w, b, "с *-го");
        break;
    }
    case 7:
        // Throat 3 is common to both sides; whether throat 1 or throat 2 repeats its task tells
        // which town the pass-through belongs to.
        if (holds(3) && sameTask(w, 3, 1) && np(3) == 0) r += "Напроход четный " + P(w, 1, "по *-му") + " на Нижневартовск" + next;
        if (holds(3) && sameTask(w, 3, 1) && np(3) == 1) r += "Напроход нечетный " + P(w, 1, "по *-му") + " с Нижневартовска" + next;
        if (holds(3) && sameTask(w, 3, 2) && np(3) == 0) r += "Напроход четный " + P(w, 2, "по *-му") + " на Ноябрьск" + next;
        if (holds(3) && sameTask(w, 3, 2) && np(3) == 1) r += "Напроход нечетный " + P(w, 2, "по *-му") + " с Ноябрьска" + next;
        if (holds(1) && put(1) != put(3) && np(1) == 0) r += "Отправить четный " + P(w, 1, "с *-го") + " на Нижневартовск" + next;
        if (holds(1) && put(1) != put(3) && np(1) == 1) r += "Принять нечетный " + P(w, 1, "на *-й") + " с Нижневартовска" + next;
        if (holds(2) && put(2) != put(3) && np(2) == 0) r += "Отправить четный " + P(w, 2, "с *-го") + " на Ноябрьск" + next;
        if (holds(2) && put(2) != put(3) && np(2) == 1) r += "Принять нечетный " + P(w, 2, "на *-й") + " с Ноябрьска" + next;
        // Throat 3 gets a line of its own only when its track differs from those of both side
        // throats.
        if (holds(3) && put(3) != put(1) && put(3) != put(2) && np(3) == 0) r += "Принять четный " + P(w, 3, "на *-й");
        if (holds(3) && put(3) != put(1) && put(3) != put(2) && np(3) == 1) r += "Отправить нечетный " + P(w, 3, "с *-го");
        break;
    case 12:
        // The dialog offers no pass-through at station 12, so its two throats are listed
        // independently.
        if (holds(4) && np(4) == 0) r += "Отправить четный " + P(w, 4, "с *-го") + next;
        if (holds(4) && np(4) == 1) r += "Принять нечетный " + P(w, 4, "на *-й") + next;
        if (holds(5) && np(5) == 0) r += "Принять четный " + P(w, 5, "на *-й");
        if (holds(5) && np(5) == 1) r += "Отправить нечетный " + P(w, 5, "с *-го");
        break;
    default: break;
    }
    return r.empty() ? "нет" : r;
}

}  // namespace vorn
