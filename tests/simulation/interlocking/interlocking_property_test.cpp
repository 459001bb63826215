// The interlocking over the demo line under random console keys and scripted occupancy. After every
// model step: no switch has moved under an occupied or locked section, every open signal belongs to a
// set route whose sections are locked and whose switches lie, and no section is locked by two routes.
// A failure prints the seed and the sequence that led to it; VORN_PROPERTY_SEED replays one seed.
#include "console/console_keys.h"
#include "console/console_state.h"
#include "console/startup.h"
#include "diagram/indication.h"
#include "line_model/data_blocks.h"
#include "line_model/topology.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/ticks.h"
#include "simulation/interlocking/route_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>

namespace vorn {
namespace {

struct Zapis {
    int stanz;
    MarshZap z;
    bool manevr;
    int signal;
    int migSignala = -1;  // the signal's blink entry
};

class DemoLineProperty {
public:
    explicit DemoLineProperty(uint64_t seed) : rng_(seed)
    {
        w_ = std::make_unique<ConsoleState>();
        ok_ = loadLine(*w_, std::string(VORN_SOURCE_DIR) + "/data");
        w_->snapshot.dir.clear();  // the shipped folder gets no snapshot
        ConsoleState& w = *w_;
        // The interlocking's routines alone, in their order: the trains and the duty officers stay out.
        std::vector<StepRoutine> own;
        for (const StepRoutine& r : w.scheduler.routines())
            if (r.name != "trains" && !r.builtInLineOnly && r.name != "time lines" && r.name != "snapshot" &&
                r.name.find("plan") == std::string::npos && r.name.find("queue") == std::string::npos &&
                r.name.find("unscheduled") == std::string::npos)
                own.push_back(r);
        w.scheduler.setRoutines(own);
        startSimulation(w);

        for (int s = 1; s <= headerNSt(w.data); ++s)
            for (bool manevr : {false, true}) {
                const RouteGroup g = routeGroup(w.data, manevr ? Block::Marsh_M : Block::Marsh_P, s);
                for (int j = 0; j < g.m; ++j) {
                    const uint32_t p = g.record(j);
                    auto z = najtiMarsh(w, s, w.data.Data[p], w.data.Data[p + 1], manevr);
                    if (!z) continue;
                    zapisi_.push_back({s, *z, manevr, signalMarsh(w, *z)});
                    stanzii_.insert(s);
                    for (uint16_t sk : {z->sekz_perv, z->sekz_posl}) sekzii_.insert(sk);
                }
            }
        for (const TRec_Data_Str& r : w.model.Mas_Data_Str) sekzii_.insert(r.sekz);
        const std::vector<uint16_t> mig = BlockView(w.data, Block::Mig_Lamp).wordsToEnd();
        for (Zapis& z : zapisi_)
            for (size_t i = 0; i < mig.size(); ++i)
                if (mig[i] == z.signal && z.migSignala < 0) z.migSignala = int(i);
    }

    bool loaded() const { return ok_; }
    const std::string& log() const { return log_; }

    // One random action between two steps, then the step and the checks; false on a violation.
    bool shag()
    {
        ConsoleState& w = *w_;
        const int r = int(rng_() % 100);
        if (r < 12) klavisha();
        else if (r < 20) otpusk();
        else if (r < 26) zanyatost();
        const Before b = before();
        modelStep(w);
        ++steps_;
        return check(b);
    }
    std::string problem;

private:
    void note(const std::string& s) { log_ += "[" + std::to_string(steps_) + "] " + s + " "; }

    void klavisha()
    {
        ConsoleState& w = *w_;
        const int r = int(rng_() % 100);
        Klavisha k = Klavisha::Net;
        if (r < 15) {
            auto it = stanzii_.begin();
            std::advance(it, rng_() % stanzii_.size());
            k = Klavisha(int(Klavisha::F1) + *it - 1);
        } else if (r < 70 && w.diagram.Tek_Stanz != 0) {
            // Half the time a pair of the selected station's tables, as two keys.
            std::vector<const Zapis*> own;
            for (const Zapis& z : zapisi_)
                if (z.stanz == w.diagram.Tek_Stanz) own.push_back(&z);
            if (!own.empty() && w.interlocking.Nach_Marsh == 0) {
                const Zapis* z = own[rng_() % own.size()];
                // Now and then the cancel of a route set at the station.
                for (const TRec_Marsh& sm : w.model.Spis_Marsh)
                    if (sm.stanz == w.diagram.Tek_Stanz && rng_() % 3 == 0) {
                        z = zapis(sm);
                        note("cancel");
                        najatieRejim(w, Konsol::Otmena);
                        otpuskMyshiKnopki(w);
                        break;
                    }
                note("pair " + std::to_string(z->z.nach) + "-" + std::to_string(z->z.kon));
                najatieMarsh(w, z->z.nach);
                otpuskMyshiKnopki(w);
                najatieMarsh(w, z->z.kon);
                otpuskMyshiKnopki(w);
                return;
            }
        }
        if (k == Klavisha::Net) {
            static constexpr Klavisha kAll[] = {Klavisha::Q, Klavisha::W, Klavisha::E, Klavisha::R, Klavisha::A,
                                                Klavisha::S, Klavisha::D, Klavisha::F, Klavisha::X, Klavisha::C,
                                                Klavisha::D1, Klavisha::D2, Klavisha::D3, Klavisha::D4, Klavisha::B,
                                                Klavisha::M, Klavisha::Delete, Klavisha::Delete, Klavisha::Zapyataya,
                                                Klavisha::Tochka, Klavisha::PageUp};
            k = kAll[rng_() % std::size(kAll)];
        }
        note("key " + std::to_string(int(k)));
        vypolnitDeystvie(w, goryachayaKlavisha(k, false, false, false), false);
    }

    void otpusk()
    {
        note("release");
        otpuskSkhemaIliForma(*w_);
    }

    // A train's head comes onto a section or its tail leaves one.
    void zanyatost()
    {
        ConsoleState& w = *w_;
        auto it = sekzii_.begin();
        std::advance(it, rng_() % sekzii_.size());
        const int s = *it;
        if (w.model.Sekzii.GetItem(s).sost == 1) {
            note("free " + std::to_string(s));
            Ustan_Sekz(w, s, 0);
        } else {
            note("occupy " + std::to_string(s));
            Ustan_Sekz(w, s, 1 + int(rng_() % 3));
        }
    }

    static std::string key(const TRec_Marsh& m)
    {
        return std::to_string(m.stanz) + ":" + std::to_string(m.nach) + "-" + std::to_string(m.kon) + "/" +
               std::to_string(m.vid);
    }
    const Zapis* zapis(const TRec_Marsh& sm) const
    {
        for (const Zapis& c : zapisi_)
            if (c.stanz == sm.stanz && c.z.nach == sm.nach && c.z.kon == sm.kon && c.manevr == (sm.vid == 3)) return &c;
        return nullptr;
    }

    // What the signal stands for, as the interlocking reads it (sostSignala), from its blink entry.
    int signal(const Zapis& z) const
    {
        const Model& m = w_->model;
        if (z.migSignala >= 0 && (m.Mig_Sost[size_t(z.migSignala)] & 0x0F) != 0) return m.Mig_Sost[size_t(z.migSignala)] >> 4;
        return m.Lamp.GetItem(z.signal).sost;
    }

    struct Before {
        std::vector<uint8_t> polog;
        std::vector<uint8_t> sost;
        std::set<std::string> routes;
    };
    Before before()
    {
        Before b;
        b.polog.reserve(size_t(w_->model.Strel.Count()));
        b.sost.reserve(size_t(w_->model.Sekzii.Count()));
        for (const auto& r : w_->model.Strel.items()) b.polog.push_back(r.polog);
        for (const auto& r : w_->model.Sekzii.items()) b.sost.push_back(r.sost);
        for (const auto& r : w_->model.Spis_Marsh) b.routes.insert(key(r));
        // Sections the trains took or freed between the steps belong to no route any more.
        for (auto it = owner_.begin(); it != owner_.end();)
            it = b.sost[size_t(it->first)] == 2 ? std::next(it) : owner_.erase(it);
        return b;
    }

    bool fail(const std::string& what)
    {
        problem = what + "; set routes:";
        ConsoleState& w = *w_;
        for (const TRec_Marsh& sm : w.model.Spis_Marsh) {
            problem += " " + std::to_string(sm.stanz) + ":" + std::to_string(sm.nach) + "-" + std::to_string(sm.kon) + "/" +
                       std::to_string(sm.vid) + "(";
            for (const Zapis& c : zapisi_)
                if (c.stanz == sm.stanz && c.z.nach == sm.nach && c.z.kon == sm.kon && c.manevr == (sm.vid == 3))
                    for (int s : sekziiMarsh(w, c.z).sekz)
                        problem += std::to_string(s) + "=" + std::to_string(w.model.Sekzii.GetItem(s).sost) + " ";
            problem += ")";
        }
        problem += "; commands:";
        for (const TRec_Komand& k : w.model.Spis_Komand)
            problem += " " + std::to_string(k.stanz) + ":" + std::to_string(k.nach) + "-" + std::to_string(k.kon) + "/" +
                       std::to_string(k.vid);
        return false;
    }

    bool check(const Before& b)
    {
        ConsoleState& w = *w_;
        const Model& m = w.model;
        // No switch moved under an occupied or locked section of its own or of its coupled group.
        for (int i = 1; i < m.Strel.Count(); ++i) {
            if (m.Strel.GetItem(i).polog == b.polog[size_t(i)]) continue;
            std::set<int> sekz;
            for (const TRec_Data_Str& r : m.Mas_Data_Str)
                if (r.strel == i) sekz.insert(r.sekz);
            for (const TRec_Gr_Str& g : m.Mas_Gr_Str) {
                const std::vector<int> gs = {g.sekz1, g.sekz2, g.sekz3};
                bool own = false;
                for (int s : gs)
                    for (const TRec_Data_Str& r : m.Mas_Data_Str) own = own || (s != 0 && r.sekz == s && r.strel == i);
                if (own) sekz.insert(gs.begin(), gs.begin() + ((g.vid == 1 || g.vid == 2) ? 2 : 3));
            }
            for (int s : sekz)
                if (s != 0 && b.sost[size_t(s)] != 0)
                    return fail("switch " + std::to_string(i) + " moved while section " + std::to_string(s) + " was " +
                                std::to_string(b.sost[size_t(s)]));
        }
        // Every open signal belongs to a set route that is locked with its switches lying.
        std::set<int> routeSignals;
        std::set<std::string> now;
        for (const TRec_Marsh& sm : m.Spis_Marsh) {
            const Zapis* z = zapis(sm);
            if (!z) return fail("set route without a record");
            now.insert(key(sm));
            const bool open = z->signal != 0 && signal(*z) != 0;
            if (!open) continue;
            routeSignals.insert(z->signal);
            for (uint16_t e : z->z.strel)
                if (m.Strel.GetItem(strelNom(e)).polog != strelPolog(e))
                    return fail("open signal " + std::to_string(z->signal) + " over a switch not lying");
            for (int s : sekziiMarsh(w, z->z).sekz) {
                const uint8_t st = m.Sekzii.GetItem(s).sost;
                if (st != 2 && !(sm.vid == 3 && st == 1))
                    return fail("open signal " + std::to_string(z->signal) + " with section " + std::to_string(s) +
                                " in state " + std::to_string(st));
            }
        }
        // No section is locked by two routes: a new route locks only sections no route held, and a
        // locked section is freed only with the route that locked it.
        for (const TRec_Marsh& sm : m.Spis_Marsh) {
            if (b.routes.count(key(sm))) continue;
            for (int s : sekziiMarsh(w, zapis(sm)->z).sekz) {
                if (m.Sekzii.GetItem(s).sost != 2) continue;
                if (b.sost[size_t(s)] == 2)
                    return fail("section " + std::to_string(s) + " of " + owner_[s] + " locked again by " + key(sm));
                owner_[s] = key(sm);
            }
        }
        for (int s = 0; s < m.Sekzii.Count(); ++s) {
            const uint8_t st = m.Sekzii.GetItem(s).sost;
            if (b.sost[size_t(s)] == 2 && st != 2) {
                if (now.count(owner_[s])) return fail("section " + std::to_string(s) + " of " + owner_[s] + " freed by another");
                owner_.erase(s);
            } else if (b.sost[size_t(s)] != 2 && st == 2 && !owner_.count(s)) {
                return fail("section " + std::to_string(s) + " locked by no new route");
            }
        }
        for (const Zapis& z : zapisi_)
            if (z.signal != 0 && signal(z) != 0 && !routeSignals.count(z.signal))
                return fail("signal " + std::to_string(z.signal) + " open without its set route");
        return true;
    }

    std::mt19937_64 rng_;
    std::unique_ptr<ConsoleState> w_;
    bool ok_ = false;
    std::vector<Zapis> zapisi_;
    std::set<int> stanzii_;
    std::set<int> sekzii_;
    std::map<int, std::string> owner_;  // locked section -> the set route that locked it
    std::string log_;
    int steps_ = 0;
};

TEST(InterlockingProperty, DemoLineUnderRandomKeysAndOccupancy)
{
    const std::string path = std::string(VORN_SOURCE_DIR) + "/data/Data.dat";
    if (!platform::fileExists(path)) GTEST_SKIP() << "no demo line";
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard(boxes);
    platform::RecordingSound sound;
    platform::ScopedSound soundGuard(sound);
    platform::setTickSource([] { return 0u; });

    std::vector<uint64_t> seeds;
    if (const char* s = std::getenv("VORN_PROPERTY_SEED")) seeds.push_back(std::strtoull(s, nullptr, 10));
    else
        for (uint64_t s = 1; s <= 8; ++s) seeds.push_back(s * 7919);
    for (uint64_t seed : seeds) {
        DemoLineProperty p(seed);
        ASSERT_TRUE(p.loaded());
        boxes.shown.clear();
        for (int i = 0; i < 2500; ++i)
            if (!p.shag()) {
                ADD_FAILURE() << "seed " << seed << ": " << p.problem << "\nsequence: " << p.log();
                break;
            }
        // Occupancy out of order may show the repeated-occupation box; nothing else is said.
        for (const auto& b : boxes.shown)
            EXPECT_NE(b.text.find("Повторное замыкание"), std::string::npos) << "seed " << seed << ": " << b.text;
    }
    platform::setTickSource(nullptr);
}

}  // namespace
}  // namespace vorn
