#include "simulation/duty_officers/simulated_officers.h"

#include "diagram/indication.h"
#include "line_model/builtin_line.h"
#include "line_model/free_track.h"
#include "line_model/texts.h"
#include "line_model/topology.h"
#include "line_model/track_codes.h"
#include "simulation/world.h"
#include "platform/ticks.h"
#include "simulation/duty_officers/duty_line.h"
#include "simulation/duty_officers/task_operations.h"
#include "simulation/step_guard.h"
#include "simulation/messages.h"
#include "simulation/trains/braking.h"
#include "simulation/trains/movement.h"

#include <array>
#include <string>
#include <vector>

namespace vorn {
namespace {

using namespace builtin;

int R(int n) { return platform::random(n); }

void lock(World& w, int s) { Ustan_Sekz(w, s, 4); }

// The duty officer gives himself a task at throat zi.
void giveOwnTask(World& w, int zi, int put, int direction)
{
    TRec_Zadan_DSP& z = throat(w, zi);
    z.put = uint8_t(put);
    z.napr_poezd = uint8_t(direction);
    z.taimer_vypoln = uint8_t(5 + R(16));
    z.faza = uint8_t(R(10));
    z.sost_avtom = 0;
    w.port().taskListChanged();
}

// A put-out that gives no task after all (its train gone, or a task given meanwhile) ends as one
// that acted: the throat may arm again for the next train.
void standDown(TRec_Zadan_DSP& z)
{
    if (z.sost_avtom == 255) z.sost_avtom = 0;
}

std::string lengthAndWeight(const TRec_Poezd& p)
{
    return "\r\rДлина - " + std::to_string(conventionalWagons(p.dlina_sost)) + " у.в., вес - " +
           std::to_string(int(p.ves) * 100) + " т.";
}

// One of the three put-outs: trains standing on `section` are put out through throat `zi`.
struct PutOut {
    int zi;
    int section;       // where the trains stand
    int trainDir;      // their direction
    int clearSection;  // must be free to arm
    int lamp;          // the signal from `section`, off to arm
    int station;
    int park;          // for `Vibor_Put`
    int taskDir;       // the task's train direction
};

// Station 12's: a train formed there is put out, any other offered for reception.
void actStation12(World& w, const PutOut& o, uint32_t ident)
{
    const TRec_Poezd* p = w.model.Poezd.findIdent(ident);
    const int g = Vibor_Put(w, 12, p->vid_dvij, o.park);
    if (g == 0) {
        Soobshenie(w, std::to_string(p->nom) + "-й на I-м пути по Сургуту, принимать некуда", 12, 0, 1);
        if (throat(w, o.zi).sost_avtom == 255) throat(w, o.zi).sost_avtom = 254;
        return;
    }
    const std::string phrase = Put_Str(g, "на *-й");
    if (p->stanz_form == 12) {
        std::string text;
        if (p->vid_dvij == 1)
            text = "по Сургуту выставляю \r" + ConvertTipSostav(p->tip_sost) + " " + phrase + lengthAndWeight(*p);
        else if (p->vid_dvij == 2)
            text = "по Сургуту выставляю " + std::to_string(p->nom) + "-й " + phrase;
        else
            text = "по Сургуту выставляю локомотив " + phrase;
        giveOwnTask(w, o.zi, g, o.taskDir);
        Soobshenie(w, text, 12, 0, 1);
        return;
    }
    const bool yes = Soobshenie(w, std::to_string(p->nom) + "-й на I-м пути по Сургуту, принимаю " + phrase, 12, 1, 1);
    // The model ran under the question: the train may have gone, the trainee may have given a task.
    TRec_Zadan_DSP& z = throat(w, o.zi);
    if (w.model.Poezd.findIdent(ident) == nullptr || holdsTask(z)) {
        standDown(z);
        return;
    }
    if (yes)
        giveOwnTask(w, o.zi, g, o.taskDir);
    else if (z.sost_avtom == 255)
        z.sost_avtom = 253;
}

// Station 1's: the train is put out onto a track of the stub's park.
void actStation1(World& w, const PutOut& o, uint32_t ident)
{
    const TRec_Poezd* p = w.model.Poezd.findIdent(ident);
    const int g = Vibor_Put(w, 1, p->vid_dvij, o.park);
    if (g == 0) {
        Soobshenie(w, ConvertVidSostav(p->vid_dvij) + " по Нижневартовску-I выставлять некуда", 1, 0, 1);
        if (throat(w, o.zi).sost_avtom == 255) throat(w, o.zi).sost_avtom = 254;
        return;
    }
    const std::string phrase = Put_Str(g, "на *-й");
    std::string text = "по Нижневартовску-I выставляю \r" + ConvertTipSostav(p->tip_sost);
    if (p->vid_dvij == 4)
        text += " " + phrase;
    else if (o.zi == kSecondParkPutOut)
        text += " №" + std::to_string(p->nom) + " " + phrase;
    else
        text += " " + phrase + lengthAndWeight(*p);
    Soobshenie(w, text, 1, 0, 1);
    if (w.model.Poezd.findIdent(ident) == nullptr || holdsTask(throat(w, o.zi))) {
        standDown(throat(w, o.zi));
        return;
    }
    giveOwnTask(w, o.zi, g, o.taskDir);
}

void putOut(World& w, const PutOut& o)
{
    const TRec_Sekzii& at = w.model.Sekzii.GetItem(o.section);
    TRec_Zadan_DSP& z = throat(w, o.zi);
    // Station 1's first park: not while a passenger train comes in on the haul. The haul is walked
    // last, only when everything else lets the put-out arm.
    if (at.sost == 1 && at.napr == o.trainDir && isFree(w, o.clearSection) && lampState(w, o.lamp) == 0 &&
        !holdsTask(z) && z.sost_avtom == 0 && (o.zi != kFirstParkPutOut || Pereg_Svoboden(w, 1, 2))) {
        z.sost_avtom = uint8_t(5 + R(6));
        z.faza = uint8_t(R(10));
    }
    if (z.faza != w.clock.Vrem_Des || z.sost_avtom < 1 || z.sost_avtom > 254) return;
    const int i = w.model.Poezd.Find_index_sekz(o.section);
    if (i < 0) return;
    const TRec_Poezd& p = w.model.Poezd.GetItem(i);
    if (z.sost_avtom == 253) {
        if (Vibor_Put(w, o.station, p.vid_dvij, o.park) == 0) z.sost_avtom = 254;
        return;
    }
    if (z.sost_avtom == 254) {
        if (Vibor_Put(w, o.station, p.vid_dvij, o.park) != 0) z.sost_avtom = 0;
        return;
    }
    if (--z.sost_avtom != 0) return;
    // Set before anything is said: the steps under the box must not act again.
    z.sost_avtom = 255;
    if (o.station == kSurgut)
        actStation12(w, o, p.ident);
    else
        actStation1(w, o, p.ident);
}

const char* reportVerb(int vid) { return vid == 0 ? "прибыл" : vid == 1 ? "отправился" : "проследовал"; }

// The duty officer of station t speaks with its busy flag set, so its reports wait meanwhile.
bool askBusy(World& w, int t, const std::string& text, int box)
{
    w.model.Stanz.GetItem(t).dsp_zanyat = 1;
    const bool answer = Soobshenie(w, text, 100 + t, box, 1);
    w.model.Stanz.GetItem(t).dsp_zanyat = 0;
    return answer;
}

enum class TrainStep { Next, EndOfStep };

// Item 4 for one train: its reports, its readiness and the end of its stand; `at` is where the
// train stood in the list when the step began.
TrainStep officersOnTrain(World& w, uint32_t ident, int at)
{
    TRec_Poezd* p = w.model.Poezd.findIdent(ident, at);
    const int t = Put_Po_Sekz(w, p->sekz_gol, 1);
    const int tr = Put_Po_Sekz(w, p->sekz_gol, 0);
    const bool busy = t != 0 && w.model.Stanz.GetItem(t).dsp_zanyat != 0;
    bool spoke = false;  // a question was answered No: this train goes on, the others wait a step
    if (p->dokl_taimer != 0 && !busy) {
        if (p->dokl_taimer > 1) {
            --p->dokl_taimer;
        } else {
            p->dokl_taimer = 0;
            const int vid = p->dokl_vid;
            if (vid <= 2) {
                const std::string text = std::to_string(p->nom) + "-й " + reportVerb(vid) + " в " +
                                         std::to_string(p->dokl_min) + " мин.";
                p->dokl_min = 0;
                p->dokl_vid = 0;
                if (w.settings.Dokl) {
                    Soobshenie(w, text, 0, 0, 1);
                    return TrainStep::EndOfStep;
                }
            } else if (vid == 3 || vid == 5 || vid == 6) {
                if (Find_Zadan(w.model, t, p->napr, tr)) {
                    p->dokl_vid = 4;
                    return TrainStep::EndOfStep;
                }
                const int haul =
                    t == kUltYagun && p->napr == 0 ? (p->stanz_nazn < kUltYagun ? kUltYagunMainHaul : kBranchHaul) : 0;
                const int napr = p->napr, nom = p->nom;
                // Off a station track there is no duty officer to ask.
                if (t != 0 && Vsp_Zadan_DSP_otpr(w, t, napr, haul, 1, tr)) {
                    bool yes = false;
                    if (vid == 3)
                        yes = askBusy(w, t, ", " + std::to_string(nom) + "-й к отправлению готов.\n\rОтправить " +
                                                Put_Str(tr, "с *-го") + "?", 2);
                    else if (vid == 5)
                        yes = askBusy(w, t, ". \n\rОтправить " + std::to_string(nom) + "-й " + Put_Str(tr, "с *-го") + "?", 2);
                    spoke = vid != 6;
                    p = w.model.Poezd.findIdent(ident);
                    if (p == nullptr) return TrainStep::EndOfStep;
                    if (yes) {
                        // Checked again: the model ran while the question was open. A refusal is told,
                        // and the train is looked at again later like one that could not be sent.
                        p->dokl_vid = 5;
                        w.model.Stanz.GetItem(t).dsp_zanyat = 1;
                        const bool possible = departureStillPossible(w, t, napr, haul);
                        w.model.Stanz.GetItem(t).dsp_zanyat = 0;
                        if (possible) {
                            Vsp_Zadan_DSP_otpr(w, t, napr, haul, 2, tr);
                            p->dokl_vid = 4;
                        } else if ((p = w.model.Poezd.findIdent(ident)) != nullptr) {
                            p->dokl_taimer = uint8_t(60 + R(60));
                        }
                        return TrainStep::EndOfStep;
                    }
                    p->dokl_vid = 6;
                    p->dokl_taimer = uint8_t(60 + R(60));
                } else {
                    if (vid == 3 && t != 0) {
                        askBusy(w, t, ", " + std::to_string(nom) + "-й к отправлению готов.", 0);
                        p = w.model.Poezd.findIdent(ident);
                        if (p == nullptr) return TrainStep::EndOfStep;
                    }
                    p->dokl_vid = 5;
                    p->dokl_taimer = uint8_t(60 + R(60));
                    return TrainStep::EndOfStep;
                }
            }
        }
    } else if (p->dokl_vid == 4 && !Find_Zadan(w.model, t, p->napr, tr)) {
        p->dokl_vid = 6;
        p->dokl_taimer = uint8_t(60 + R(60));
    }

    // Readiness: the stand is within five minutes of its end and the exit signal is closed.
    if (p->dokl_vid < 3 && p->tr_st != 0 && int(p->stoyanka) > int(p->tr_st) - 300 && t != 0 &&
        w.model.Stanz.GetItem(t).razr_lamp != 0 && t != p->stanz_nazn && Vich_Signal(w, *p, p->sekz_gol) == 0 &&
        (t != kSurgut || p->nom % 2 == 0)) {
        p->dokl_taimer = uint8_t(5 + R(55));
        p->dokl_vid = 3;
    }

    const TrainStep after = spoke ? TrainStep::EndOfStep : TrainStep::Next;
    // The end of the stand.
    if (p->tr_st == 0 || p->stoyanka <= p->tr_st) return after;
    const bool odd12 = t == kSurgut && p->nom % 2 == 1;
    if (t != p->stanz_nazn && !odd12) {
        p->tr_st = 0;
    } else if (t == kSurgut) {
        if (p->napr == 0) Smena_Napr_Poezd(w, *p);
        const int slot5 = w.model.gorlPut(kSurgutThroatSlot);
        const bool viaFarThroat = tr == 101 || tr == 103 || tr == 104;
        if (viaFarThroat) {
            if (isFree(w, kSurgutExitViaFarThroat) && isFree(w, kSurgutThroat)) {
                setGroup(w, kSurgutThroatSlot, tr);
                setGroup(w, kSurgutExitSlot, 3);
                lock(w, kSurgutExitViaFarThroat);
                lock(w, kSurgutThroat);
                Zajech_Lamp(w, kSurgutFarThroatLamp, 3);
                p->tr_st = 0;
            }
        } else {
            const bool slot5Away = slot5 == 101 || slot5 == 103 || slot5 == 104;
            if (isFree(w, kSurgutExit) && (slot5Away || isFree(w, kSurgutThroat))) {
                if (!slot5Away) setGroup(w, kSurgutThroatSlot, 101);
                setGroup(w, kSurgutTrackSlot, tr);
                lock(w, kSurgutExit);
                Zajech_Lamp(w, kSurgutExitLamp, 3);
                p->tr_st = 0;
            }
        }
    } else if (t == kNizhnevartovsk) {
        if (tr <= 100) {
            if (isFree(w, kFirstParkStub) && isFree(w, kFirstParkBeyond) && Pereg_Svoboden(w, 1, 2)) {
                setGroup(w, kFirstParkSlot, tr);
                setGroup(w, kFirstParkExitSlot, 104);
                lock(w, kFirstParkBeyond);
                lock(w, kFirstParkStub);
                Zajech_Lamp(w, kFirstParkLamp, 3);
                p->tr_st = 0;
            }
        } else if (isFree(w, kSecondParkStub) && isFree(w, kSecondParkBeyond)) {
            setGroup(w, kSecondParkSlot, tr);
            lock(w, kSecondParkStub);
            lock(w, kSecondParkBeyond);
            Zajech_Lamp(w, kSecondParkLamp, 3);
            p->tr_st = 0;
        }
    }
    return after;
}

void avtomDsp(World& w)
{
    static constexpr PutOut kPutOuts[3] = {
        // Сургут: trains standing on I-й путь beyond the station
        {kSurgutPutOut, kSurgutTrackI, 0, kSurgutThroat, kSurgutPutOutSignal, kSurgut, 0, 0},
        // Нижневартовск-I: the first park's stub
        {kFirstParkPutOut, kFirstParkStub, 1, kFirstParkBeyond, kFirstParkPutOutSignal, kNizhnevartovsk, 2, 1},
        // Нижневартовск-I: the second park's stub
        {kSecondParkPutOut, kSecondParkStub, 1, kSecondParkBeyond, kSecondParkPutOutSignal, kNizhnevartovsk, 1, 1},
    };
    for (const PutOut& o : kPutOuts) guardStep(w, [&] { putOut(w, o); });

    // The trains: the list may change under a box, so each is held by its identity.
    struct Held {
        uint32_t ident;
        int at;
    };
    // A list of up to 256 trains (the snapshot counts them in a byte) is looked at on the stack, so
    // nothing is allocated in a step; a longer one is gathered into a vector.
    constexpr size_t kInPlace = 256;
    std::array<int, kInPlace> inPlace;
    std::array<Held, kInPlace> heldInPlace;
    std::vector<Held> many;
    const Held* held = heldInPlace.data();
    size_t count = 0;
    const TPoezd& trains = w.model.Poezd;
    const unsigned phase = unsigned(w.clock.Vrem_Des);
    // Whether the train steps now, without a branch: most of the list waits in the queues, and which
    // of the others step in this tenth follows no pattern a branch predictor learns.
    static constexpr auto kOfficersKinds = [] {
        std::array<uint8_t, 256> kinds{};
        kinds[1] = kinds[2] = kinds[4] = 1;  // freight, passenger, light locomotive
        return kinds;
    }();
    const auto steps = [phase](const TRec_Poezd& p) { return unsigned(p.faza == phase) & kOfficersKinds[p.vid_dvij]; };
    if (const int n = trains.Count(); size_t(n) <= kInPlace) {
        for (int i = 0; i < n; ++i) {
            inPlace[count] = i;
            count += steps(trains.GetItem(i));
        }
        for (size_t k = 0; k < count; ++k) heldInPlace[k] = {trains.GetItem(inPlace[k]).ident, inPlace[k]};
    } else {
        for (int i = 0; i < n; ++i)
            if (const TRec_Poezd& p = trains.GetItem(i); steps(p) != 0) many.push_back({p.ident, i});
        held = many.data();
        count = many.size();
    }
    for (size_t k = 0; k < count; ++k) {
        const Held& h = held[k];
        if (w.model.Poezd.findIdent(h.ident, h.at) == nullptr) continue;
        TrainStep step = TrainStep::Next;
        guardStep(w, [&] { step = officersOnTrain(w, h.ident, h.at); });
        if (step == TrainStep::EndOfStep) return;
    }
}

}  // namespace

int conventionalWagons(int lengthDm)
{
    int q = lengthDm / 140;
    const int r = lengthDm % 140;
    if (2 * r > 140 || (2 * r == 140 && q % 2 != 0)) ++q;
    return q;
}

void Avtom_DSP(World& w) { avtomDsp(w); }

}  // namespace vorn
