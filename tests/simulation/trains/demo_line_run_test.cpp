// The trains on the demo line, headless at x500: trains formed at stations 1, 12 and 13 and a
// passenger train from beyond Сургут run through the routes a stand-in dispatcher sets ahead of them
// (the route keys at the small stations; at the staffed ones what the duty officers do: the switch
// groups set, the sections locked and the signal lit). Every train step is watched: no train passes a
// closed signal or enters an occupied section, passenger trains stop at their stops within their
// margin, and not one message is shown all day.
#include "diagram/indication.h"
#include "graphs/graph_fixture.h"
#include "graphs/graph_plotting.h"
#include "fixtures/state_hash.h"
#include "fixtures/test_port.h"
#include "line_model/data_blocks.h"
#include "line_model/free_track.h"
#include "line_model/topology.h"
#include "line_model/track_codes.h"
#include "simulation/interlocking/route_entry.h"
#include "simulation/trains/formation.h"
#include "simulation/trains/movement.h"
#include "simulation/trains/train_record.h"
#include "simulation/trains/train_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace vorn::test {
namespace {

class DemoLineRun : public TrainTest {
protected:
    void SetUp() override
    {
        DataFile d;
        uint8_t flag = 0;
        ASSERT_TRUE(readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", d, flag));
        load(std::move(d));
        ASSERT_TRUE(Prov_Dannyh_Formir(w.data, w.model, flag));
        platform::setTickSource([this] { return tick; });
        // The same draws whatever ran before; TRAINS_SEED tries another day.
        const char* seed = std::getenv("TRAINS_SEED");
        platform::seedRandom(seed ? std::strtoull(seed, nullptr, 10) : 8);
        w.clock.Vrem_Chas = 5;
        w.clock.Den = 10;
        w.clock.Mes = 6;
        w.clock.Timer1 = true;
        port.whileOpen = [this] { port.destinations = {nazn}; };
        // The movement step watched; the stand-in dispatcher once a second after it.
        std::vector<StepRoutine> order;
        for (const StepRoutine& r : w.scheduler.routines()) {
            if (r.name == "trains")
                order.push_back({"trains", [this](World&) { watchedMovement(); }});
            else
                order.push_back(r);
            if (r.name == "trains") order.push_back({"dispatcher", [this](World&) { dispatcher(); }});
        }
        w.scheduler.setRoutines(order);
    }
    void TearDown() override { platform::setTickSource(nullptr); }

    // Simulated seconds at x500: one timer call runs 500 model steps. A data message pauses the
    // simulation; the run stops there.
    bool run(int seconds)
    {
        for (int s = 0; s < seconds; s += 50) {
            if (!w.clock.Timer1) return false;
            w.clock.Uskor_Vrem = kMaxUskorVrem;  // the trainee keeps the speed up after a message
            tick += 100;
            Timer1Timer(w);
            // The whole state every ten simulated minutes, for the hash of the day.
            if (++calls % 12 == 0) dayHash.add(stateHash(w));
        }
        return w.clock.Timer1;
    }
    // The boxes shown, announcements and refusals of the formation aside.
    std::vector<std::string> dataMessages()
    {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown) {
            if (b.caption == "Селектор") continue;
            if (b.text.rfind("Формирование невозможно", 0) == 0 || b.text.rfind("Невозможно сформировать", 0) == 0) {
                ++refusals;
                refusalTexts.push_back(b.text);
                continue;
            }
            r.push_back(b.caption + ": " + b.text);
        }
        boxes.shown.clear();
        return r;
    }

    // ---- What is watched in every movement step. ----------------------------------------------
    void watchedMovement()
    {
        struct Before {
            int gol;
            bool otkryt;
            int skorost;
            int do_ost;
            int nom;
            int nedoezd;
        };
        // The trains that may move in this step (at tenth 0 every train: its tenth is drawn anew).
        const int des = w.clock.Vrem_Des;
        std::map<uint32_t, Before> before;
        for (int i = 0; i < w.model.Poezd.Count(); ++i) {
            const TRec_Poezd& p = w.model.Poezd.GetItem(i);
            if (p.vid_dvij == 0 || (des != 0 && p.faza != des)) continue;
            const bool lamp = Lamp_Svetofor(w, p.sekz_gol, p.napr) != 0;
            before[p.ident] = {p.sekz_gol, !lamp || Svetofor_Otkrit(w, p.sekz_gol, p.napr), p.skorost, p.do_ost, p.nom, p.nedoezd};
        }
        std::map<int, int> sostBefore;
        for (int i = 0; i < w.model.Poezd.Count(); ++i) {
            const TRec_Poezd& p = w.model.Poezd.GetItem(i);
            if (!before.count(p.ident)) continue;
            const int next = Sled_Sekz(w, p.sekz_gol, p.napr);
            if (next) sostBefore[next] = sekz(next).sost;
        }
        Dvij_Poezd(w);
        for (int i = 0; i < w.model.Poezd.Count(); ++i) {
            TRec_Poezd& p = w.model.Poezd.GetItem(i);
            auto it = before.find(p.ident);
            if (it == before.end()) continue;
            const Before& b = it->second;
            if (p.nom == 601 && p.stanz_form == 1) oborot = true;
            if (p.sekz_gol != b.gol) {
                ++sectionsEntered;
                if (!b.otkryt) violations.push_back("train " + std::to_string(p.nom) + " passed the closed signal of " +
                                                    std::to_string(b.gol));
                if (sostBefore.count(p.sekz_gol) && sostBefore[p.sekz_gol] == 1)
                    violations.push_back("train " + std::to_string(p.nom) + " entered occupied " +
                                         std::to_string(p.sekz_gol));
            }
            // A passenger train braking for its stop comes to a stand short of it by about its margin.
            if (p.vid_dvij == 2 && b.skorost > 0 && p.skorost == 0 && b.do_ost > 0) {
                ++stops;
                const int stanz = Put_Po_Sekz(w.data, p.sekz_gol, 1);
                if (stanz > 0) {
                    const TRec_Stanzii& st = w.model.Stanz.GetItem(stanz);
                    const int64_t a = p.napr == 0 ? int64_t(st.ost_lok0) * 10 - p.koord : p.koord - int64_t(st.ost_lok1) * 10;
                    // The margin in force while it braked: drawn again, it may have changed in the last step.
                    const int64_t n = std::max<int64_t>(p.nedoezd, b.nedoezd);
                    // It stops before the point, short of it by its margin and at most 15 m more: the
                    // supervisor projects the brake from its first step, so a train already braking
                    // at full leaves some of the projected distance unused.
                    if (a < 0 || a > 10 * (n + 15))
                        violations.push_back("train " + std::to_string(p.nom) + " stopped " + std::to_string(a) +
                                             " dm short of its stop at " + std::to_string(stanz) + ", margin " +
                                             std::to_string(p.nedoezd) + " m");
                }
            }
            if (int64_t(p.skorost) > 222) violations.push_back("train " + std::to_string(p.nom) + " above 80 km/h");
            if (des == 9) {
                const std::string inv = Narushenie_Invariantov(w, p);
                if (!inv.empty()) violations.push_back("train " + std::to_string(p.nom) + ": " + inv);
            }
        }
        for (const auto& [ident, b] : before)
            if (w.model.Poezd.findIdent(ident) == nullptr) {
                ++left;
                vyshli.push_back(b.nom * 1000 + b.gol);
            }
        // Occupied sections are exactly those under the trains (once a second, all trains moved).
        if (!lishnie && des == 9) {
            std::set<int> pod;
            for (int i = 0; i < w.model.Poezd.Count(); ++i) {
                const TRec_Poezd& p = w.model.Poezd.GetItem(i);
                if (p.vid_dvij == 0) continue;
                for (int s = p.sekz_gol, k = 0; s != 0 && k < 12; ++k) {
                    pod.insert(s);
                    if (s == p.sekz_hv) break;
                    s = Sled_Sekz(w, s, 1 - p.napr);
                }
            }
            for (int s = 1; s < w.model.Kol_Sekz; ++s)
                if (sekz(s).sost == 1 && !pod.count(s)) {
                    lishnie = true;
                    violations.push_back("section " + std::to_string(s) + " occupied with no train on it at " +
                                         std::to_string(w.clock.Vrem_Chas) + ":" + std::to_string(w.clock.Vrem_Min));
                    break;
                }
        }
    }

    // ---- The stand-in dispatcher. ----------------------------------------------------------------
    void dispatcher()
    {
        if (w.clock.Vrem_Des != 0) return;
        snyatZayavki();
        // A signal lit by the duty officer is put out once the train has passed it (the pairs of
        // Data_Zakr_Sv do this for most of them, not for every way a shared exit signal opens).
        for (auto it = zakryt.begin(); it != zakryt.end();) {
            if (sekz(it->second).sost == 1) {
                if (w.model.Lamp.GetItem(it->first).sost == 3) {
                    Zajech_Lamp(w, it->first, 0);
                    ++zakrytoZaPoezdom;
                }
                it = zakryt.erase(it);
            } else {
                ++it;
            }
        }
        const int sec = (w.clock.Vrem_Chas * 60 + w.clock.Vrem_Min) * 60 + w.clock.Vrem_Sek;
        for (int i = 0; i < w.model.Poezd.Count(); ++i) {
            TRec_Poezd& p = w.model.Poezd.GetItem(i);
            if (p.vid_dvij == 0) continue;
            const int stanz = Put_Po_Sekz(w.data, p.sekz_gol, 1);
            const bool naKonce = p.vid_dvij == 2 && stanz != 0 && stanz == p.stanz_nazn;
            const int A = sledSignal(p);
            // The duty officer gives the departure once the stand is over; a passenger train at its
            // destination waits for its turnover instead.
            if (p.tr_st > 0 && p.stoyanka >= p.tr_st && !naKonce) p.tr_st = 0;
            // No route beyond a passenger train's destination: it turns over there.
            if (p.vid_dvij == 2 && (naKonce || (A != 0 && Put_Po_Sekz(w.data, A, 1) == p.stanz_nazn))) continue;
            if (A == 0 || Svetofor_Otkrit(w, A, p.napr)) continue;
            auto last = lastTry.find(A);
            if (last != lastTry.end() && sec - last->second < 15 && sec >= last->second) continue;
            lastTry[A] = sec;
            if (!marshrutKnopkami(p, A)) marshrutDSP(p, A);
        }
    }

    // The first section from the head with a signal at its end in the train's direction, within the
    // section where the look-ahead ends (the first long one).
    int sledSignal(const TRec_Poezd& p)
    {
        int s = p.sekz_gol;
        for (int k = 0; s != 0 && k < 30; ++k) {
            if (Lamp_Svetofor(w, s, p.napr) != 0) return s;
            if (Dlina_Sekz(w, s) >= 10000) return 0;
            s = Sled_Sekz(w, s, p.napr);
        }
        return 0;
    }

    // A small station: the train route from section A in the train's direction with the route keys.
    bool marshrutKnopkami(const TRec_Poezd& p, int A)
    {
        struct Kand {
            int stanz, nach, kon, posl;
        };
        std::vector<Kand> kand;
        for (int st = 1; st <= headerNSt(w.data); ++st) {
            const RouteGroup g = routeGroup(w.data, Block::Marsh_P, st);
            for (int j = 0; j < g.m; ++j) {
                const uint32_t r = g.record(j);
                const int nach = w.data.at(r), kon = w.data.at(r + 1);
                if (w.data.at(r + 4) == A && (nach / 10) % 2 == p.napr) kand.push_back({st, nach, kon, w.data.at(r + 5)});
            }
        }
        if (kand.empty()) return false;
        // A route of this start already entered and not yet released is waited for.
        for (const TRec_Komand& k : w.model.Spis_Komand)
            if (k.stanz == kand[0].stanz && k.nach == kand[0].nach) return true;
        for (const TRec_Marsh& m : w.model.Spis_Marsh)
            if (m.stanz == kand[0].stanz && m.nach == kand[0].nach) return true;
        // Onto a free track, the main track first; a departure has one route.
        const Kand* best = nullptr;
        for (const Kand& k : kand)
            if (sekz(k.posl).sost == 0 && (!best || k.kon % 10 == 1)) best = &k;
        if (!best) {
            prichina[A] = "keys: no free track";
            return true;
        }
        if (const int h = peregSekzii(best->posl); h != 0 && w.model.Pereg.GetItem(h).napr != p.napr && !peregSvoboden(h)) {
            prichina[A] = "keys: haul " + std::to_string(h) + " busy";
            return true;
        }
        if (const int h = peregSekzii(best->posl); h != 0 && !mozhnoNaPereg(p, h)) {
            prichina[A] = "keys: no room beyond haul " + std::to_string(h);
            return true;
        }
        prichina[A] = "keys: entered " + std::to_string(best->stanz) + " " + std::to_string(best->nach) + "-" +
                      std::to_string(best->kon) + " cmds " + std::to_string(w.model.Spis_Komand.size());
        Vibor_Stanz(w, best->stanz);
        Nabor_Marsh(w, best->nach);
        Nabor_Marsh(w, best->kon);
        ++routesByKeys;
        return true;
    }

    // A staffed station: the switch groups set through to the next long section, the sections locked
    // and the signal lit, as the duty officer's task does; a departure onto a haul turns the haul.
    void marshrutDSP(const TRec_Poezd& p, int A)
    {
        const int d = p.napr;
        const auto saved = w.model.Gorl_Put;
        int lampa = Lamp_Svetofor(w, A, d);
        if (ma7(A) && d == 0) {
            const int slot = p.stanz_nazn > 12 && p.stanz_nazn != 19 ? 2 : 1;
            const uint8_t t = static_cast<uint8_t>(Put_Po_Sekz(w.data, A, 0));
            w.model.Gorl_Put[size_t(slot)] = t;
            lampa = slot == 2 ? 311 : 307;
            // A track the branch group still names leads onto the branch: towards haul 6 the branch
            // group is cleared, while nothing stands on its throat.
            if (slot == 1 && w.model.Gorl_Put[2] == t) {
                if (sekz(195).sost != 0) {
                    w.model.Gorl_Put = saved;
                    prichina[A] = "dsp: branch throat busy";
                    return;
                }
                w.model.Gorl_Put[2] = 0;
            }
        }
        std::vector<int> put;
        bool ok = true;
        for (int s = A, k = 0; ok && k < 12; ++k) {
            const uint32_t o = w.data.ind(Block::Sl_Sekz) + 13u * (s - 1);
            const int word = w.data.at(o + (d == 1 ? 0 : 3));
            if (word >= 100 && word <= 115) ok = vybratPut(p, s, word - 100);
            if (!ok) prichina[A] = "dsp: no track for group at " + std::to_string(s);
            const int next = ok ? Sled_Sekz(w, s, d) : 0;
            if (ok && (next == 0 || sekz(next).sost != 0)) {
                ok = false;
                prichina[A] = "dsp: next of " + std::to_string(s) + " is " + std::to_string(next) + " state " +
                              std::to_string(next ? sekz(next).sost : -1);
            }
            if (!ok) break;
            put.push_back(next);
            s = next;
            if (Dlina_Sekz(w, s) >= 10000) break;
        }
        // A departure onto a haul needs the haul free; it is turned the train's way.
        const int pereg = ok && !put.empty() ? peregSekzii(put.back()) : 0;
        if (ok && pereg != 0) {
            // A following train keeps the haul's direction; turning it needs the haul free.
            TRec_Pereg& h = w.model.Pereg.GetItem(pereg);
            if (h.napr != d && !peregSvoboden(pereg)) {
                ok = false;
                prichina[A] = "dsp: haul " + std::to_string(pereg) + " busy";
            } else if (!mozhnoNaPereg(p, pereg)) {
                ok = false;
                prichina[A] = "dsp: no room beyond haul " + std::to_string(pereg);
            }
            else
                h.napr = static_cast<uint8_t>(d);
        }
        if (!ok || put.empty()) {
            w.model.Gorl_Put = saved;
            return;
        }
        // A group behind a section of the route is set to lead back along it, so that the signal's way
        // leads back to its section and every group the route crosses is set.
        for (size_t k = 0; k < put.size(); ++k) {
            const int s = put[k], prev = k == 0 ? A : put[k - 1];
            const uint32_t o = w.data.ind(Block::Sl_Sekz) + 13u * (s - 1);
            const int word = w.data.at(o + (d == 1 ? 3 : 0));
            if (word >= 100 && word <= 115) w.model.Gorl_Put[size_t(word - 100)] = kodPuti(prev);
        }
        for (int s : put) {
            Ustan_Sekz(w, s, 4);
            kto[s] = "train " + std::to_string(p.nom) + " from " + std::to_string(A) + " at " + std::to_string(w.clock.Vrem_Chas) + ":" + std::to_string(w.clock.Vrem_Min) + " lamp " + std::to_string(lampa);
        }
        Zajech_Lamp(w, lampa, 3);
        zakryt[lampa] = put.front();
        ++routesByDSP;
    }
    bool ma7(int s) const { return w.data.Kod_Uchastka == 1 && s >= 185 && s <= 192; }

    // The track switch group g at section s is set to: an exit of the line first, else a free track
    // that suits the train, the lowest code first.
    bool vybratPut(const TRec_Poezd& p, int s, int g)
    {
        const uint32_t o = w.data.ind(Block::Sl_Sekz) + 13u * (s - 1);
        const int stanz = Put_Po_Sekz(w.data, w.data.at(o + (p.napr == 1 ? 1 : 4)), 1);
        BlockView b(w.data, Block::Put);
        int best = 0, bestRank = 99;
        for (uint32_t r : b.recordsToEnd(7)) {
            if (b.at(r + 3) != stanz) continue;
            const int c = b.at(r), kod = b.at(r + 4), use = b.at(r + 5);
            if (sekz(c).sost != 0) continue;
            const bool vyhod = Sekz_Vyhoda(p.napr, c);
            // A track shorter than a long section hides its signal from the trains' look-ahead.
            if (!vyhod && Dlina_Sekz(w, c) < 10000) continue;
            if (!vyhod && (use == 4 || (p.vid_dvij == 1 && use == 2) || (p.vid_dvij == 2 && use == 1))) continue;
            w.model.Gorl_Put[size_t(g)] = static_cast<uint8_t>(kod);
            const bool vedet = Sled_Sekz(w, c, 1 - p.napr) == s && Sled_Sekz(w, s, p.napr) == c;
            w.model.Gorl_Put[size_t(g)] = 0;
            if (!vedet) continue;
            const int rank = vyhod ? 0 : kod == 1 ? 1 : 2;
            if (rank < bestRank) best = kod, bestRank = rank;
        }
        w.model.Gorl_Put[size_t(g)] = static_cast<uint8_t>(best);
        return best != 0;
    }

    // The track code of a station track section (any record of Data_Put), 0 for none.
    uint8_t kodPuti(int sekzija)
    {
        BlockView b(w.data, Block::Put);
        for (uint32_t r : b.recordsToEnd(7))
            if (b.at(r) == sekzija) return static_cast<uint8_t>(b.at(r + 4));
        return 0;
    }

    // A train is sent onto a haul only when the station at its far end has a free track for it that no
    // other train sent there has claimed; the claim lasts until the train's head reaches the station.
    bool mozhnoNaPereg(const TRec_Poezd& p, int pereg)
    {
        BlockView b(w.data, Block::Graph_Peregon);
        const uint32_t r = b.recordsToEnd(12)[size_t(pereg - 1)];
        const int dalnyaya = p.napr == 1 ? b.at(r + 1) : b.at(r);
        if (dalnyaya == 0) return true;
        auto it = zayavki.find(p.ident);
        if (it != zayavki.end() && it->second == dalnyaya) return true;
        int svobodno = 0;
        for (int k = 1; k < w.model.Kol_Sekz; ++k)
            if (Put_Po_Sekz(w.data, k, 1) == dalnyaya && sekz(k).sost == 0 &&
                (Dlina_Sekz(w, k) >= 10000 || Sekz_Vyhoda(p.napr, k)))
                ++svobodno;
        for (const auto& [ident, st] : zayavki)
            if (st == dalnyaya && ident != p.ident) --svobodno;
        if (svobodno <= 0) return false;
        zayavki[p.ident] = dalnyaya;
        return true;
    }
    void snyatZayavki()
    {
        for (auto it = zayavki.begin(); it != zayavki.end();) {
            const TRec_Poezd* q = w.model.Poezd.findIdent(it->first);
            it = (!q || Put_Po_Sekz(w.data, q->sekz_gol, 1) == it->second) ? zayavki.erase(it) : std::next(it);
        }
    }

    int peregSekzii(int s)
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
    bool peregSvoboden(int n)
    {
        BlockView b(w.data, Block::Graph_Peregon);
        const uint32_t r = b.recordsToEnd(12)[size_t(n - 1)];
        const int first = b.at(r + 11), last = first + b.at(r + 10) - b.at(r + 9);
        for (int s = first; s <= last; ++s)
            if (sekz(s).sost != 0) return false;
        return true;
    }

    TRec_Poezd* formirovat(int stanz, int vid, int napr, int tip, int form, int dest)
    {
        nazn = dest;
        const int n = w.model.Poezd.Count();
        Formir_Sostav(w, stanz, vid, napr, tip, form, stanz == 12 ? 0 : dest, 0, 1, nullptr);
        return w.model.Poezd.Count() > n ? &w.model.Poezd.GetItem(w.model.Poezd.Count() - 1) : nullptr;
    }

    TestPort port{w, TestPort::Boxes::LeaveToTest};
    uint32_t tick = 1000;
    int calls = 0;
    StateHash dayHash;
    int nazn = 1;
    std::map<int, int> lastTry;
    std::vector<std::string> violations;
    int sectionsEntered = 0, stops = 0, left = 0, routesByKeys = 0, routesByDSP = 0, refusals = 0;
    std::map<int, std::string> prichina;
    std::map<int, std::string> kto;
    bool lishnie = false;
    std::map<uint32_t, int> zayavki;
    std::map<int, int> zakryt;  // lamp -> the section whose occupation closes it
    int zakrytoZaPoezdom = 0;
    std::vector<std::string> refusalTexts;
    bool oborot = false;
    std::vector<int> vyshli;  // number × 1000 + the exit section
};

TEST_F(DemoLineRun, ADayOfTrainsFromTheThreeFormationStations)
{
    // The passenger train 602 from beyond Сургут to Нижневартовск-I, which turns over there into 601.
    TRec_Poezd* pass = Formir_Sostav(w, 12, 2, 0, 12, 19, 1, 602, 0, nullptr);
    ASSERT_NE(pass, nullptr);
    FormirIshod ish{};
    Formir_Sostav(w, 12, 0, 0, 0, 0, 0, 0, 0, pass, &ish);
    ASSERT_EQ(ish, FormirIshod::Postavlen);
    int formed = 1;
    // Every four hours a train towards each end of the line.
    struct Volna {
        int stanz, napr, tip, form, nazn;
    };
    const Volna volny[4][2] = {
        {{12, 0, 0, 19, 1}, {13, 1, 4, 14, 19}},
        {{1, 1, 1, 1, 19}, {12, 0, 7, 19, 15}},
        {{12, 0, 4, 19, 1}, {13, 1, 0, 14, 19}},
        {{1, 1, 9, 1, 19}, {12, 0, 1, 19, 17}},
    };
    for (const auto& v : volny) {
        int zhdali = 0;
        for (const Volna& t : v) {
            // Refused while its approach is taken: tried again ten minutes later.
            bool ok = false;
            for (int k = 0; k < 12 && !ok; ++k) {
                ok = formirovat(t.stanz, 1, t.napr, t.tip, t.form, t.nazn) != nullptr;
                if (!ok && run(600)) zhdali += 600;
            }
            formed += ok;
        }
        if (!run(4 * 3600 - zhdali)) break;
    }
    run(8 * 3600);
    for (const std::string& v : violations) ADD_FAILURE() << v;
    for (const std::string& m : dataMessages())
        ADD_FAILURE() << "at " << w.clock.Vrem_Chas << ":" << w.clock.Vrem_Min << " " << m;
    EXPECT_EQ(formed, 9) << (refusalTexts.empty() ? "" : refusalTexts[0]);
    EXPECT_GT(routesByKeys, 40);
    EXPECT_GT(routesByDSP, 20);
    // Every train left the line at an exit; the passenger train turned over and left as 601.
    EXPECT_EQ(w.model.Poezd.Count(), 0) << "still on the line: " << (w.model.Poezd.Count() ? w.model.Poezd.GetItem(0).nom : 0)
                                        << " at " << (w.model.Poezd.Count() ? w.model.Poezd.GetItem(0).sekz_gol : 0);
    EXPECT_EQ(left, formed);
    for (int i = 0; i < w.model.Poezd.Count(); ++i) {
        const TRec_Poezd& p = w.model.Poezd.GetItem(i);
        ADD_FAILURE() << "left on the line: " << p.nom << " kind " << int(p.vid_dvij) << " dir " << int(p.napr) << " head "
                      << p.sekz_gol << " (" << p.rasst_gol << ") tail " << p.sekz_hv << " v " << p.skorost << " zad "
                      << p.skor_zad << " usk " << int(p.usk_sost) << " stoyanka " << p.stoyanka << " tr_st " << p.tr_st
                      << " nazn " << int(p.stanz_nazn) << " signal ahead at " << sledSignal(p) << ": "
                      << prichina[sledSignal(p)];
    }
    EXPECT_GT(stops, 0);
    std::string ushli;
    for (int v : vyshli) ushli += " " + std::to_string(v / 1000) + "@" + std::to_string(v % 1000);
    EXPECT_TRUE(oborot) << "602 did not turn over into 601; left:" << ushli;
    if (w.model.Poezd.Count()) {
        std::string st;
        for (int k = 1; k <= 19; ++k) st += std::to_string(k) + ":" + std::to_string(sekz(k).sost) + " ";
        st += " kto16 " + kto[16] + " kto15 " + kto[15];
        for (const auto& m : w.model.Spis_Marsh) st += "\nmarsh " + std::to_string(m.stanz) + " " + std::to_string(m.nach) + "-" + std::to_string(m.kon);
        for (const auto& k : w.model.Spis_Komand) st += "\ncmd " + std::to_string(k.stanz) + " " + std::to_string(k.nach) + "-" + std::to_string(k.kon) + " vid " + std::to_string(k.vid);
        for (int h = 1; h <= 12; ++h) st += " haul" + std::to_string(h) + ":" + std::to_string(w.model.Pereg.GetItem(h).napr);
        ADD_FAILURE() << st << " closed " << zakrytoZaPoezdom;
    }
    // Nothing stays occupied, locked or green behind them.
    for (int s = 1; s < w.model.Kol_Sekz; ++s) EXPECT_EQ(sekz(s).sost, 0) << "section " << s << " locked by " << kto[s];
    for (int l = 0; l < w.model.Kol_Lamp; ++l) EXPECT_NE(w.model.Lamp.GetItem(l).sost, 3) << "lamp " << l;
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

// The same kind of day drawn on the train graphs: every train on the line draws its thread, the sheet
// is archived at midnight, and the speed graph has one band per train on the line all day. With
// VORN_GRAPH_PICTURES set to a folder, the three pictures are left there to look at.
TEST_F(DemoLineRun, ADayOnTheTrainGraphs)
{
    ensureGuiApplication();
    QTemporaryDir tmp;
    graphs::GraphSheets sheets(w);
    sheets.dir = tmp.path().toStdString();
    sheets.createExecutedSheet();
    sheets.createNormativeSheet();
    sheets.createSpeedSheet();
    graphs::GraphPlotting plotting(sheets);
    port.graphs = &plotting;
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

    TRec_Poezd* pass = Formir_Sostav(w, 12, 2, 0, 12, 19, 1, 602, 0, nullptr);
    ASSERT_NE(pass, nullptr);
    Formir_Sostav(w, 12, 0, 0, 0, 0, 0, 0, 0, pass, nullptr);
    struct Volna {
        int stanz, napr, tip, form, nazn;
    };
    const Volna volny[3][2] = {
        {{12, 0, 0, 19, 1}, {13, 1, 4, 14, 19}},
        {{1, 1, 1, 1, 19}, {12, 0, 7, 19, 15}},
        {{12, 0, 4, 19, 1}, {1, 1, 9, 1, 19}},
    };
    for (const auto& v : volny) {
        for (const Volna& t : v)
            for (int k = 0; k < 12 && !formirovat(t.stanz, 1, t.napr, t.tip, t.form, t.nazn); ++k) run(600);
        if (!run(2 * 3600)) break;
        if (pictures && w.model.Poezd.Kol_Poezd() > 1)
            sheets.writeSpeedSheet(std::string(pictures) + "/Speed.bmp");
        if (!run(3 * 3600)) break;
    }
    run(5 * 3600);  // past midnight
    for (const std::string& m : dataMessages()) ADD_FAILURE() << m;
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
    port.graphs = nullptr;
    if (pictures) {
        sheets.writeExecutedSheet(std::string(pictures) + "/GID.bmp");
        sheets.writeNormativeSheet(std::string(pictures) + "/GDP.bmp");
        QFile::copy(tmp.path() + "/GID_01.bmp", QString(pictures) + "/GID_01.bmp");
    }
}

}  // namespace
}  // namespace vorn::test
