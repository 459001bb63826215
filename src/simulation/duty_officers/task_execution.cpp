/*
 * Once per model step the throat tasks are walked in a fixed order, and a task's train direction
 * decides whether a reception or a departure is tried for it. Both count down the task's own
 * timer, on the steps where the clock's digit equals the task's phase, and only while the line
 * ahead allows it. On success they lay the switch group, lock the sections, open the signal and
 * clear the task, in that order. A message may let the model run on underneath, so state that
 * stops a second report is written before anything is said, and the task is read again after a
 * permission request.
 */
#include "simulation/duty_officers/task_execution.h"

#include "diagram/indication.h"
#include "line_model/builtin_line.h"
#include "line_model/data_blocks.h"
#include "line_model/texts.h"
#include "line_model/topology.h"
#include "line_model/track_codes.h"
#include "simulation/world.h"
#include "platform/message_box.h"
#include "platform/ticks.h"
#include "simulation/duty_officers/duty_line.h"
#include "simulation/interlocking/route_entry.h"
#include "simulation/step_guard.h"
#include "simulation/messages.h"

#include <algorithm>
#include <string>

namespace vorn {
namespace {

int R(int n) { return platform::random(n); }

bool builtIn(const World& w) { return w.data.Kod_Uchastka == 1; }

void lock(World& w, int s) { Ustan_Sekz(w, s, 4); }

// Throat zi holds a task for trains of direction d.
bool holds(World& w, int zi, int d)
{
    const TRec_Zadan_DSP& z = throat(w, zi);
    return holdsTask(z) && z.napr_poezd == d;
}

// The duty officer asks for the exit permission of throat z's direction.
void askPermission(World& w, const TRec_Zadan_DSP& z)
{
    const int station = z.stanz;
    const bool plain = R(2) == 0;
    const std::string word = R(2) == 0 ? "дайте" : "жду";
    std::string dir = z.napr_gorl == 0 ? " четного" : " нечетного";
    // The end stations have one direction only.
    if (station == 1 || station == int(headerNSt(w.data))) dir.clear();
    if (plain)
        Soobshenie(w, word + " разрешение на отправление" + dir + " по " + Imya_Stanz(w.data, station, 1), station, 0, 1);
    else
        Soobshenie(w, ", " + word + " разрешение на отправление" + dir + ".", 100 + station, 0, 1);
}

// At station 7 the tracks of throats 1 and 2 lie on one side: before throat zi (1 or 2) acts, the
// other throat's switch group must lead to a track on its own side of zi's track.
bool junctionAllows(World& w, int zi, bool departure)
{
    // Throat 1 must use a track of lower order than the one throat 2's group leads to, and throat
    // 2 the reverse. With throat 1 acting for track 3 (order 7) while throat 2's group leads to
    // track 1 (order 5), the group is moved to order 8, which is track 7. Beyond the outermost
    // track Put_Por gives 0, so the group then leads to no track.
    const int other = zi == 1 ? 2 : 1;
    const int m = w.model.gorlPut(other);
    const int t = throat(w, zi).put;
    const bool apart = zi == 1 ? Por_Put(m) > Por_Put(t) : Por_Put(m) < Por_Put(t);
    if ((departure && m == 0) || apart) return true;
    // The other group may be moved only while its own exit section is neither occupied nor locked;
    // until then the task waits for a later step.
    if (!isFree(w, zi == 1 ? builtin::kUltYagunBranchExitSection : builtin::kUltYagunMainExitSection)) return false;
    setGroup(w, other, Put_Por(Por_Put(t) + (zi == 1 ? 1 : -1)));
    return true;
}

// Switch 24 laid at once, without a throw; its strip follows.
void laySwitch24(World& w, int polog)
{
    TRec_Strel& sw = w.model.Strel.GetItem(builtin::kLoopSwitch);
    if (sw.polog == polog) return;
    sw.polog = uint8_t(polog);
    // Any state but 2 becomes 0, even that of an occupied section, so callers test for free
    // sections first.
    Ustan_Sekz(w, builtin::kLoopSwitchSection, sectionState(w, builtin::kLoopSwitchSection) == 2 ? 4 : 0);
}

// The passing loop of station 13: a train on track 2 (321) is let out over switch 24 reversed; one
// on track 1 (322) finds it normal.
void passingLoop(World& w)
{
    using namespace builtin;
    auto oddTrainOn = [&](int s) {
        const TRec_Sekzii& x = w.model.Sekzii.GetItem(s);
        return x.sost == 1 && x.napr == 1;
    };
    auto throatFree = [&] {
        return isFree(w, kLoopThroat[0]) && isFree(w, kLoopThroat[1]) && isFree(w, kLoopThroat[2]);
    };
    const TRec_Zadan_DSP& z2 = throat(w, kUltYagunBranchThroat);
    // An odd train on track 1 goes first, and so does a direction 0 task at the branch throat of
    // station 7, which needs the haul turned the other way. The test of the signal keeps a route
    // already open from being set again.
    if (oddTrainOn(kLoopTrack2) && !w.model.lampGreen(kLoopExitSignal) && !oddTrainOn(kLoopTrack1) &&
        !(holdsTask(z2) && z2.napr_poezd == 0)) {
        // The answer to the request is not used here: each step looks at the haul's direction
        // afresh and asks again until it is 1.
        if (w.model.Pereg.GetItem(kBranchHaul).napr != 1) {
            Prov_Napr_Pereg(w, kInguyagun, 41);
        } else if (throatFree()) {
            laySwitch24(w, 1);
            for (int s : kLoopThroat) lock(w, s);
            Zajech_Lamp(w, kLoopExitSignal, 3);
        }
    }
    if (oddTrainOn(kLoopTrack1)) {
        if (w.model.Pereg.GetItem(kBranchHaul).napr != 1) {
            Prov_Napr_Pereg(w, kInguyagun, 41);
        } else if (throatFree()) {
            laySwitch24(w, 0);
            lock(w, kLoopThroat[2]);
        }
    } else if (isFree(w, kLoopSwitchSection)) {
        // With no odd train on track 1 the switch returns to normal as soon as its section is
        // neither occupied nor locked.
        laySwitch24(w, 0);
    }
    // The train has reached the switch, so the signal closes behind its head and cannot let a
    // second train follow.
    if (w.model.lampGreen(kLoopExitSignal) && sectionState(w, kLoopSwitchSection) == 1)
        Zajech_Lamp(w, kLoopExitSignal, 0);
}

// A row of the task table: a data error in it is shown once and stops only that row.
template <typename F>
void row(World& w, F&& f)
{
    guardStep(w, std::forward<F>(f));
}

}  // namespace

// Gives a track's place in the side-by-side order used at station 7, or 0 for a number outside 1
// to 8. It is the inverse of Put_Por, so both tables must change together: track 3 has order 7,
// and order 7 gives back track 3.
int Por_Put(int put)
{
    static constexpr int kOrder[9] = {0, 5, 4, 7, 3, 6, 2, 8, 1};
    return put >= 1 && put <= 8 ? kOrder[put] : 0;
}

int Put_Por(int order)
{
    static constexpr int kTrack[9] = {0, 8, 6, 4, 2, 1, 5, 3, 7};
    return order >= 1 && order <= 8 ? kTrack[order] : 0;
}

// Sets a reception route at throat zi: a is the section at the throat, b the one at signal L (the
// same section for put-outs), h the haul or 0 for none, k the switch group slot. True comes only
// on the step that opens the route, so a caller can add its own locks and signals then.
bool Ustan_Marsh_Zadan(World& w, int zi, int a, int b, int L, int h, int k)
{
    TRec_Zadan_DSP& z = throat(w, zi);
    if (z.taimer_vypoln == 255 || z.faza != w.clock.Vrem_Des || !isFree(w, a)) return false;
    // The group is laid as soon as section a is free, before a train is in sight.
    setGroup(w, k, z.put);
    const int d = z.napr_gorl;
    // A haul set in the throat's own direction carries trains away from the station, so none can
    // be received from it.
    if (h != 0 && w.model.Pereg.GetItem(h).napr == d) return false;
    if (lampState(w, L) != 0 || !isFree(w, b)) return false;
    const int inner = Sled_Sekz(w, a, 1 - d);
    if (inner == 0 || !isFree(w, inner)) return false;
    // A train approaches when one of the three sections beyond b is occupied or locked.
    int approach = 0;
    // Steps outward from b and stops at the first section that is not free; running out of line
    // before that also ends the attempt.
    for (int i = 0, at = b; i < 3 && approach == 0; ++i) {
        at = Sled_Sekz(w, at, d);
        if (at == 0) return false;
        if (!isFree(w, at)) approach = at;
    }
    if (approach == 0) return false;
    // The timer keeps its value while a condition fails. From 5 it takes five passing steps to
    // reach 0, and the sixth sets the route.
    if (z.taimer_vypoln > 0) {
        --z.taimer_vypoln;
        return false;
    }
    // Station 7 from haul 7: the track must lead where the approaching train is bound.
    if (builtIn(w) && b == 193 && d == 1) {
        // The approach section may be locked with no train on it; the destination is then not
        // checked and the route goes ahead.
        const int i = w.model.Poezd.Find_index_sekz(approach);
        if (i >= 0) {
            const TRec_Poezd& p = w.model.Poezd.GetItem(i);
            const int dest = p.stanz_nazn, t = z.put;
            const TRec_Zadan_DSP &z1 = throat(w, 1), &z2 = throat(w, 2);
            std::string text;
            if (z1.put == t && z1.napr_poezd == 0 && dest > 7)
                text = "-й должен следовать на север.";
            else if (z2.put == t && z2.napr_poezd == 0 && dest < 7)
                text = "-й должен следовать в сторону Нижневартовска.";
            else if (dest > 7 && (t == 2 || t == 4 || t == 6 || t == 8))
                text = "-й " + Put_Str(t, "с *-го") + " на север не отправить.";
            if (!text.empty()) {
                // Written before the message, so steps run under it do not repeat it. The task
                // stays in the table, but it is skipped while the timer is 255.
                z.taimer_vypoln = 255;
                Soobshenie(w, std::to_string(p.nom) + text, 7, 0, 2);
                return false;
            }
        }
    }
    lock(w, b);
    lock(w, a);
    lock(w, inner);
    Zajech_Lamp(w, L, 3);
    clearTask(throat(w, zi));
    w.port().taskListChanged();
    return true;
}

// Sends a train from the task's track onto its haul; true only on the step that opens the route.
// The timer has stages: at 6 and above it just waits, at 5 the haul's direction is requested, and
// below 5 it counts only while the haul runs the right way.
bool Otpr_Zadan(World& w, int zi)
{
    TRec_Zadan_DSP& z = throat(w, zi);
    if (z.taimer_vypoln == 255) return false;
    if (z.pereg == 0) {
        // The dialog refuses such tasks; one stored otherwise is stopped and reported once.
        z.taimer_vypoln = 255;
        reportDataErrorOnce(w, "Data_Gorl_Stanz нет указан номер перегона ");
        return false;
    }
    if (z.faza != w.clock.Vrem_Des) return false;
    const int station = z.stanz, d = z.napr_gorl;
    const int s = Vspom2(w.data, station, z.put);
    // The exception leaves through the guard around the task's row, so the other throats still get
    // their turn.
    if (s == 0) throw DataError("Data_Put: нет пути " + Put_Str(z.put, "") + " ст. " + std::to_string(station));

    if (w.model.Stanz.GetItem(station).razr_lamp != 0) {
        const int state = sectionState(w, s);
        if (state == 0) return false;
        if (state == 1) {
            if (w.model.Sekzii.GetItem(s).manevr) return false;
            const int i = w.model.Poezd.Find_index_sekz(s);
            if (i < 0) return false;
            const TRec_Poezd& p = w.model.Poezd.GetItem(i);
            // A train with a stand still set leaves only with dokl_vid 4, which the duty officers'
            // step gives it on the trainee's yes or on finding a task for it.
            if (p.tr_st > 0 && p.dokl_vid != 4) return false;
        }
        int found = -1;
        // Looks for the train on the track itself and then on up to ten sections behind it, since
        // the track may only be locked for a train still arriving.
        for (int k = 0, at = s; at != 0 && k <= 10 && found < 0; ++k) {
            found = w.model.Poezd.Find_index_sekz(at);
            if (found < 0) at = Sled_Sekz(w, at, 1 - d);
        }
        if (found < 0) {
            pauseForError(w);
            platform::showStandardError("Ошибка поиска секции поезда на подходе к ст.(р-зду) " +
                                        Imya_Stanz(w.data, station, 0));
            return false;
        }
        const TRec_Poezd& p = w.model.Poezd.GetItem(found);
        if (p.stanz_nazn == station) {
            z.taimer_vypoln = 255;
            Soobshenie(w, std::to_string(p.nom) + "-й прибывает на конечную станцию.", 0, 0, 2);
            return false;
        }
    }

    int L = Lamp_Svetofor(w, s, d);
    int f = Sled_Sekz(w, s, d);
    // Two hauls leave station 7 in direction 0, so the task's haul, not the track, picks the
    // signal and the first section.
    if (builtIn(w) && station == builtin::kUltYagun && d == 0) {
        const bool mainHaul = z.pereg == builtin::kUltYagunMainHaul;
        L = mainHaul ? builtin::kUltYagunMainExitSignal : builtin::kUltYagunBranchExitSignal;
        f = mainHaul ? builtin::kUltYagunMainExitSection : builtin::kUltYagunBranchExitSection;
    }
    const HaulRecord h = haulRecord(w, z.pereg);
    // g is the haul's first block section on the station's side, g2 the one after it (the same on a
    // haul of one block section), far the block section at the other end.
    const int g = d == 1 ? h.firstBlock : h.lastBlock;
    // For a haul of block sections 20 to 24, direction 1 gives g 20, g2 21 and far 24; direction 0
    // gives 24, 23 and 20.
    const int g2 = d == 1 ? std::min(g + 1, h.lastBlock) : std::max(g - 1, h.firstBlock);
    const int far = d == 1 ? h.lastBlock : h.firstBlock;
    const int e = Sled_Sekz(w, g, 1 - d);
    if (L == 0 || f == 0 || e == 0)
        throw DataError("Нет выходного маршрута " + Put_Str(z.put, "с *-го") + " ст. " + std::to_string(station));
    const int k = groupSlotAt(w, f, d == 1 ? 3 : 0);
    const int A = d == 0 ? h.arrowN : h.arrowCh;
    // A station without a permission lamp for the direction sends its trains without one.
    const int P = permissionLamp(w, station, d);
    const bool permitted = P == 0 || lampState(w, P) == 2;

    TRec_Pereg& haul = w.model.Pereg.GetItem(z.pereg);
    // A missing permission does not stop the checks when the track is taken, because the duty
    // officer has yet to ask for it below. The far block matters only while the haul is set
    // against the departure.
    const bool ready = (!isFree(w, s) || permitted) && lampState(w, A) != 1 && isFree(w, g) && isFree(w, g2) &&
                       (haul.napr != 1 - d || isFree(w, far)) && isFree(w, e) && isFree(w, f);
    if (!ready) return false;

    if (!permitted) {
        // A pending turn of the haul to this direction is dropped while permission is missing; 2
        // is neither direction.
        if (haul.napr_zad == d) {
            haul.napr_zad = 2;
            haul.taimer_smeny = 0;
            haul.faza_smeny = 0;
        }
        if (z.taimer_zapros == 0) {
            z.taimer_zapros = uint8_t(30 + R(61));
        } else if (z.taimer_zapros > 1 && --z.taimer_zapros == 1) {
            // Held at 1 while the question is open, so the steps under it do not ask again.
            askPermission(w, z);
            TRec_Zadan_DSP& after = throat(w, zi);
            if (!holdsTask(after)) return false;  // cancelled meanwhile
            after.taimer_zapros = 0;
        }
        TRec_Zadan_DSP& now = throat(w, zi);
        // Keeps the timer at 5 or more, so that the haul's direction is requested once permission
        // comes, even if that stage had been passed before.
        if (now.taimer_vypoln < 6) now.taimer_vypoln = uint8_t(5 + R(16));
        return false;
    }

    // Permission came while a request was being timed: the request stops and a fresh delay is
    // drawn before the departure goes on.
    if (z.taimer_zapros > 0) {
        z.taimer_vypoln = uint8_t(5 + R(16));
        z.taimer_zapros = 0;
    }
    if (z.taimer_vypoln >= 6) {
        --z.taimer_vypoln;
        return false;
    }
    if (z.taimer_vypoln == 5) {
        int end = d == 1 ? 41 : 11;
        if (builtIn(w) && station == builtin::kUltYagun && d == 0 && z.pereg == builtin::kBranchHaul) end = 13;
        if (!Prov_Napr_Pereg(w, station, end)) z.taimer_vypoln = uint8_t(5 + R(16));
        --z.taimer_vypoln;
        return false;
    }
    if (haul.napr != d) return false;
    if (z.taimer_vypoln > 0) {
        --z.taimer_vypoln;
        return false;
    }
    // Where razr_lamp is 0 the train checks above were skipped, so this is what keeps a route from
    // opening out of an empty track.
    if (isFree(w, s)) return false;
    setGroup(w, k, z.put);
    lock(w, f);
    lock(w, e);
    lock(w, g);
    Zajech_Lamp(w, L, 3);
    clearTask(throat(w, zi));
    // A permission serves one departure; the next train needs a new one.
    if (P != 0) Zajech_Lamp(w, P, 0);
    w.port().taskListChanged();
    return true;
}

void Zadan_DSP_Takt(World& w)
{
    // Station 1: the put-outs of the dead-end side, then the haul-side throat.
    using namespace builtin;
    row(w, [&] {
        if (holds(w, kSecondParkPutOut, 1))
            Ustan_Marsh_Zadan(w, kSecondParkPutOut, kSecondParkBeyond, kSecondParkBeyond, kSecondParkPutOutSignal, 0,
                              kSecondParkSlot);
    });
    row(w, [&] {
        if (holds(w, kFirstParkPutOut, 1) && isFree(w, kFirstParkBeyond)) {
            setGroup(w, kFirstParkExitSlot, 104);
            Ustan_Marsh_Zadan(w, kFirstParkPutOut, kFirstParkBeyond, kFirstParkBeyond, kFirstParkPutOutSignal, 0,
                              kFirstParkSlot);
        }
    });
    row(w, [&] {
        if (!holds(w, 0, 0)) return;
        if (throat(w, 0).put <= 100) {
            Ustan_Marsh_Zadan(w, 0, 9, 8, 270, 1, 0);
        } else if (isFree(w, 9)) {
            // The second park is reached over track I and section 16.
            setGroup(w, 0, 1);
            // Sections 1 and 9 are locked and the second signal lit only after the route is set,
            // since the call may spend many steps waiting.
            if (isFree(w, 1) && Ustan_Marsh_Zadan(w, 0, 16, 8, 270, 1, 9)) {
                lock(w, 1);
                lock(w, 9);
                setGroup(w, kFirstParkSlot, 1);
                Zajech_Lamp(w, kFirstParkLamp, 3);
            }
        }
    });
    row(w, [&] {
        if (!holds(w, 0, 1)) return;
        if (throat(w, 0).put <= 100) {
            Otpr_Zadan(w, 0);
        } else if (isFree(w, 1) && isFree(w, 9)) {
            setGroup(w, 0, 1);
            if (Otpr_Zadan(w, 0)) {
                lock(w, 1);
                lock(w, 9);
                setGroup(w, 8, 1);
                Zajech_Lamp(w, 271, 3);
            }
        }
    });
    // Stations 3 and 5.
    row(w, [&] { if (holds(w, 8, 1)) Ustan_Marsh_Zadan(w, 8, 50, 71, 288, 2, 11); });
    row(w, [&] { if (holds(w, 8, 0)) Otpr_Zadan(w, 8); });
    row(w, [&] { if (holds(w, 9, 0)) Ustan_Marsh_Zadan(w, 9, 51, 78, 289, 3, 12); });
    row(w, [&] { if (holds(w, 9, 1)) Otpr_Zadan(w, 9); });
    row(w, [&] { if (holds(w, 10, 1)) Ustan_Marsh_Zadan(w, 10, 112, 111, 298, 4, 13); });
    row(w, [&] { if (holds(w, 10, 0)) Otpr_Zadan(w, 10); });
    row(w, [&] { if (holds(w, 11, 0)) Ustan_Marsh_Zadan(w, 11, 128, 136, 299, 5, 14); });
    row(w, [&] { if (holds(w, 11, 1)) Otpr_Zadan(w, 11); });
    // Station 7, the junction.
    row(w, [&] { if (holds(w, 1, 1) && junctionAllows(w, 1, false)) Ustan_Marsh_Zadan(w, 1, 194, 183, 308, 6, 1); });
    // The junction test comes first and may move the other throat's group even on steps when the
    // departure itself does not go ahead.
    row(w, [&] { if (holds(w, 1, 0) && junctionAllows(w, 1, true)) Otpr_Zadan(w, 1); });
    row(w, [&] { if (holds(w, 2, 1) && junctionAllows(w, 2, false)) Ustan_Marsh_Zadan(w, 2, 195, 184, 312, 12, 2); });
    row(w, [&] { if (holds(w, 2, 0) && junctionAllows(w, 2, true)) Otpr_Zadan(w, 2); });
    row(w, [&] { if (holds(w, 3, 0)) Ustan_Marsh_Zadan(w, 3, 204, 193, 309, 7, 3); });
    row(w, [&] { if (holds(w, 3, 1)) Otpr_Zadan(w, 3); });
    // Station 12.
    row(w, [&] { if (holds(w, 4, 1)) Ustan_Marsh_Zadan(w, 4, 309, 300, 344, 11, 4); });
    row(w, [&] { if (holds(w, 4, 0)) Otpr_Zadan(w, 4); });
    row(w, [&] {
        if (!holds(w, kSurgutPutOut, 0) || !isFree(w, kSurgutThroat)) return;
        setGroup(w, kSurgutExitSlot, 1);
        const int t = throat(w, kSurgutPutOut).put;
        // These tracks also need the exit section free and the track group set to 0; for other
        // tracks that group is left alone.
        if (t == 102 || (t >= 107 && t <= 117)) {
            if (!isFree(w, kSurgutExit)) return;
            setGroup(w, kSurgutTrackSlot, 0);
        }
        Ustan_Marsh_Zadan(w, kSurgutPutOut, kSurgutThroat, kSurgutThroat, kSurgutPutOutSignal, 0, kSurgutThroatSlot);
    });
    // Runs last, so it sees the branch throat's task as this step's departures left it.
    row(w, [&] { passingLoop(w); });
}

}  // namespace vorn
