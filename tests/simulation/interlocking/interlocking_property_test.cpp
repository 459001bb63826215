// The interlocking of the demo line under a random dispatcher at the console keys and scripted
// movements: trains that come along the hauls, wait at the signals and run through the routes set for
// them, shunting locos that leave their cuts standing, standing cuts that come and go. The test keeps
// its own record of which sections are occupied. After every model step:
//   - no switch has moved under an occupied or locked section of its own or of its coupled group, nor
//     under a section that a movement inside its set route is still to run over;
//   - the model shows every section occupied that a movement occupies, and no other (the interlocking
//     never overwrites occupancy);
//   - a lit signal belongs to the latest set route from it; a green one to a train route whose
//     sections are all locked and whose switches lie, a yellow one to a shunting route whose sections
//     are each locked or occupied;
//   - the latest route set from a signal, all its sections locked since and no cancel of it pending,
//     shows its signal lit;
//   - every locked section lies on a set route, and no new route locks a section another still holds
//     or one that a movement inside another set route is still to run over;
//   - every movement on a haul runs in the haul's direction (no departure against it, no two opposing
//     departures onto one haul);
//   - a movement that has passed a signal runs only over the sections of its route, each locked when
//     it comes onto it;
//   - no box is shown.
// A failure prints the seed and the last keys and movements; VORN_PROPERTY_SEED replays one seed
// (VORN_PROPERTY_FULLLOG=1 prints all it did), VORN_PROPERTY_SEQUENCES and VORN_PROPERTY_STEPS run more
// or longer sequences than the 320 of 1200 steps a test run makes.
#include "simulation/interlocking/demo_line_console.h"

#include "line_model/data_blocks.h"
#include "line_model/topology.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/ticks.h"
#include "simulation/interlocking/route_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>

namespace vorn::test {
namespace {

struct RouteRecord {
    int stanz;
    RouteTableRecord z;
    bool shunting;
    int signal;
};

struct Movement {
    int id;
    int dir;             // 1 runs with Sled_Sekz direction 1
    bool shunting;       // a loco: passes yellow signals only; a train green ones only
    int length;          // sections it covers when stretched out
    std::deque<int> body;  // tail first, head last
    std::vector<int> route;  // the sections of the route it has entered, still ahead of its head
    std::set<int> lockedForIt;  // those of them locked when it passed the signal
    const RouteRecord* entered = nullptr;  // the route it has entered
    int nextMove = 0;
    int waited = 0;
};

int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

class DemoLineProperty {
public:
    explicit DemoLineProperty(uint64_t seed) : rng_(seed)
    {
        World& w = line_.w();
        for (int s = 1; s <= headerNSt(w.data); ++s)
            for (bool shunting : {false, true}) {
                const RouteGroup g = routeGroup(w.data, shunting ? Block::Marsh_M : Block::Marsh_P, s);
                for (int j = 0; j < g.m; ++j) {
                    const uint32_t p = g.record(j);
                    auto z = findRoute(w, s, w.data.at(p), w.data.at(p + 1), shunting);
                    if (!z) continue;
                    byKey_.emplace(recordKey(s, z->nach, z->kon, shunting), routes_.size());
                    routes_.push_back({s, *z, shunting, routeSignal(w, *z)});
                    signals_.insert(routes_.back().signal);
                }
            }
        const BlockView hauls(w.data, Block::Graph_Peregon);
        const std::vector<uint32_t> recs = hauls.recordsToEnd(12);
        for (size_t n = 0; n < recs.size(); ++n) {
            const int first = hauls.at(recs[n] + 11), count = hauls.at(recs[n] + 10) - hauls.at(recs[n] + 9) + 1;
            if (first == 0) continue;
            haulBlocks_[int(n) + 1] = {first, first + count - 1};
            for (int s = first; s < first + count; ++s) haulOf_[s] = int(n) + 1;
        }
        occ_.assign(size_t(w.model.Kol_Sekz), 0);
        for (const RouteRecord& r : routes_)
            if (!r.shunting && haulOf_.count(r.z.sekz_perv)) arrivals_.push_back({haulOf_[r.z.sekz_perv], routeDirection(r.z.nach)});
        const std::vector<uint16_t> mig = BlockView(w.data, Block::Mig_Lamp).wordsToEnd();
        migIndex_.assign(size_t(w.model.Lamp.Count()), -1);
        for (size_t i = 0; i < mig.size() && i < w.model.Mig_Sost.size(); ++i)
            if (mig[i] < migIndex_.size() && migIndex_[mig[i]] < 0) migIndex_[mig[i]] = int(i);
        // Each switch with its own sections and those of its coupled groups.
        const Model& md = w.model;
        switchSections_.resize(size_t(md.Strel.Count()));
        for (int i = 1; i < md.Strel.Count(); ++i) {
            std::set<int>& secs = switchSections_[size_t(i)];
            for (const TRec_Data_Str& r : md.Mas_Data_Str)
                if (r.strel == i) secs.insert(r.sekz);
            for (const TRec_Gr_Str& g : md.Mas_Gr_Str) {
                const int gs[] = {g.sekz1, g.sekz2, g.sekz3};
                bool own = false;
                for (int s : gs)
                    for (const TRec_Data_Str& r : md.Mas_Data_Str) own = own || (s != 0 && r.sekz == s && r.strel == i);
                if (own) secs.insert(gs, gs + ((g.vid == 1 || g.vid == 2) ? 2 : 3));
            }
            secs.erase(0);
        }
    }

    bool loaded() const { return line_.loaded(); }
    std::string log() const
    {
        std::string r;
        for (const std::string& e : log_) r += e + " ";
        return r;
    }
    std::string problem;

    // One step: now and then the dispatcher acts, the movements go on, a model step runs, the
    // invariants are checked. False on a violation.
    bool step()
    {
        World& w = line_.w();
        const int r = int(rng_() % 100);
        if (r < 8) dispatcher();
        else if (r < 10) randomKey();
        else if (r < 14) spawn();
        if (!moveAll()) return false;
        const Before b = before();
        modelStep(w);
        ++steps_;
        return check(b);
    }
    int steps() const { return steps_; }
    int passes() const { return passes_; }

private:
    ConsoleState& w() { return line_.w(); }
    void note(const std::string& s)
    {
        log_.push_back("[" + std::to_string(steps_) + "] " + s);
        if (log_.size() > (std::getenv("VORN_PROPERTY_FULLLOG") ? 100000u : 80u)) log_.pop_front();
    }
    uint8_t sost(int s) { return w().model.Sekzii.GetItem(s).sost; }
    bool onHaul(int s) const { return haulOf_.count(s) != 0; }
    static int recordKey(int stanz, int nach, int kon, bool shunting)
    {
        return ((stanz * 100 + nach) * 100 + kon) * 2 + (shunting ? 1 : 0);
    }
    const RouteRecord* record(const TRec_Marsh& m) const
    {
        const auto it = byKey_.find(recordKey(m.stanz, m.nach, m.kon, m.vid == 3));
        return it == byKey_.end() ? nullptr : &routes_[it->second];
    }
    static int id(const TRec_Marsh& m) { return recordKey(m.stanz, m.nach, m.kon, m.vid == 3); }
    static std::string name(int id)
    {
        return std::to_string(id / 20000) + ":" + std::to_string(id / 200 % 100) + "-" + std::to_string(id / 2 % 100) +
               (id % 2 ? "/3" : "/2");
    }
    static std::string key(const TRec_Marsh& m)
    {
        return std::to_string(m.stanz) + ":" + std::to_string(m.nach) + "-" + std::to_string(m.kon) + "/" +
               std::to_string(m.vid);
    }
    // The latest set route from a signal lamp.
    std::optional<TRec_Marsh> latestFrom(int lamp)
    {
        std::optional<TRec_Marsh> r;
        for (const TRec_Marsh& m : w().model.Spis_Marsh)
            if (const RouteRecord* rr = record(m); rr && rr->signal == lamp) r = m;
        return r;
    }

    // Occupancy, in the test's own record and in the model as the train movement sets it.
    void occupy(int s, const Movement* m)
    {
        if (occ_[size_t(s)]++ == 0) Ustan_Sekz(w(), s, m == nullptr || m->shunting ? 3 : (m->dir == 1 ? 1 : 2));
    }
    void leave(int s)
    {
        if (--occ_[size_t(s)] == 0) Ustan_Sekz(w(), s, 0);
    }

    // Keys as the trainee presses them, each released before the next.
    void press(KeyboardKey k)
    {
        performAction(w(), hotKeyAction(k, false, false, false), false);
        releaseOnSchemeOrWindow(w());
    }
    static KeyboardKey pointKey(int point)
    {
        static const std::map<int, KeyboardKey> keys = {
            {12, KeyboardKey::D1}, {11, KeyboardKey::Q}, {13, KeyboardKey::A}, {22, KeyboardKey::D2}, {21, KeyboardKey::W},
            {23, KeyboardKey::S},  {25, KeyboardKey::X}, {32, KeyboardKey::D3}, {31, KeyboardKey::E}, {33, KeyboardKey::D},
            {35, KeyboardKey::C},  {42, KeyboardKey::D4}, {41, KeyboardKey::R}, {43, KeyboardKey::F},
        };
        const auto it = keys.find(point);
        return it == keys.end() ? KeyboardKey::None : it->second;
    }
    void pair(int stanz, KeyboardKey mode, int nach, int kon, const char* what)
    {
        note(std::string(what) + " " + std::to_string(stanz) + ":" + std::to_string(nach) + "-" + std::to_string(kon));
        if (w().diagram.Tek_Stanz != stanz) press(KeyboardKey(int(KeyboardKey::F1) + stanz - 1));
        if (mode != KeyboardKey::None) press(mode);
        press(pointKey(nach));
        press(pointKey(kon));
    }

    // The dispatcher: a route for a movement waiting at its signal, a route for nobody, or the cancel
    // of a set route (often one a movement is running through).
    void dispatcher()
    {
        const int r = int(rng_() % 100);
        if (r < 15) {
            // The next route from the signal a movement has just passed, for whatever follows it: another
            // one, or the same route set again behind it.
            std::vector<const RouteRecord*> next;
            for (const Movement& m : moves_)
                if (!m.route.empty() && m.entered)
                    for (const RouteRecord& rr : routes_)
                        if (rr.signal == m.entered->signal) next.push_back(&rr);
            if (!next.empty()) {
                const RouteRecord* rr = next[rng_() % next.size()];
                pair(rr->stanz, rr->shunting ? KeyboardKey::M : KeyboardKey::None, rr->z.nach, rr->z.kon, "next route");
                return;
            }
        }
        if (r < 30) {
            // A route over a section that a movement inside its route is still to run over.
            std::vector<const RouteRecord*> across;
            for (const Movement& m : moves_)
                if (m.entered && !m.route.empty())
                    for (const RouteRecord& rr : routes_) {
                        const std::vector<int> secs = routeSections(w(), rr.z).sekz;
                        if (&rr != m.entered && std::any_of(secs.begin(), secs.end(), [&](int s) {
                                return std::find(m.route.begin(), m.route.end(), s) != m.route.end();
                            }))
                            across.push_back(&rr);
                    }
            if (!across.empty()) {
                const RouteRecord* rr = across[rng_() % across.size()];
                pair(rr->stanz, rr->shunting ? KeyboardKey::M : KeyboardKey::None, rr->z.nach, rr->z.kon, "route across");
                return;
            }
        }
        if (r < 65) {
            std::vector<const RouteRecord*> wanted;
            for (const Movement& m : moves_)
                for (const RouteRecord& rr : routes_)
                    if (m.route.empty() && rr.z.sekz_perv == m.body.back() && routeDirection(rr.z.nach) == m.dir &&
                        rr.shunting == m.shunting)
                        wanted.push_back(&rr);
            if (!wanted.empty()) {
                const RouteRecord* rr = wanted[rng_() % wanted.size()];
                pair(rr->stanz, rr->shunting ? KeyboardKey::M : KeyboardKey::None, rr->z.nach, rr->z.kon, "route");
                return;
            }
        }
        const auto& pending = w().model.Spis_Komand;
        if (r < 85 && !pending.empty()) {
            // A route long pending holds its throat: it is cancelled while it is still being set.
            const TRec_Komand k = pending[rng_() % pending.size()];
            const auto since = pendingSince_.find(recordKey(k.stanz, k.nach, k.kon, false));
            if (k.vid >= 1 && k.vid <= 3 && since != pendingSince_.end() && steps_ - since->second > 150) {
                pair(k.stanz, KeyboardKey::Delete, k.nach, k.kon, "cancel pending");
                return;
            }
        }
        const auto& set = w().model.Spis_Marsh;
        if (r < 92 || set.empty()) {
            const RouteRecord& rr = routes_[rng_() % routes_.size()];
            pair(rr.stanz, rr.shunting ? KeyboardKey::M : KeyboardKey::None, rr.z.nach, rr.z.kon, "route");
            return;
        }
        // The cancel of a set route, most often of one a movement has entered.
        std::vector<TRec_Marsh> entered;
        for (const TRec_Marsh& m : set)
            if (const RouteRecord* rr = record(m))
                for (int s : routeSections(w(), rr->z).sekz)
                    if (occ_[size_t(s)] != 0) {
                        entered.push_back(m);
                        break;
                    }
        const TRec_Marsh m = !entered.empty() && rng_() % 4 != 0 ? entered[rng_() % entered.size()] : set[rng_() % set.size()];
        pair(m.stanz, KeyboardKey::Delete, m.nach, m.kon, "cancel");
    }

    void randomKey()
    {
        static constexpr KeyboardKey kAll[] = {
            KeyboardKey::Q, KeyboardKey::W, KeyboardKey::E, KeyboardKey::R, KeyboardKey::A, KeyboardKey::S, KeyboardKey::D,
            KeyboardKey::F, KeyboardKey::X, KeyboardKey::C, KeyboardKey::D1, KeyboardKey::D2, KeyboardKey::D3, KeyboardKey::D4,
            KeyboardKey::B, KeyboardKey::M, KeyboardKey::Delete, KeyboardKey::Comma, KeyboardKey::Period, KeyboardKey::PageUp,
            KeyboardKey::F2, KeyboardKey::F4, KeyboardKey::F6, KeyboardKey::F8, KeyboardKey::F9, KeyboardKey::F10, KeyboardKey::F11,
        };
        const KeyboardKey k = kAll[rng_() % std::size(kAll)];
        note("key " + std::to_string(int(k)));
        press(k);
    }

    // A new movement: a train at the far end of a free haul in the haul's direction, a train on a
    // station track, a loco leaving a cut on the track in front of a shunting signal, or a cut alone.
    void spawn()
    {
        if (moves_.size() >= 12) return;
        const int r = int(rng_() % 100);
        if (r < 50) {
            // Onto a haul that leads to a station with a route in from it, running towards it.
            const auto [n, dir] = arrivals_[rng_() % arrivals_.size()];
            const auto range = haulBlocks_.at(n);
            const TRec_Pereg& p = w().model.Pereg.GetItem(n);
            if (p.napr_zad != 2 || p.napr != dir) return;
            // Behind another train of the haul's direction, with room for it.
            const int from = p.napr == 1 ? range.first : range.second;
            for (int k = 0; k < 3; ++k) {
                const int s = from + (p.napr == 1 ? k : -k);
                if (s < range.first || s > range.second || occ_[size_t(s)] != 0 || sost(s) != 0) return;
            }
            start(from, p.napr, false, 1 + int(rng_() % 2));
            return;
        }
        const RouteRecord& rr = routes_[rng_() % routes_.size()];
        const int s = rr.z.sekz_perv;
        if (onHaul(s) || occ_[size_t(s)] != 0 || sost(s) != 0) return;
        if (r < 60 && !rr.shunting) {
            start(s, routeDirection(rr.z.nach), false, 1);
        } else if (r < 85 && rr.shunting) {
            if (rng_() % 2 == 0) cut(s);
            // Now and then a cut stands inside the route the loco is to take: the route is set over it,
            // and it goes at its time, perhaps while the loco is on its way.
            if (rng_() % 2 == 0) cutInside(rr);
            start(s, routeDirection(rr.z.nach), true, 1);
        } else if (r >= 93) {
            cut(s);
        } else if (r >= 85 && rr.shunting) {
            cutInside(rr);
        }
    }
    void start(int s, int dir, bool shunting, int length)
    {
        Movement m{nextId_++, dir, shunting, length, {s}, {}, {}, nullptr, steps_ + 1 + int(rng_() % 20), 0};
        note((shunting ? "loco " : "train ") + std::to_string(m.id) + " on " + std::to_string(s) + " dir " +
             std::to_string(dir));
        occupy(s, &m);
        moves_.push_back(std::move(m));
    }
    // A cut that may go after `least` steps and within `spread` more.
    void cut(int s, int least = 300, int spread = 1500)
    {
        note("cut on " + std::to_string(s));
        cuts_.push_back({s, steps_ + least + int(rng_() % uint64_t(spread))});
        occupy(s, nullptr);
    }
    // A short-lived cut on a section of a shunting route beyond its first, when that one is clear.
    void cutInside(const RouteRecord& rr)
    {
        const std::vector<int> secs = routeSections(w(), rr.z).sekz;
        if (secs.size() < 2) return;
        const int c = secs[1 + rng_() % (secs.size() - 1)];
        if (!onHaul(c) && occ_[size_t(c)] == 0 && sost(c) == 0) cut(c, 40, 400);
    }

    bool moveAll()
    {
        for (size_t i = 0; i < cuts_.size();) {
            // A cut goes at its time, also from a section of a set route (it is hauled off).
            if (steps_ >= cuts_[i].second) {
                note("cut off " + std::to_string(cuts_[i].first));
                leave(cuts_[i].first);
                cuts_.erase(cuts_.begin() + long(i));
                continue;
            }
            ++i;
        }
        for (size_t i = 0; i < moves_.size();) {
            Movement& m = moves_[i];
            bool gone = false;
            if (steps_ >= m.nextMove) {
                // Now and then a movement stands a while, in a route or in front of a signal.
                const bool stands = rng_() % (m.route.empty() ? 20 : 8) == 0;
                m.nextMove = steps_ + (stands ? 50 + int(rng_() % 300) : 3 + int(rng_() % 12));
                if (!move(m, gone)) return false;
            }
            if (gone) {
                moves_.erase(moves_.begin() + long(i));
                continue;
            }
            ++i;
        }
        return true;
    }

    // One move of a movement: its head onto the next section when it may, its tail after it.
    bool move(Movement& m, bool& gone)
    {
        World& w = this->w();
        const std::string who = (m.shunting ? "loco " : "train ") + std::to_string(m.id);
        const int head = m.body.back();
        const int next = Sled_Sekz(w, head, m.dir);
        const auto vanish = [&] {
            note(who + " off the line");
            for (int s : m.body) leave(s);
            gone = true;
            return true;
        };
        if (next == 0) {
            // Off the end of the line, tail first.
            leave(m.body.front());
            m.body.pop_front();
            if (m.body.empty()) gone = true;
            return true;
        }
        if (m.route.empty()) {
            // Outside a route: at a signal it waits for the signal; a loco stops at the end of its route.
            const int lamp = Lamp_Svetofor(w, head, m.dir);
            const bool free = onHaul(next) || (onHaul(head) && lamp == 0);
            if (lamp != 0) {
                const int shows = signalStandsFor(w, lamp);
                if (shows != (m.shunting ? 2 : 3)) {
                    if (++m.waited > 30) return vanish();
                    return true;
                }
                const std::optional<TRec_Marsh> set = latestFrom(lamp);
                const RouteRecord* rr = set ? record(*set) : nullptr;
                if (!rr) return fail(who + " at signal " + std::to_string(lamp) + " lit without a set route");
                if (occ_[size_t(next)] != 0) return true;
                m.route = routeSections(w, rr->z).sekz;
                m.entered = rr;
                m.lockedForIt.clear();
                for (int s : m.route)
                    if (sost(s) == 2) m.lockedForIt.insert(s);
                note(who + " passes " + std::to_string(lamp) + " into " + key(*set));
                ++passes_;
            } else if (!free || m.shunting) {
                if (++m.waited > 30) return vanish();
                return true;
            }
        }
        if (occ_[size_t(next)] != 0) return true;  // no running into another movement
        if (!m.route.empty()) {
            if (next != m.route.front())
                return fail(who + " left its route at " + std::to_string(head) + ": on to " + std::to_string(next) +
                            " instead of " + std::to_string(m.route.front()));
            if (m.lockedForIt.count(next) && sost(next) != 2)
                return fail(who + " came onto section " + std::to_string(next) + " of its route not locked (" +
                            std::to_string(sost(next)) + ")");
            m.route.erase(m.route.begin());
        }
        if (onHaul(next) && !onHaul(head)) {
            const int n = haulOf_.at(next);
            if (w.model.Pereg.GetItem(n).napr != m.dir)
                return fail(who + " departed onto haul " + std::to_string(n) + " against its direction");
        }
        m.waited = 0;
        occupy(next, &m);
        m.body.push_back(next);
        if (int(m.body.size()) > m.length) {
            leave(m.body.front());
            m.body.pop_front();
        }
        return true;
    }

    struct Before {
        std::vector<uint8_t> polog;
        std::vector<uint8_t> sost;
        std::multiset<int> routes;
        std::map<int, int> ahead;  // a section ahead of a movement inside its route -> the movement
    };
    Before before()
    {
        const Model& m = w().model;
        Before b;
        for (const auto& r : m.Strel.items()) b.polog.push_back(r.polog);
        for (const auto& r : m.Sekzii.items()) b.sost.push_back(r.sost);
        for (const auto& r : m.Spis_Marsh) b.routes.insert(id(r));
        for (const Movement& mv : moves_)
            if (mv.entered)
                for (int s : mv.route) b.ahead.emplace(s, mv.id);
        std::map<int, int> since;
        for (const TRec_Komand& k : m.Spis_Komand) {
            const int id = recordKey(k.stanz, k.nach, k.kon, false);
            const auto it = pendingSince_.find(id);
            since[id] = it == pendingSince_.end() ? steps_ : it->second;
        }
        pendingSince_ = std::move(since);
        return b;
    }

    bool fail(const std::string& what)
    {
        problem = what + "; set routes:";
        for (const TRec_Marsh& sm : w().model.Spis_Marsh) {
            problem += " " + key(sm) + "(";
            if (const RouteRecord* r = record(sm))
                for (int s : routeSections(w(), r->z).sekz) problem += std::to_string(s) + "=" + std::to_string(sost(s)) + " ";
            problem += ")";
        }
        problem += "; commands:";
        for (const TRec_Komand& k : w().model.Spis_Komand)
            problem += " " + std::to_string(k.stanz) + ":" + std::to_string(k.nach) + "-" + std::to_string(k.kon) + "/" +
                       std::to_string(k.vid);
        return false;
    }

    // What a lamp shows as the interlocking reads it: while it blinks, the state it keeps to show.
    int shows(int lamp) const
    {
        const Model& m = line_.wc().model;
        const int mi = migIndex_.at(size_t(lamp));
        if (mi >= 0 && (m.Mig_Sost[size_t(mi)] & 0x0F) != 0) return m.Mig_Sost[size_t(mi)] >> 4;
        return m.Lamp.GetItem(lamp).sost;
    }

    bool check(const Before& b)
    {
        World& w = this->w();
        const Model& m = w.model;
        if (!boxes().empty()) return fail("a box: " + boxes().front());
        // No switch moved under an occupied or locked section of its own or of its coupled group.
        for (int i = 1; i < m.Strel.Count(); ++i) {
            if (m.Strel.GetItem(i).polog == b.polog[size_t(i)]) continue;
            for (int s : switchSections_[i])
                if (b.sost[size_t(s)] != 0)
                    return fail("switch " + std::to_string(i) + " moved while section " + std::to_string(s) + " was " +
                                std::to_string(b.sost[size_t(s)]));
            // Nor under a section a movement inside its route is still to run over, whatever its state.
            for (int s : switchSections_[i])
                if (const auto a = b.ahead.find(s); a != b.ahead.end())
                    return fail("switch " + std::to_string(i) + " moved under section " + std::to_string(s) +
                                " ahead of movement " + std::to_string(a->second) + " inside its route");
        }
        // Occupancy as the movements have it.
        for (int s = 1; s < m.Sekzii.Count(); ++s)
            if ((occ_[size_t(s)] != 0) != (m.Sekzii.GetItem(s).sost == 1))
                return fail("section " + std::to_string(s) + (occ_[size_t(s)] ? " occupied" : " free") +
                            " shows state " + std::to_string(m.Sekzii.GetItem(s).sost));

        // The set routes with their sections; the latest from each signal.
        struct Set {
            TRec_Marsh m;
            const RouteRecord* rr;
            std::vector<int> secs;
            int id;
        };
        std::vector<Set> set;
        std::map<int, size_t> latest;
        std::vector<char> covered(size_t(m.Sekzii.Count()), 0);
        for (const TRec_Marsh& sm : m.Spis_Marsh) {
            const RouteRecord* rr = record(sm);
            if (!rr) return fail("set route " + key(sm) + " without a record");
            set.push_back({sm, rr, routeSections(w, rr->z).sekz, id(sm)});
            latest[rr->signal] = set.size() - 1;
            for (int s : set.back().secs) covered[size_t(s)] = 1;
        }

        // Lit signals.
        for (int lamp : signals_) {
            const int st = lamp == 0 ? 0 : shows(lamp);
            if (st == 0) continue;
            const auto l = latest.find(lamp);
            if (l == latest.end()) return fail("signal " + std::to_string(lamp) + " lit without its set route");
            const Set& r = set[l->second];
            if ((st == 3) != !r.rr->shunting || (st != 2 && st != 3))
                return fail("signal " + std::to_string(lamp) + " shows " + std::to_string(st) + " for " + key(r.m));
            for (uint16_t e : r.rr->z.strel)
                if (m.Strel.GetItem(switchNumber(e)).polog != switchPosition(e))
                    return fail("signal " + std::to_string(lamp) + " lit over switch " + std::to_string(switchNumber(e)) +
                                " not lying for " + key(r.m));
            for (int s : r.secs) {
                const uint8_t ss = sost(s);
                if (ss != 2 && !(r.rr->shunting && ss == 1))
                    return fail("signal " + std::to_string(lamp) + " lit over section " + std::to_string(s) +
                                " in state " + std::to_string(ss) + " for " + key(r.m));
            }
        }
        // New routes lock only what no other route holds; the latest route from a signal, untouched
        // since it was set, shows the signal lit.
        std::set<int> now;
        std::map<int, size_t> instances;  // set routes of each id met so far in the list
        for (size_t i = 0; i < set.size(); ++i) {
            const Set& r = set[i];
            now.insert(r.id);
            // A route set in this step (also one set again behind a movement in its older instance)
            // locks nothing a movement inside another route is still to run over.
            if (instances[r.id]++ >= b.routes.count(r.id))
                for (int s : r.secs)
                    if (const auto a = b.ahead.find(s); a != b.ahead.end() && sost(s) == 2 && b.sost[size_t(s)] != 2)
                        return fail("section " + std::to_string(s) + " ahead of movement " + std::to_string(a->second) +
                                    " inside its route locked by " + key(r.m));
            const bool allLocked = std::all_of(r.secs.begin(), r.secs.end(), [&](int s) { return sost(s) == 2; });
            if (!b.routes.count(r.id)) {
                for (int s : r.secs) {
                    if (sost(s) != 2) continue;
                    const auto o = owner_.find(s);
                    if (b.sost[size_t(s)] == 2 && o != owner_.end() && o->second != r.id && b.routes.count(o->second) &&
                        std::any_of(set.begin(), set.end(), [&](const Set& x) { return x.id == o->second; }))
                        return fail("section " + std::to_string(s) + " of " + name(o->second) + " locked again by " + key(r.m));
                    owner_[s] = r.id;
                }
                intact_[r.id] = allLocked;
            } else {
                intact_[r.id] = intact_[r.id] && allLocked;
            }
            if (!intact_[r.id] || latest[r.rr->signal] != i || shows(r.rr->signal) == (r.rr->shunting ? 2 : 3)) continue;
            const bool cancelling = std::any_of(m.Spis_Komand.begin(), m.Spis_Komand.end(), [&](const TRec_Komand& c) {
                return c.stanz == r.m.stanz && c.nach == r.m.nach && c.kon == r.m.kon && c.vid >= 4;
            });
            if (!cancelling) return fail("signal " + std::to_string(r.rr->signal) + " dark over " + key(r.m) + ", set and locked");
        }
        for (auto it = intact_.begin(); it != intact_.end();) it = now.count(it->first) ? std::next(it) : intact_.erase(it);
        // Every locked section lies on a set route.
        for (int s = 1; s < m.Sekzii.Count(); ++s)
            if (m.Sekzii.GetItem(s).sost == 2 && !covered[size_t(s)])
                return fail("section " + std::to_string(s) + " locked with no set route over it");
        // The hauls: every movement on one runs in its direction.
        for (const Movement& mv : moves_)
            for (int s : mv.body)
                if (onHaul(s) && m.Pereg.GetItem(haulOf_.at(s)).napr != mv.dir)
                    return fail("movement " + std::to_string(mv.id) + " on haul " + std::to_string(haulOf_.at(s)) +
                                " against its direction");
        return true;
    }

    std::vector<std::string> boxes() const { return recorded_ ? recorded_->texts() : std::vector<std::string>{}; }

public:
    const platform::RecordingMessageBoxes* recorded_ = nullptr;

private:
    std::mt19937_64 rng_;
    DemoLineConsole line_;
    std::vector<RouteRecord> routes_;
    std::vector<int> migIndex_;                      // lamp -> its blink entry, -1 for none
    std::vector<std::set<int>> switchSections_;
    std::map<int, size_t> byKey_;  // the first record of each (station, start, end, table)
    std::set<int> signals_;
    std::map<int, std::pair<int, int>> haulBlocks_;  // haul -> its first and last block section
    std::map<int, int> haulOf_;                      // block section -> its haul
    std::vector<std::pair<int, int>> arrivals_;      // a haul and the direction a train route is entered from it
    std::vector<int> occ_;                           // movements and cuts on each section
    std::vector<Movement> moves_;
    std::vector<std::pair<int, int>> cuts_;          // a standing cut: its section, the step it may go
    std::map<int, int> owner_;                       // locked section -> the set route that locked it
    std::map<int, bool> intact_;                     // set route -> all its sections locked since set
    std::map<int, int> pendingSince_;                // pending command -> the step it was first seen
    std::deque<std::string> log_;
    int nextId_ = 1;
    int passes_ = 0;  // signals passed by the movements
    int steps_ = 0;
};

// The sequences are shared out over a few test cases, so that they run side by side.
constexpr int kShards = 8;

class InterlockingProperty : public ::testing::TestWithParam<int> {};

TEST_P(InterlockingProperty, DemoLineUnderRandomDispatcherAndScriptedMovements)
{
    if (!platform::fileExists(std::string(VORN_SOURCE_DIR) + "/data/Data.dat")) GTEST_SKIP() << "no demo line";
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard(boxes);
    platform::RecordingSound sound;
    platform::ScopedSound soundGuard(sound);
    platform::setTickSource([] { return 0u; });

    const int sequences = envInt("VORN_PROPERTY_SEQUENCES", 320);
    const int length = envInt("VORN_PROPERTY_STEPS", 1200);
    std::vector<uint64_t> seeds;
    if (const char* s = std::getenv("VORN_PROPERTY_SEED")) {
        if (GetParam() == 0) seeds.push_back(std::strtoull(s, nullptr, 10));
    } else {
        for (int i = GetParam(); i < sequences; i += kShards) seeds.push_back(uint64_t(i) * 7919 + 1);
    }
    long steps = 0, passes = 0;
    for (uint64_t seed : seeds) {
        boxes.shown.clear();
        DemoLineProperty p(seed);
        ASSERT_TRUE(p.loaded());
        p.recorded_ = &boxes;
        for (int i = 0; i < length; ++i)
            if (!p.step()) {
                ADD_FAILURE() << "seed " << seed << " at step " << p.steps() << ": " << p.problem << "\nlast: " << p.log();
                break;
            }
        steps += p.steps();
        passes += p.passes();
        if (std::getenv("VORN_PROPERTY_FULLLOG")) std::cout << p.log() << "\n";
    }
    RecordProperty("sequences", int(seeds.size()));
    RecordProperty("steps", std::to_string(steps));
    std::cout << seeds.size() << " sequences, " << steps << " steps, " << passes << " signals passed\n";
    platform::setTickSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shards, InterlockingProperty, ::testing::Range(0, kShards));

}  // namespace
}  // namespace vorn::test
