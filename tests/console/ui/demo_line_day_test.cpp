// A day on the demo line at x500 worked by a scripted trainee who uses only what a trainee has: the
// formation menu, the destination dialog's choice, the console keys through the console's own
// handlers (station, route and exit-permission keys), the task dialog through its own dispatch
// (Shift with a station key, its buttons, "OK"), the "=" key after each message that dropped the
// speed, and the answers to the duty officers' boxes. Nothing in the test writes the model. Every
// movement step is watched: no train passes a closed signal (as the trains' look-ahead judges it)
// or enters an occupied section or none, passenger trains stop within their margin, no data message appears;
// at the end every formed train has left the line and nothing stays occupied, locked or green.
#include "console/console_keys.h"
#include "console/console_state.h"
#include "console/task_dialog.h"
#include "console/ui/formation_menu.h"
#include "fixtures/state_hash.h"
#include "fixtures/test_port.h"
#include "graphs/graph_fixture.h"
#include "graphs/graph_plotting.h"
#include "diagram/indication.h"
#include "line_model/data_blocks.h"
#include "line_model/topology.h"
#include "line_model/track_codes.h"
#include "simulation/duty_officers/duty_line.h"
#include "simulation/traffic/approach_queues.h"
#include "simulation/traffic/traffic_plan.h"
#include "simulation/trains/formation.h"
#include "simulation/trains/movement.h"
#include "line_model/model_build.h"
#include "platform/message_box.h"
#include "platform/ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <QFile>
#include <QTemporaryDir>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace vorn::test {
namespace {

bool staffed(int s) { return s == 1 || s == 3 || s == 5 || s == 7 || s == 12; }

class DemoLineDay : public ::testing::Test {
protected:
    // The windows the trainee works: the task dialog (its state, opened by the station keys with
    // Shift and closed by every message) and the destination dialog's choice.
    // The other windows are the test port's (the train graphs when a test connects them).
    class Windows : public TestPort {
    public:
        explicit Windows(DemoLineDay& t) : TestPort(t.w, TestPort::Boxes::LeaveToTest), t_(t) {}
        void openTaskDialog(int s) override
        {
            vorn::openTaskDialog(t_.w, t_.dialog, s);
            t_.dialogOpen = true;
        }
        void closeTaskDialog() override { t_.dialogOpen = false; }
        int askDestination() override { return t_.nazn; }

    private:
        DemoLineDay& t_;
    };

    DemoLineDay() : guard(boxes) {}
    TRec_Sekzii& sekz(int s) { return w.model.Sekzii.GetItem(s); }

    void SetUp() override
    {
        uint8_t flag = 0;
        ASSERT_TRUE(readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", w.data, flag));
        ASSERT_TRUE(buildModel(w.data, w.model, flag));
        w.diagram.Koord_Lamp.assign(static_cast<size_t>(w.model.Kol_Lamp), {});
        ASSERT_TRUE(checkFormationData(w.data, w.model, flag));
        platform::setTickSource([this] { return tick; });
        // The same draws whatever ran before; TRAINS_SEED tries another day.
        const char* seed = std::getenv("TRAINS_SEED");
        platform::seedRandom(seed ? std::strtoull(seed, nullptr, 10) : 8);
        w.clock.Vrem_Chas = 5;
        w.clock.Den = 10;
        w.clock.Mes = 6;
        w.clock.Timer1 = true;
        w.settings.Dokl = true;
        boxes.whileOpen = [this](const platform::BoxRequest& b) { answer(b); };
        // The movement step watched. Without `traffic` only the trains the trainee forms run: the
        // plan, the unscheduled trains and the approach queues are left out.
        std::vector<StepRoutine> order;
        for (const StepRoutine& r : w.scheduler.routines()) {
            if (!traffic && (r.name == "formation plan" || r.name == "unscheduled trains" || r.name == "approach queues"))
                continue;
            order.push_back(r.name == "trains" ? StepRoutine{"trains", [this](World&) { watchedMovement(); }, false} : r);
        }
        w.scheduler.setRoutines(order);
    }
    void TearDown() override { platform::setTickSource(nullptr); }

    // ---- The trainee's means. ---------------------------------------------------------------------
    void key(KeyboardKey k, bool shift = false)
    {
        performAction(w, hotKeyAction(k, shift, false, false), shift);
        releaseOnSchemeOrWindow(w);  // the key comes up again
    }
    static KeyboardKey stationKey(int s) { return KeyboardKey(int(KeyboardKey::F1) + s - 1); }
    static KeyboardKey pointKey(int p)
    {
        switch (p) {
        case 12: return KeyboardKey::D1;
        case 11: return KeyboardKey::Q;
        case 13: return KeyboardKey::A;
        case 22: return KeyboardKey::D2;
        case 21: return KeyboardKey::W;
        case 23: return KeyboardKey::S;
        case 25: return KeyboardKey::X;
        case 32: return KeyboardKey::D3;
        case 31: return KeyboardKey::E;
        case 33: return KeyboardKey::D;
        case 35: return KeyboardKey::C;
        case 42: return KeyboardKey::D4;
        case 41: return KeyboardKey::R;
        case 43: return KeyboardKey::F;
        default: return KeyboardKey::None;
        }
    }
    // A task through the dialog: Shift with the station key, the buttons, "OK".
    void giveTask(int station, TaskDirection d, bool noyab, int track)
    {
        key(stationKey(station), true);
        if (!dialogOpen || dialog.Tag != station) return;
        clickDirection(dialog, d);
        clickSide(dialog, noyab);
        for (int place = 0; place < kTrackButtons; ++place)
            if (trackCodeOf(station, place) == track) clickTrack(dialog, place);
        if (Vspom1(dialog) != track) return;
        dialogOpen = false;  // OK hides it first
        ButtonOkClick(w, dialog);
        ++tasksGiven;
    }

    // The boxes, answered as they open.
    void answer(const platform::BoxRequest& b)
    {
        if (b.text.find("разрешение на отправление") != std::string::npos) permissionAsked = true;
        // "Отправить ...?" of a duty officer: yes when there is room beyond the haul.
        if (b.buttons == platform::BoxButtons::YesNo) {
            const size_t at = b.text.find("-й к отправлению");
            int nom = 0;
            if (at != std::string::npos) {
                size_t from = at;
                while (from > 0 && std::isdigit(static_cast<unsigned char>(b.text[from - 1]))) --from;
                nom = std::atoi(b.text.substr(from, at - from).c_str());
            }
            const TRec_Poezd* p = nullptr;
            for (int i = 0; i < w.model.Poezd.Count(); ++i)
                if (w.model.Poezd.GetItem(i).nom == nom) p = &w.model.Poezd.GetItem(i);
            const int st = p ? Put_Po_Sekz(w.data, p->sekz_gol, 1) : 0;
            const int h = p ? exitHaul(*p, st) : 0;
            const bool yes = p && h >= 1 && haulFreeFor(*p, h) && roomBeyond(*p, st);
            boxes.answerNext(yes ? platform::BoxAnswer::Yes : platform::BoxAnswer::No);
            ++readinessAnswers;
        }
    }

    // ---- What the trainee does between two timer calls. -------------------------------------------
    void trainee()
    {
        dropClaims();
        if (permissionAsked) {
            permissionAsked = false;
            // Every station with a departure task gets its permission.
            for (int zi = 0; zi < w.model.Zadan_DSP.Count(); ++zi) {
                const TRec_Zadan_DSP& z = w.model.Zadan_DSP.GetItem(zi);
                if (z.put == 0 || z.napr_poezd != z.napr_gorl || z.pereg == 0) continue;
                const int lamp = permissionLamp(w, z.stanz, z.napr_gorl);
                if (lamp == 0 || w.model.Lamp.GetItem(lamp).sost == 2) continue;
                key(stationKey(z.stanz));
                key(z.napr_gorl == 0 ? KeyboardKey::Comma : KeyboardKey::Period);
                ++permissions;
            }
        }
        for (int i = 0; i < w.model.Poezd.Count(); ++i) {
            const TRec_Poezd p = w.model.Poezd.GetItem(i);
            if (p.vid_dvij == 0) continue;
            const int here = Put_Po_Sekz(w.data, p.sekz_gol, 1);
            if (here != 0 && staffed(here)) {
                departFromStaffed(p, here);
                continue;
            }
            const int A = nextSignal(p);
            if (A == 0 || Svetofor_Otkrit(w, A, p.napr)) continue;
            const int lamp = Lamp_Svetofor(w, A, p.napr);
            if (const auto e = kEntries.find(lamp); e != kEntries.end()) {
                receiveAtStaffed(p, e->second.station, e->second.throat);
                continue;
            }
            routeByKeys(p, A);
        }
    }

    // The entry signals of the staffed stations a train arrives at from a haul: station and throat.
    struct Entry {
        int station, throat;
    };
    const std::map<int, Entry> kEntries = {{270, {1, 0}}, {288, {3, 8}}, {289, {3, 9}}, {298, {5, 10}}, {299, {5, 11}},
                                           {308, {7, 1}}, {312, {7, 2}}, {309, {7, 3}}, {344, {12, 4}}};

    bool towardsBranch(const TRec_Poezd& p) const { return p.stanz_nazn > 12 && p.stanz_nazn != 19; }

    // A reception task for the train onto a free track of the station.
    void receiveAtStaffed(const TRec_Poezd& p, int station, int zi)
    {
        if (w.model.Zadan_DSP.GetItem(zi).put != 0) return;
        if (tried(station * 1000 + zi)) return;
        // At Ульт-Ягун trains from or to the branch use the tracks that serve it.
        const bool branchSide = station == 7 && (zi == 2 || (p.napr == 0 && towardsBranch(p)));
        const int track = freeTrack(station, p, branchSide);
        if (track == 0) return;
        TaskDirection d = p.napr == 0 ? TaskDirection::PriemCh : TaskDirection::PriemNCh;
        giveTask(station, d, zi == 2, track);
    }

    // A departure task for a train standing on a staffed station's track.
    void departFromStaffed(const TRec_Poezd& p, int station)
    {
        if (p.stanz_nazn == station || (station == 12 && p.nom % 2 == 1)) return;  // taken off there
        if (p.skorost != 0) return;
        const int track = Put_Po_Sekz(w.data, p.sekz_gol, 0);
        if (Find_Zadan(w.model, station, p.napr, track)) return;
        if (tried(station * 1000 + 100 + p.napr)) return;
        if (const int h = exitHaul(p, station); h < 1 || !haulFreeFor(p, h) || !roomBeyond(p, station)) return;
        giveTask(station, p.napr == 0 ? TaskDirection::OtprCh : TaskDirection::OtprNCh, station == 7 && towardsBranch(p), track);
    }

    // Each order is tried again at most every 100 simulated seconds.
    bool tried(int what)
    {
        const int now = seconds();
        auto it = lastTry.find(what);
        if (it != lastTry.end() && now - it->second < 100 && now >= it->second) return true;
        lastTry[what] = now;
        return false;
    }
    int seconds() const { return (w.clock.Vrem_Chas * 60 + w.clock.Vrem_Min) * 60 + w.clock.Vrem_Sek; }

    // A free track at a staffed station for the train, not named by a task; station 1 receives on
    // its first park (not track I).
    int freeTrack(int station, const TRec_Poezd& p, bool branchSide)
    {
        BlockView b(w.data, Block::Put);
        for (uint32_t r : b.recordsToEnd(7)) {
            if (b.at(r + 3) != station || b.at(r + 5) == 4) continue;
            const int code = b.at(r + 4), use = b.at(r + 5);
            if (w.model.Sekzii.GetItem(b.at(r)).sost != 0) continue;
            if ((p.vid_dvij == 1 && use == 2) || (p.vid_dvij == 2 && use == 1)) continue;
            if (station == 1 && (code == 1 || code > 100)) continue;
            if (branchSide && code != 1 && code != 5 && code != 3 && code != 7) continue;
            bool named = false;
            for (const TRec_Zadan_DSP& z : w.model.Zadan_DSP.items()) named = named || (z.stanz == station && z.put == code);
            if (!named) return code;
        }
        return 0;
    }

    // The first section from the head with a signal at its end in the train's direction, within the
    // look-ahead (up to the first long section).
    int nextSignal(const TRec_Poezd& p)
    {
        int s = p.sekz_gol;
        for (int k = 0; s != 0 && k < 30; ++k) {
            if (Lamp_Svetofor(w, s, p.napr) != 0) return s;
            if (Dlina_Sekz(w, s) >= 10000) return 0;
            s = Sled_Sekz(w, s, p.napr);
        }
        return 0;
    }

    // A small station: the train route from section A with the station key and two route keys.
    void routeByKeys(const TRec_Poezd& p, int A)
    {
        struct Candidate {
            int stanz, nach, kon, last;
        };
        std::vector<Candidate> cands;
        for (int st = 1; st <= headerNSt(w.data); ++st) {
            const RouteGroup g = routeGroup(w.data, Block::Marsh_P, st);
            for (int j = 0; j < g.m; ++j) {
                const uint32_t r = g.record(j);
                const int nach = w.data.at(r), kon = w.data.at(r + 1);
                if (w.data.at(r + 4) == A && (nach / 10) % 2 == p.napr) cands.push_back({st, nach, kon, w.data.at(r + 5)});
            }
        }
        why[p.nom] = "keys: no route from " + std::to_string(A);
        if (cands.empty() || cands[0].stanz > 12) return;
        why[p.nom] = "keys: pending";
        for (const TRec_Komand& k : w.model.Spis_Komand)
            if (k.stanz == cands[0].stanz && k.nach == cands[0].nach) return;
        for (const TRec_Marsh& m : w.model.Spis_Marsh)
            if (m.stanz == cands[0].stanz && m.nach == cands[0].nach) return;
        const Candidate* best = nullptr;
        for (const Candidate& c : cands)
            if (w.model.Sekzii.GetItem(c.last).sost == 0 && (!best || c.kon % 10 == 1)) best = &c;
        why[p.nom] = "keys: no free track";
        if (!best) return;
        why[p.nom] = "keys: no room beyond";
        if (const int h = haulOf(best->last); h != 0 && (!haulFreeFor(p, h) || !roomBeyond(p, best->stanz))) return;
        why[p.nom] = "keys: entered " + std::to_string(best->nach) + "-" + std::to_string(best->kon);
        key(stationKey(best->stanz));
        key(pointKey(best->nach));
        key(pointKey(best->kon));
        ++routesByKeys;
    }

    // A train is sent onto a haul that runs its way or holds no train.
    bool haulFreeFor(const TRec_Poezd& p, int h)
    {
        // Nor towards a duty officer who is to send a train the other way onto it.
        for (const TRec_Zadan_DSP& z : w.model.Zadan_DSP.items())
            if (z.pereg == h && z.put != 0 && z.napr_poezd == z.napr_gorl && z.napr_gorl != p.napr) return false;
        const TRec_Pereg& haul = w.model.Pereg.GetItem(h);
        // Nor onto one being turned the other way for a route set at the far end.
        if (haul.napr_zad != 2 && haul.napr_zad != p.napr) return false;
        if (haul.napr == p.napr && haul.napr_zad == 2) return true;
        BlockView b(w.data, Block::Graph_Peregon);
        const uint32_t r = b.begin() + 12u * uint32_t(h - 1);
        const int first = b.at(r + 11), last = first + b.at(r + 10) - b.at(r + 9);
        for (int s = first; s <= last; ++s)
            if (w.model.Sekzii.GetItem(s).sost != 0) return false;
        return true;
    }
    // The haul a train leaves `station` onto in its direction.
    int exitHaul(const TRec_Poezd& p, int station)
    {
        if (station == 7 && p.napr == 0) return towardsBranch(p) ? 12 : 6;
        return p.napr == 1 ? station : station - 1;
    }

    // The haul whose block sections hold s, 0 for none.
    int haulOf(int s)
    {
        BlockView b(w.data, Block::Graph_Peregon);
        int n = 0;
        for (uint32_t r : b.recordsToEnd(12)) {
            ++n;
            const int first = b.at(r + 11), last = first + b.at(r + 10) - b.at(r + 9);
            if (first != 0 && s >= first && s <= last) return n;
        }
        return 0;
    }

    // A train leaves `station` only when the station at the far end of its next haul has a free
    // track for it that no other train sent there has claimed; the claim lasts until it arrives.
    bool roomBeyond(const TRec_Poezd& p, int station)
    {
        int dest = 0;
        if (p.napr == 1) dest = station == 7 || station == 13 ? (station == 13 ? 7 : 8) : station + 1;
        else dest = station == 7 ? (towardsBranch(p) ? 13 : 6) : station == 13 ? 0 : station - 1;
        if (dest <= 0 || dest == 13 || station == 12) return true;  // the branch's loop and the ends of the line
        if (dest > headerNSt(w.data)) return true;
        auto it = claims.find(p.ident);
        if (it != claims.end() && it->second == dest) return true;
        int free = 0;
        BlockView b(w.data, Block::Put);
        for (uint32_t r : b.recordsToEnd(7)) {
            if (b.at(r + 3) != dest || b.at(r + 5) == 4) continue;
            const int code = b.at(r + 4);
            if (dest == 1 && (code == 1 || code > 100)) continue;
            if (w.model.Sekzii.GetItem(b.at(r)).sost == 0) ++free;
        }
        for (const auto& [ident, st] : claims)
            if (st == dest && ident != p.ident) --free;
        if (free <= 0) return false;
        claims[p.ident] = dest;
        return true;
    }
    void dropClaims()
    {
        for (auto it = claims.begin(); it != claims.end();) {
            const TRec_Poezd* q = w.model.Poezd.findIdent(it->first);
            it = (!q || Put_Po_Sekz(w.data, q->sekz_gol, 1) == it->second) ? claims.erase(it) : std::next(it);
        }
    }

    // ---- Simulated time at x500 with the trainee between the timer calls. ------------------------
    // `secs` simulated seconds, whatever the messages cost: a message drops the speed to real time,
    // and the trainee presses "=" until it is x500 again.
    bool run(int secs) { return runUntil(simulatedSeconds() + secs); }
    // Until `until` simulated seconds since the test began.
    bool runUntil(int64_t until)
    {
        while (simulatedSeconds() < until) {
            if (!w.clock.Timer1) return false;
            while (w.clock.Uskor_Vrem < kMaxSpeedUp) ActionPlusExecute(w);  // the "=" key
            tick += 100;
            Timer1Timer(w);
            trainee();
            // The whole state every ten simulated minutes, for the hash of the day.
            if (++calls % 12 == 0) dayHash.add(stateHash(w));
        }
        return w.clock.Timer1;
    }
    // The simulated seconds since the test began, across midnight.
    int64_t simulatedSeconds()
    {
        const int now = seconds();
        if (!clockStarted) {
            clockStarted = true;
            firstDaySecond = lastDaySecond = now;
        }
        if (now < lastDaySecond) daysGone += 86400;
        lastDaySecond = now;
        return daysGone + now - firstDaySecond;
    }
    // The boxes that are no one's words and no refusal of the formation.
    std::vector<std::string> dataMessages()
    {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown) {
            if (b.caption == "Селектор" || b.caption == "Рация") continue;
            if (b.text.rfind("Формирование невозможно", 0) == 0 || b.text.rfind("Невозможно сформировать", 0) == 0) continue;
            r.push_back(b.caption + ": " + b.text);
        }
        return r;
    }

    // ---- What is watched in every movement step. ----------------------------------------------
    // A signal stands at the end of a section with a signal lamp and of every long section. Open, as
    // the trains' look-ahead judges it: a lamp shows it open; without a lamp the next section exists
    // and is free.
    bool signalClosedAhead(const TRec_Poezd& p)
    {
        const int s = p.sekz_gol;
        if (Lamp_Svetofor(w, s, p.napr) != 0) return !Svetofor_Otkrit(w, s, p.napr);
        if (Dlina_Sekz(w, s) < 10000) return false;
        const int next = Sled_Sekz(w, s, p.napr);
        return next == 0 || sekz(next).sost != 0;
    }
    void watchedMovement()
    {
        struct Before {
            int head;
            bool closed;
            int next, nextState;
            int nom;
        };
        const int des = w.clock.Vrem_Des;
        std::map<uint32_t, Before> before;
        for (int i = 0; i < w.model.Poezd.Count(); ++i) {
            const TRec_Poezd& p = w.model.Poezd.GetItem(i);
            if (p.vid_dvij == 0 || (des != 0 && p.faza != des)) continue;
            const int next = Sled_Sekz(w, p.sekz_gol, p.napr);
            before[p.ident] = {p.sekz_gol, signalClosedAhead(p), next, next ? sekz(next).sost : -1, p.nom};
        }
        Dvij_Poezd(w);
        for (int i = 0; i < w.model.Poezd.Count(); ++i) {
            const TRec_Poezd& p = w.model.Poezd.GetItem(i);
            if (p.vid_dvij != 0) {
                entered.emplace(p.ident, p.nom);
                enteredAt.emplace(p.ident, simulatedSeconds());
                numbersOnLine.insert(p.nom);
            }
            auto it = before.find(p.ident);
            if (it == before.end() || p.sekz_gol == it->second.head) continue;
            const Before& b = it->second;
            const std::string train = "train " + std::to_string(p.nom);
            if (b.closed) violations.push_back(train + " passed the closed signal of " + std::to_string(b.head));
            if (b.next == 0)
                violations.push_back(train + " left " + std::to_string(b.head) + " where no section follows");
            else if (b.nextState == 1)
                violations.push_back(train + " entered occupied " + std::to_string(b.next));
        }
        for (const auto& [ident, b] : before)
            if (w.model.Poezd.findIdent(ident) == nullptr) left.push_back(b.nom);
    }

    // The trainee forms a train from the menu (item `i`, destination `dest` at Сургут).
    bool form(int i, int dest)
    {
        nazn = dest;
        const int n = w.model.Poezd.Count();
        formItem(w, kFormationItems[size_t(i)]);
        return w.model.Poezd.Count() > n;
    }

    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    ConsoleState w;
    Windows windows{*this};
    uint32_t tick = 1000;
    int calls = 0;
    bool clockStarted = false;
    int firstDaySecond = 0, lastDaySecond = 0;
    int64_t daysGone = 0;
    StateHash dayHash;
    int nazn = 1;
    TaskDialogState dialog;
    bool dialogOpen = false;
    bool permissionAsked = false;
    std::map<int, int> lastTry;
    std::map<uint32_t, int> claims;
    std::vector<std::string> violations;
    std::vector<int> left;
    std::map<int, std::string> why;
    int routesByKeys = 0, tasksGiven = 0, permissions = 0, readinessAnswers = 0;
    bool traffic = false;
    std::map<uint32_t, int> entered;  // every train that came onto the line, with its first number
    std::map<uint32_t, int64_t> enteredAt;  // and when
    std::set<int> numbersOnLine;      // every number a train on the line had, return workings included
};

TEST_F(DemoLineDay, TheTraineeWorksADayOfTrainsFromTheThreeFormationStations)
{
    // Menu items: 1 "груженый состав" at Нижневартовск-I, 8 the same at Ингуягун, 15 at Сургут.
    struct Wave {
        int item, dest;
    };
    const Wave waves[4][2] = {{{15, 1}, {8, 0}}, {{1, 0}, {16, 15}}, {{17, 1}, {9, 0}}, {{2, 0}, {18, 17}}};
    int formed = 0;
    for (const auto& wave : waves) {
        int waited = 0;
        for (const Wave& t : wave) {
            // Refused while its start is taken: tried again ten minutes later.
            bool ok = false;
            for (int k = 0; k < 12 && !ok; ++k) {
                ok = form(t.item, t.dest);
                if (!ok && run(600)) waited += 600;
            }
            formed += ok;
        }
        if (!run(4 * 3600 - waited)) break;
    }
    run(8 * 3600);

    for (const std::string& v : violations) ADD_FAILURE() << v;
    for (const std::string& m : dataMessages()) ADD_FAILURE() << m;
    EXPECT_EQ(formed, 8);
    EXPECT_EQ(int(left.size()), formed) << "trains that left the line";
    for (int i = 0; i < w.model.Poezd.Count(); ++i) {
        const TRec_Poezd& p = w.model.Poezd.GetItem(i);
        ADD_FAILURE() << "left on the line: " << p.nom << " dir " << int(p.napr) << " head " << p.sekz_gol << " v "
                      << p.skorost << " tr_st " << p.tr_st << " nazn " << int(p.stanz_nazn) << " dokl " << int(p.dokl_vid) << " signal " << nextSignal(p) << " " << why[p.nom];
    }
    EXPECT_GT(routesByKeys, 20);
    EXPECT_GT(tasksGiven, 10);
    EXPECT_GT(permissions, 3);
    for (int s = 1; s < w.model.Kol_Sekz; ++s) EXPECT_EQ(sekz(s).sost, 0) << "section " << s;
    for (int l = 0; l < w.model.Kol_Lamp; ++l) EXPECT_NE(w.model.Lamp.GetItem(l).sost, 3) << "lamp " << l;
    for (const TRec_Zadan_DSP& z : w.model.Zadan_DSP.items()) EXPECT_EQ(z.put, 0) << "a task left at station " << int(z.stanz);
    // The day's state hash stays the same as long as the behaviour does (VORN_EXPECTED_DAY_HASH
    // compares with a recorded one).
    dayHash.add(stateHash(w));
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(dayHash.value()));
    std::printf("state hash of the day: %s\n", text);
    RecordProperty("state_hash", text);
    if (const char* expected = std::getenv("VORN_EXPECTED_DAY_HASH")) {
        EXPECT_EQ(std::string(text), expected);
    }
}

// A day of the demo line's own traffic from a fresh start, worked by the same trainee: the plan, the
// return workings and the unscheduled freight trains, all through the approach queues.
class DemoLineTraffic : public DemoLineDay {
protected:
    void SetUp() override
    {
        traffic = true;
        DemoLineDay::SetUp();
        // Seed 3 brings a train from the north to Ингуягун while another runs down the branch towards
        // it (it must wait on track 2); TRAINS_SEED tries other days.
        if (!std::getenv("TRAINS_SEED")) platform::seedRandom(3);
        w.clock.Vrem_Chas = 0;
        w.settings.Avtom_Formir = true;
        w.settings.Avt_Form_Nij = 2;
        w.settings.Avt_Form_Sever = 5;
        w.settings.Max_Opozd_Pass = 1;
        w.settings.Max_Opozd_Gruz = 2;
        w.settings.Sr_Opozd_Pass = 2;
        w.settings.Sr_Opozd_Gruz = 5;
    }
    int waiting()
    {
        int n = 0;
        for (const TOchered_Form& q : w.model.Ocheredi) n += q.Count();
        return n;
    }
    static bool unscheduled(int nom) { return nom >= 2800 && nom <= 2899; }
};

TEST_F(DemoLineTraffic, TheTraineeWorksADayOfTheLinesOwnTraffic)
{
    // 10 June: an even day in summer and a working day of the month; 24 simulated hours from 0:00.
    std::set<int> queuedUnscheduled;
    int maxWaiting = 0;
    for (int h = 0; h < 24; ++h) {
        if (!runUntil((h + 1) * 3600)) {
            ADD_FAILURE() << "stopped at " << w.clock.Vrem_Chas << ":" << w.clock.Vrem_Min;
            break;
        }
        maxWaiting = std::max(maxWaiting, waiting());
        for (const TOchered_Form& q : w.model.Ocheredi)
            for (const TRec_Poezd* p : q.items)
                if (unscheduled(p->nom)) queuedUnscheduled.insert(p->nom);
    }
    EXPECT_GE(simulatedSeconds(), 24 * 3600);
    EXPECT_LT(simulatedSeconds(), 24 * 3600 + 60);
    EXPECT_EQ(w.clock.Den, 11);
    for (const std::string& v : violations) ADD_FAILURE() << v;
    for (const std::string& m : dataMessages()) ADD_FAILURE() << m;

    // Every plan train due today by 22:00 that runs today came onto the line.
    std::set<int> firstNumbers;
    int unscheduledEntered = 0;
    for (const auto& [ident, nom] : entered) {
        firstNumbers.insert(nom);
        unscheduledEntered += unscheduled(nom);
    }
    int planned = 0;
    for (uint32_t r : planFormRecords(w.data)) {
        const int nom = w.data.at(r + 1);
        if (w.data.at(r + 3) != 0 || w.data.at(r) > 2200) continue;
        if (Vid_Po_Nom(nom) == 2 && !Kursir_V_Den(w, r, 1006)) continue;
        ++planned;
        EXPECT_TRUE(firstNumbers.count(nom)) << nom << " did not enter";
    }
    EXPECT_EQ(planned, 13);  // nine freight trains; 602, 951, 6104 and 6106
    for (int nom : {6102, 954, 958}) EXPECT_FALSE(firstNumbers.count(nom)) << nom << " does not run on 10 June";
    // The return workings: turned over at the destination (601, 952) and queued after leaving the
    // line (6103, 6105).
    for (int nom : {601, 952, 6103, 6105}) EXPECT_TRUE(numbersOnLine.count(nom)) << nom << " did not come back";
    // Unscheduled freight: 2 + 2 + 5 + 5 a day on average; they enter twelve hours after they are drawn.
    EXPECT_GE(queuedUnscheduled.size(), 5u);
    EXPECT_LE(queuedUnscheduled.size(), 30u);
    EXPECT_GT(unscheduledEntered, 0);
    // No jam: the queues keep moving under the trainee's routing.
    for (const TOchered_Form& q : w.model.Ocheredi) EXPECT_LE(Kol_V_Zatore(q), 3);
    // And the trains go through: at least half of those that came on have left the section, and no
    // train stands still anywhere for more than six hours.
    EXPECT_GE(2 * left.size(), entered.size()) << left.size() << " of " << entered.size() << " trains left";
    for (int i = 0; i < w.model.Poezd.Count(); ++i) {
        const TRec_Poezd& p = w.model.Poezd.GetItem(i);
        if (p.vid_dvij == 0) continue;
        EXPECT_LE(p.stoyanka, 6 * 3600) << p.nom << " stands on " << p.sekz_gol;
    }
    RecordProperty("entered", int(entered.size()));
    RecordProperty("left", int(left.size()));
    RecordProperty("waiting", waiting());
    std::printf("day of traffic: %zu trains entered (%d unscheduled), %zu left, %d on the line, %d held in queues "
                "(at most %d), %zu unscheduled queued, %d routes by keys, %d tasks\n",
                entered.size(), unscheduledEntered, left.size(), w.model.Poezd.Kol_Poezd(), waiting(), maxWaiting,
                queuedUnscheduled.size(), routesByKeys, tasksGiven);
    for (int i = 0; i < w.model.Poezd.Count(); ++i) {
        const TRec_Poezd& p = w.model.Poezd.GetItem(i);
        if (p.vid_dvij != 0)
            std::printf("  on the line: %d for %lld min head %d v %d tr_st %d stoyanka %d nazn %d %s\n", p.nom,
                        (long long)(simulatedSeconds() - enteredAt[p.ident]) / 60, p.sekz_gol, p.skorost, p.tr_st,
                        p.stoyanka, int(p.stanz_nazn), why[p.nom].c_str());
    }

}

TEST_F(DemoLineTraffic, NoUnscheduledTrainsWithTheSettingOff)
{
    w.settings.Avtom_Formir = false;
    ASSERT_TRUE(run(6 * 3600));
    for (const std::string& v : violations) ADD_FAILURE() << v;
    for (const std::string& m : dataMessages()) ADD_FAILURE() << m;
    for (int i = 0; i < w.model.Poezd.Count(); ++i) EXPECT_FALSE(unscheduled(w.model.Poezd.GetItem(i).nom));
    for (const auto& [ident, nom] : entered) EXPECT_FALSE(unscheduled(nom));
    EXPECT_GT(entered.size(), 3u);
}

// The same kind of day drawn on the train graphs, with the formation plan's trains besides those the
// trainee forms (passenger train 602 from beyond Сургут among them; no unscheduled ones): every
// train on the line draws its thread, the sheet is archived at midnight, and the speed graph has one
// band per train on the line all day. With VORN_GRAPH_PICTURES set to a folder, the three pictures
// are left there to look at.
class DemoLineGraphs : public DemoLineDay {
protected:
    void SetUp() override
    {
        traffic = true;
        DemoLineDay::SetUp();
    }
};

TEST_F(DemoLineGraphs, ADayOnTheTrainGraphsWithThePlansTrains)
{
    ensureGuiApplication();
    QTemporaryDir tmp;
    graphs::GraphSheets sheets(w);
    sheets.dir = tmp.path().toStdString();
    sheets.createExecutedSheet();
    sheets.createNormativeSheet();
    sheets.createSpeedSheet();
    graphs::GraphPlotting plotting(sheets);
    windows.graphs = &plotting;
    std::set<int> onLine, drawn;
    int bandMismatches = 0;
    std::vector<StepRoutine> order = w.scheduler.routines();
    order.push_back({"graph watch", [&](World&) {
                         if (w.clock.Vrem_Des != 9) return;
                         for (int i = 0; i < w.model.Poezd.Count(); ++i) {
                             const TRec_Poezd& p = w.model.Poezd.GetItem(i);
                             if (p.vid_dvij == 0) continue;
                             onLine.insert(p.nom);
                             if (p.gid_x != 0) drawn.insert(p.nom);
                         }
                         bandMismatches += sheets.Image_speed.height() != w.model.Poezd.Kol_Poezd() * 110 + 30;
                     }});
    w.scheduler.setRoutines(order);
    const char* pictures = std::getenv("VORN_GRAPH_PICTURES");

    // Menu items: 17 "груженый налив" at Сургут, 10 at Ингуягун, 3 at Нижневартовск-I, 15 and 18.
    struct Wave {
        int item, dest;
    };
    const Wave waves[3][2] = {{{17, 1}, {10, 0}}, {{3, 0}, {15, 15}}, {{18, 1}, {1, 0}}};
    for (const auto& wave : waves) {
        for (const Wave& t : wave)
            for (int k = 0; k < 12 && !form(t.item, t.dest); ++k) run(600);
        if (!run(2 * 3600)) break;
        if (pictures && w.model.Poezd.Kol_Poezd() > 1) sheets.writeSpeedSheet(std::string(pictures) + "/Speed.bmp");
        if (!run(3 * 3600)) break;
    }
    run(5 * 3600);  // past midnight
    for (const std::string& v : violations) ADD_FAILURE() << v;
    for (const std::string& m : dataMessages()) ADD_FAILURE() << m;
    EXPECT_TRUE(onLine.count(602)) << "the plan's passenger train came";
    EXPECT_GE(onLine.size(), 6u);
    for (int nom : onLine) EXPECT_TRUE(drawn.count(nom)) << "train " << nom << " drew no thread";
    EXPECT_EQ(bandMismatches, 0);
    // Midnight came: the finished day is in the archive, with the threads in the colours of the
    // consists that ran: tank trains green, the passenger train red.
    QImage day;
    ASSERT_TRUE(graphs::loadPicture((tmp.path() + "/GID_01.bmp").toStdString(), 2832, sheets.Image_GID.height(), 4, day));
    int green = 0, red = 0;
    for (int y = 0; y < day.height(); ++y)
        for (int x = 120; x < 2712; ++x) {
            const QRgb c = day.pixel(x, y);
            green += c == graphs::Cvet_Poezd(4);
            red += c == graphs::Cvet_Poezd(2);
        }
    EXPECT_GT(green, 500);
    EXPECT_GT(red, 500);
    windows.graphs = nullptr;
    if (pictures) {
        sheets.writeExecutedSheet(std::string(pictures) + "/GID.bmp");
        sheets.writeNormativeSheet(std::string(pictures) + "/GDP.bmp");
        QFile::copy(tmp.path() + "/GID_01.bmp", QString(pictures) + "/GID_01.bmp");
    }
}

}  // namespace
}  // namespace vorn::test
