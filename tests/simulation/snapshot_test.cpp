// The snapshot on disk: a run of the demo line saved on closing and resumed on the next start goes on
// exactly as the first run; the copies rotate as the settings say, saving off writes nothing, a disk
// that fills up half-way leaves the previous "Save.sav" loadable and tells the trainee; a start that
// refuses a broken file moves that run's files aside untouched before the fresh run, or ends with
// nothing changed, and a fresh start deletes the graph pictures.
#include "simulation/snapshot.h"

#include "console/startup.h"
#include "fixtures/demo_morning.h"
#include "fixtures/hand_set_train.h"
#include "fixtures/state_hash.h"
#include "fixtures/test_port.h"
#include "line_model/snapshot_file.h"
#include "platform/atomic_file.h"
#include "platform/ticks.h"
#include "simulation/interlocking/route_entry.h"
#include "line_model/data_blocks.h"
#include "simulation/step_scheduler.h"
#include "simulation/trains/formation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;

// What a snapshot carries, hashed field by field (the run's train identities aside).
uint64_t savedState(const World& w)
{
    // Two worlds compare equal here only if the fields below match in this order. A field of the
    // snapshot that is not added goes unchecked by every test that compares two hashes.
    test::StateHash h;
    const Model& m = w.model;
    for (const auto& l : m.Lamp.items()) h.add(l.sost);
    for (const auto& s : m.Strel.items()) h.addAll(std::vector<int>{s.polog, s.polog_zad, s.taimer_perev, s.faza_perev});
    for (const auto& s : m.Sekzii.items()) h.addAll(std::vector<int>{s.sost, s.napr, s.manevr, s.zanyata});
    for (const auto& p : m.Pereg.items())
        h.addAll(std::vector<int>{p.napr, p.napr_zad, p.taimer_smeny, p.faza_smeny, p.taimer_zvonka, p.faza_zvonka});
    h.addAll(m.Mig_Sost);
    for (const auto& k : m.Spis_Komand) h.addAll(std::vector<int>{k.stanz, k.nach, k.kon, k.vid, k.zaderjka, k.faza});
    for (const auto& r : m.Spis_Marsh) h.addAll(std::vector<int>{r.stanz, r.nach, r.kon, r.vid});
    for (const auto& s : m.Stanz.items())
        h.addAll(std::vector<int>{s.taimer_razr_ch, s.faza_razr_ch, s.taimer_razr_n, s.faza_razr_n});
    for (const auto& z : m.Zadan_DSP.items())
        h.addAll(std::vector<int>{z.put, z.napr_poezd, z.taimer_vypoln, z.faza, z.taimer_zapros, z.sost_avtom});
    for (uint8_t g : m.Gorl_Put) h.add(g);
    for (int i = 0; i < m.Poezd.Count(); ++i) {
        // A copy is hashed, so clearing ident leaves the model's own train as it is.
        TRec_Poezd p = m.Poezd.GetItem(i);
        p.ident = 0;
        test::hashTrain(h, p);
    }
    for (const auto& q : m.Ocheredi) {
        // The length goes in ahead of the trains. Without it, moving the last train of one queue
        // to the front of the next would give the same sequence and so the same hash.
        h.add(q.items.size());
        // Pointers differ between two worlds, so a queued train is hashed by its place in the
        // train list.
        for (const TRec_Poezd* p : q.items) h.add(m.Poezd.indexOf(p));
    }
    const Clock& c = w.clock;
    // Timer1 and Uskor_Vrem are left out: a paused world and a running one hash alike if the rest
    // agrees.
    h.addAll(std::vector<int>{c.Vrem_Chas, c.Vrem_Min, c.Vrem_Sek, c.Vrem_Des, c.Den, c.Mes, c.Schet_Mig});
    h.addAll(std::vector<int>{w.diagram.Tek_Stanz, w.diagram.Faza_Mig, w.interlocking.Taimer_Tek_Stanz,
                              w.interlocking.Faza_Tek_Stanz, w.trains.X_Graf_Skor, w.Nom_Prikaz});
    return h.value();
}

// Gives each test a folder of its own that holds just the line data, and lets it play several
// program starts on that folder. The boxes are recorded instead of shown, and time moves only when
// a test raises `now`.
class SnapshotDisk : public ::testing::Test {
protected:
    SnapshotDisk() : guard(boxes)
    {
        // The process number and the test's name keep tests that run side by side out of each
        // other's files.
        dir = fs::temp_directory_path() / ("vorn_snapshot_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same number could hold a "Save.sav", which
        // the first start would then load.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", dir / "Data.dat");
        platform::setTickSource([this] { return now; });
    }
    ~SnapshotDisk() override
    {
        // The tick source captures this fixture, so it has to be taken out before `now` is gone.
        // The random source and the disk limit are process-wide too and would otherwise carry over
        // into the next test.
        platform::setTickSource(nullptr);
        platform::setRandomSource(nullptr);
        platform::setDiskSpaceForTests(-1);
        fs::remove_all(dir);
    }
    // Each call stands for one start of the program: a new world loaded from whatever the folder
    // holds at that moment. The load is checked with EXPECT because gtest's ASSERT macros need a
    // function that returns void.
    std::unique_ptr<World> start()
    {
        auto w = std::make_unique<World>();
        EXPECT_TRUE(loadLine(*w, dir.string()));
        return w;
    }
    // `n` timer calls at x500.
    void run(World& w, int n)
    {
        // At x500 the 100 ticks between two calls make 50 simulated seconds, that is 500 steps of
        // a tenth; 20 calls give 1000 seconds.
        w.clock.Uskor_Vrem = kMaxSpeedUp;
        for (int i = 0; i < n; ++i) {
            now += 100;
            Timer1Timer(w);
        }
    }
    // The result of the read is not checked here, so a test that cares whether a file exists has
    // to ask files().
    std::string file(const char* name) const
    {
        std::string s;
        platform::readWholeFile((dir / name).string(), s);
        return s;
    }
    // Names of the folder's direct entries, subfolders included. As a set they compare without
    // regard to the order in which the file system lists them, and one comparison shows both
    // missing and surplus files.
    std::set<std::string> files() const
    {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
        return out;
    }

    fs::path dir;
    // Has to be declared before `guard`: members are built in this order and torn down in reverse,
    // so the recorder outlives the guard that refers to it.
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    uint32_t now = 1000;
};

// Saves a busy run by closing it, loads it into a second world and compares the hashes. Then it
// drives both worlds on with equal draws, which would bring out state that was lost in the file
// but matters to later steps.
TEST_F(SnapshotDisk, AClosedRunResumesWhereItStoppedAndGoesOnAlike)
{
    auto first = start();
    World& a = *first;
    platform::seedRandom(5);
    startSimulation(a);
    // Trains from the formation menu at Ингуягун and at Сургут, and one waiting in a queue.
    Formir_Sostav(a, 13, 1, 1, 0, 14, 19, 0, 1, nullptr);
    Formir_Sostav(a, 12, 1, 0, 0, 19, 17, 0, 1, nullptr);
    boxes.shown.clear();  // the announcement
    // The pointer is read again after 21 timer calls, to look for this train's number in the
    // restored queue, so the train has to stay in the model until then.
    TRec_Poezd* waiting = Formir_Sostav(a, 12, 1, 0, 0, 19, 17, 0, 0, nullptr);
    ASSERT_NE(waiting, nullptr);
    waiting->min_do_ocheredi = 30;
    a.model.Ocheredi[1].items.push_back(waiting);
    run(a, 20);  // 1000 simulated seconds
    ASSERT_GE(a.model.Poezd.Kol_Poezd(), 2);
    // A train route of the tables entered with the keys at the first station that takes one.
    for (int st = 2; st <= 11 && a.model.Spis_Komand.empty(); ++st) {
        // The record index points at a pair's start code in Data, and the end code follows it.
        // Both loops also stop once a command is pending, so the pairs are tried in turn until one
        // is accepted.
        const RouteGroup g = routeGroup(a.data, Block::Marsh_P, st);
        for (int j = 0; j < g.m && a.model.Spis_Komand.empty(); ++j) {
            Vibor_Stanz(a, st);
            Nabor_Marsh(a, a.data.Data[g.record(j)]);
            Nabor_Marsh(a, a.data.Data[g.record(j) + 1]);
        }
    }
    run(a, 1);
    // The extra call moved the run on by 50 simulated seconds, in which the command may already
    // have become a set route. Either list will do, as long as the snapshot carries one of the
    // two.
    ASSERT_FALSE(a.model.Spis_Komand.empty() && a.model.Spis_Marsh.empty());
    // Values a new world is not expected to have by itself, so finding them after the load shows
    // that they came through the file.
    a.Nom_Prikaz = 42;
    a.settings.Avtom_Formir = true;
    a.settings.Sr_Opozd_Gruz = 7;
    ActionPExecute(a);  // paused: the next start runs anyway
    FormClose(a);
    ASSERT_TRUE(fs::exists(dir / "Save.sav"));
    // The duty officers' calls are answered; no error was shown.
    for (const auto& b : boxes.shown)
        if (b.caption.find("Ошибка") != std::string::npos) ADD_FAILURE() << b.caption << ": " << b.text;

    // The graph pictures are there: the trains keep their graph state.
    platform::writeFileAtomically((dir / "GID.bmp").string(), "picture");
    // The files' presence is what counts here, as their content is no picture at all.
    // HeaderRulesAfterALoadWithoutTheGraphPictures covers the load without them, where a train's
    // graph fields come back as 0.
    platform::writeFileAtomically((dir / "Speed.bmp").string(), "picture");
    auto second = start();
    World& b = *second;
    EXPECT_TRUE(b.snapshot.loaded);
    EXPECT_EQ(savedState(b), savedState(a));
    EXPECT_EQ(b.Nom_Prikaz, 42);
    // Two of the settings are looked up in the restored header: Avtom_Formir at entry 19 and
    // Sr_Opozd_Gruz at entry 23.
    EXPECT_EQ(b.model.Zagolovok_Sohr[19], 1);
    EXPECT_EQ(b.model.Zagolovok_Sohr[23], 7);
    // Every queue in its order, the hand-queued train among the plan's.
    ASSERT_EQ(b.model.Ocheredi.size(), a.model.Ocheredi.size());
    // The hash has already compared the queues; this loop names the queue that differs and makes
    // sure that the hand-queued train is still in queue 1, not merely lost in both worlds.
    bool waitingFound = false;
    for (size_t q = 0; q < a.model.Ocheredi.size(); ++q) {
        ASSERT_EQ(b.model.Ocheredi[q].Count(), a.model.Ocheredi[q].Count()) << "queue " << q;
        for (int k = 0; k < a.model.Ocheredi[q].Count(); ++k) {
            EXPECT_EQ(b.model.Ocheredi[q].GetItem(k).nom, a.model.Ocheredi[q].GetItem(k).nom) << "queue " << q;
            waitingFound = waitingFound || (q == 1 && b.model.Ocheredi[q].GetItem(k).nom == waiting->nom);
        }
    }
    EXPECT_TRUE(waitingFound);

    // Both runs go on from the same second with the same draws and stay alike.
    startSimulation(a);
    startSimulation(b);
    // The random source is shared by both worlds. Without the second seeding below, the second run
    // would go on with the draws that follow those of the first, and the two would part.
    platform::seedRandom(9);
    run(a, 40);
    platform::seedRandom(9);
    run(b, 40);
    EXPECT_EQ(savedState(b), savedState(a));
}

TEST_F(SnapshotDisk, HeaderRulesAfterALoadWithoutTheGraphPictures)
{
    auto first = start();
    const test::HaulStart at = test::everyFourthBlockSection(first->data, 1).at(0);
    TRec_Poezd& p = test::addHandSetTrain(first->model.Poezd, {.direction = at.direction, .number = 2001, .section = at.section});
    // The train is put in by hand, so its section and its haul have to be set to match. A restore
    // refuses a train whose head stands on a free section.
    first->model.Sekzii.GetItem(at.section).sost = 1;
    first->model.Pereg.GetItem(at.haul).napr = static_cast<uint8_t>(at.direction);
    // Anything but 0, so that the zeros after the load show a reset.
    p.gid_sost = 2, p.gid_x = 300, p.gid_y = 400;
    first->clock.Vrem_Sek = 17;
    first->trains.X_Graf_Skor = 1000;
    FormClose(*first);
    auto second = start();
    ASSERT_TRUE(second->snapshot.loaded);
    const TRec_Poezd& q = second->model.Poezd.GetItem(0);
    EXPECT_EQ(std::tie(q.gid_sost, q.gid_x, q.gid_y), std::make_tuple(uint8_t(0), uint16_t(0), uint16_t(0)));
    // The saved 1000 is not taken over: the position is worked out anew from the clock's 17
    // seconds, giving 46.
    EXPECT_EQ(second->trains.X_Graf_Skor, 17 + 29);
    EXPECT_EQ(second->clock.Den, 1);  // a fresh start's day 1 of January travelled as 1
}

TEST_F(SnapshotDisk, CopiesRotateAsTheSettingsSay)
{
    struct Case { bool numbered; std::set<std::string> after; };
    const Case cases[] = {
        {true, {"Data.dat", "Save.sav", "Save01.sav", "Save02.sav", "Save03.sav"}},
        {false, {"Data.dat", "Save.sav", "Save.bak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbered ? "numbered" : "bak");
        // files() returns a finished set, so removing entries does not disturb the loop. The
        // folder has to be cleared before the start, which would otherwise load the "Save.sav" of
        // the case before.
        for (const auto& f : files())
            if (f != "Data.dat") fs::remove(dir / f);
        auto w = start();
        w->settings.Sohr_Kajd = c.numbered;
        w->settings.Vsego_Zagr = 3;
        std::vector<std::string> saved;
        for (int i = 1; i <= 5; ++i) {
            // A different minute in each save makes the five files differ, so that each copy can
            // be traced to the save it came from.
            w->clock.Vrem_Min = i;
            Sohr_Modeli(*w, true);
            saved.push_back(file("Save.sav"));
        }
        // The exact set also shows that no fourth numbered copy is kept and that the two kinds of
        // copy are not mixed.
        EXPECT_EQ(files(), c.after);
        if (c.numbered) {
            // With five saves and room for three copies, saved[4] is "Save.sav", saved[3] to
            // saved[1] are copies 01 to 03, and saved[0] has dropped off the end.
            EXPECT_EQ(file("Save01.sav"), saved[3]);
            EXPECT_EQ(file("Save02.sav"), saved[2]);
            EXPECT_EQ(file("Save03.sav"), saved[1]);
        } else {
            EXPECT_EQ(file("Save.bak"), saved[3]);
        }
        EXPECT_EQ(file("Save.sav"), saved[4]);
    }

    // Without a "Save.sav" the numbered copies still move along; the newest copy and a backup are
    // replaced only by a "Save.sav".
    struct Missing { bool numbered; std::map<std::string, std::string> before, after; };
    // In the numbered case "one" moves from 01 to 02 and "two" from 02 to 03, over "three". 01 is
    // then left empty, since there was no "Save.sav" to fill it.
    const Missing missing[] = {
        {true, {{"Save01.sav", "one"}, {"Save02.sav", "two"}, {"Save03.sav", "three"}},
         {{"Save02.sav", "one"}, {"Save03.sav", "two"}}},
        {false, {{"Save.bak", "bak"}}, {{"Save.bak", "bak"}}},
    };
    for (const Missing& c : missing) {
        SCOPED_TRACE(c.numbered ? "numbered, no Save.sav" : "bak, no Save.sav");
        for (const auto& f : files())
            if (f != "Data.dat") fs::remove(dir / f);
        auto w = start();
        // Written after the start, so that the start itself meets a folder with nothing but the
        // data.
        for (const auto& [name, bytes] : c.before) platform::writeFileAtomically((dir / name).string(), bytes);
        w->settings.Sohr_Kajd = c.numbered;
        w->settings.Vsego_Zagr = 3;
        Sohr_Modeli(*w, true);
        std::set<std::string> names = {"Data.dat", "Save.sav"};
        for (const auto& [name, bytes] : c.after) {
            names.insert(name);
            EXPECT_EQ(file(name.c_str()), bytes) << name;
        }
        EXPECT_EQ(files(), names);
    }

    // Saving off (the developer key): rebuilt in memory, nothing on disk.
    for (const auto& f : files())
        if (f != "Data.dat") fs::remove(dir / f);
    auto w = start();
    // Switched off after the start, so both the explicit save and the one on closing run with it.
    w->Sohr_Vkl = 0;
    Sohr_Modeli(*w, true);
    FormClose(*w);
    EXPECT_FALSE(w->snapshot.Potok_Sohr.empty());
    EXPECT_EQ(files(), std::set<std::string>{"Data.dat"});
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SnapshotDisk, ADiskThatFillsHalfWayKeepsThePreviousSnapshot)
{
    auto w = start();
    w->clock.Vrem_Min = 12;
    Sohr_Modeli(*w, true);
    const std::string previous = file("Save.sav");
    // The simulation has to be running for the check below that the failed save stopped it to mean
    // anything.
    startSimulation(*w);
    w->clock.Vrem_Min = 13;
    // Room for half of a file the size of the previous one: the write begins and then fails,
    // rather than being refused at the outset.
    platform::setDiskSpaceForTests(static_cast<long long>(previous.size() / 2));
    Sohr_Modeli(*w, true);
    // The limit is lifted again before the checks and the next start.
    platform::setDiskSpaceForTests(-1);

    EXPECT_EQ(file("Save.sav"), previous);
    EXPECT_EQ(files(), (std::set<std::string>{"Data.dat", "Save.sav"}));  // no copy moved, no temporary left
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Ошибка!");
    EXPECT_NE(boxes.shown[0].text.find("Save.sav"), std::string::npos);
    EXPECT_FALSE(w->clock.Timer1);
    boxes.shown.clear();
    auto again = start();
    EXPECT_TRUE(again->snapshot.loaded);
    // Minute 12 comes from the first save; minute 13 was set just before the save that failed.
    EXPECT_EQ(again->clock.Vrem_Min, 12);
}

// The payload of block `n` (1..12) of a snapshot: after its tag, which stands at a multiple of 16.
size_t blockPayload(const std::vector<uint8_t>& file, int n)
{
    std::string tag(16, '-');
    const std::string number = std::to_string(n);
    tag.replace(16 - number.size(), number.size(), number);
    size_t from = 0;
    // The tags are looked for in turn, each from the end of the one before, so a later block is
    // found only behind all the earlier ones. Block 12's tag is fourteen dashes and "12".
    for (int b = 1; b <= n; ++b) {
        std::string t(16, '-');
        const std::string k = std::to_string(b);
        t.replace(16 - k.size(), k.size(), k);
        for (size_t at = from;; at += 16) {
            // 0 stands for a missing tag. It cannot be mistaken for a payload, which begins at 16
            // at the earliest because a tag comes before it.
            if (at + 16 > file.size()) return 0;
            if (std::equal(t.begin(), t.end(), file.begin() + long(at))) {
                from = at + 16;
                break;
            }
        }
    }
    return from;
}

// Runs an hour of busy traffic and puts the live state through the check for restored states once
// a simulated second. A check that is too strict for states the simulation really reaches fails
// here, before it could turn down a good snapshot.
TEST_F(SnapshotDisk, EverySecondOfARunOfTheDemoLineHoldsTogetherAsARestoredState)
{
    auto run = start();
    World& w = *run;
    test::startDemoMorning(w);
    Formir_Sostav(w, 13, 1, 1, 0, 14, 19, 0, 1, nullptr);
    Formir_Sostav(w, 12, 1, 0, 0, 19, 17, 0, 1, nullptr);
    Formir_Sostav(w, 1, 4, 1, 0, 1, 12, 0, 1, nullptr);
    int checked = 0, moving = 0;
    for (int minute = 0; minute < 60; ++minute) {
        if (minute % 10 == 0)
            for (int st = 1; st <= 12; ++st) {
                const RouteGroup g = routeGroup(w.data, Block::Marsh_P, st);
                // Every ten minutes a third of each station's pairs is entered, starting from 0,
                // 1, 2 and then 0 again. Of seven pairs, 0, 3 and 6 come first, then 1 and 4, then
                // 2 and 5; over the hour each pair gets its turn twice.
                for (int j = minute / 10 % 3; j < g.m; j += 3) {
                    Vibor_Stanz(w, st);
                    Nabor_Marsh(w, w.data.Data[g.record(j)]);
                    Nabor_Marsh(w, w.data.Data[g.record(j) + 1]);
                }
            }
        for (int tenth = 0; tenth < 600; ++tenth) {
            // The timer can be stopped in the course of a run; the pause key's action sets it
            // going again, so the steps below belong to a running simulation.
            if (!w.clock.Timer1) ActionPExecute(w);
            modelStep(w);
            // The check follows the last tenth of each second, which makes 60 times 60 checks, the
            // 3600 expected below.
            if (tenth % 10 != 9) continue;
            ASSERT_EQ(restoredStateFault(w), "") << "at minute " << minute << ", tenth " << tenth;
            ++checked;
            // Counts trains in motion at each check: one train running for 1000 seconds adds 1000.
            for (int i = 0; i < w.model.Poezd.Count(); ++i) moving += w.model.Poezd.GetItem(i).skorost > 0;
        }
    }
    EXPECT_EQ(checked, 3600);
    EXPECT_GT(moving, 1000);  // trains ran, not only stood
}

// Takes a good snapshot, changes a single byte of it for each case and expects a refusal that
// leaves the new world as it was built. The offsets count from the start of a block's payload, so
// they have to follow any change to the layout of the file.
TEST_F(SnapshotDisk, ASnapshotThatTheStepCannotGoOnFromIsRefusedWithNothingApplied)
{
    auto first = start();
    World& a = *first;
    platform::seedRandom(3);
    startSimulation(a);
    // A light locomotive formed at Нижневартовск stands on its stub, short of a closed signal.
    Formir_Sostav(a, 1, 4, 1, 0, 1, 12, 0, 1, nullptr);
    ASSERT_EQ(a.model.Poezd.Count(), 1);
    for (int i = 0; i < 20; ++i) modelStep(a);
    const TRec_Poezd& loco = a.model.Poezd.GetItem(0);
    // The cases build on this position: a standing locomotive with head and tail in one section.
    // If it moved or lay across two sections, some of the altered bytes might describe a possible
    // state.
    ASSERT_EQ(loco.skorost, 0);
    ASSERT_EQ(loco.sekz_gol, loco.sekz_hv);
    Sohr_Modeli(a, false);
    const std::vector<uint8_t> good = a.snapshot.Potok_Sohr;
    const size_t train = blockPayload(good, 12), throats = blockPayload(good, 10), groups = blockPayload(good, 11);
    // Blocks 10 and 11 need no check of their own: blockPayload reaches block 12 only after
    // finding them.
    ASSERT_GT(train, 0u);

    struct Case { const char* what; size_t at; uint8_t value; };
    const Case cases[] = {
        {"the speed of the standing locomotive 0 -> 177", train + 37, 177},
        {"its head on the next section, which is free", train + 25, uint8_t(loco.sekz_gol + 1)},
        {"its tail on another section", train + 27, uint8_t(loco.sekz_hv - 1)},
        {"one decimetre longer than its section distances say", train + 3, uint8_t(loco.dlina_sost + 1)},
        {"its head beyond the end of its section", train + 28, 0xF0},
        {"no braking (max_torm 0)", train + 44, 0},
        {"no easing off the traction (d_usk 0)", train + 45, 0},
        {"a braking step of 29", train + 46, 29},
        {"a speed margin of 240", train + 50, 240},
        {"a traction of 66, beyond its maximum", train + 42, 66},
        {"a throat's task for track 99, which its station lacks", throats, 99},
        {"a switch group set for track 99", groups + 3, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so that exactly one byte is wrong at a time.
        std::vector<uint8_t> bad = good;
        bad[c.at] = c.value;
        // If the byte already held the case's value, nothing would be altered and the refusal
        // expected below would have no cause.
        ASSERT_NE(bad, good);
        auto second = start();
        World& b = *second;
        boxes.shown.clear();
        std::string why;
        // A direct call hands the reason back in `why` and shows no box; telling the user is left
        // to the start-up path, tested at the end.
        EXPECT_EQ(restoreSnapshot(b, bad, &why), SnapshotFault::Format);
        EXPECT_NE(why, "");
        EXPECT_TRUE(boxes.shown.empty());
        // The model as built: no train, every section free, the groups unset.
        EXPECT_EQ(b.model.Poezd.Count(), 0);
        for (const auto& s : b.model.Sekzii.items()) EXPECT_EQ(s.sost, 0);
        for (uint8_t g : b.model.Gorl_Put) EXPECT_EQ(g, 0);
        EXPECT_TRUE(b.snapshot.Potok_Sohr.empty());
    }
    auto again = start();
    // The unaltered bytes are accepted, so the refusals above come from the changed byte and not
    // from the way the snapshot was made.
    EXPECT_EQ(restoreSnapshot(*again, good), SnapshotFault::None);
    EXPECT_EQ(again->model.Poezd.Kol_Poezd(), 1);

    // At start-up such a file is told in the loader's one box, as a malformed one is.
    std::vector<uint8_t> bad = good;
    bad[train + 37] = 177;
    platform::writeFileAtomically((dir / "Save.sav").string(), std::string(bad.begin(), bad.end()));
    boxes.shown.clear();
    auto refused = start();
    EXPECT_FALSE(refused->snapshot.loaded);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // rfind with position 0 can match only at the very beginning, so this asks whether the text
    // starts with the loader's message.
    EXPECT_EQ(boxes.shown[0].text.rfind("Неверный формат файла загрузки.\r\n\r\n", 0), 0u);
}

TEST_F(SnapshotDisk, ABrokenFileIsToldAndItsRunSetAsideUntouchedBeforeTheFreshRun)
{
    auto w = start();
    Sohr_Modeli(*w, true);
    const std::string good = file("Save.sav");
    w.reset();

    struct Case { const char* what; std::string bytes; const char* box; };
    std::string otherFormat = good;
    otherFormat[17] = 0x38;
    const Case cases[] = {
        {"cut by one byte", good.substr(0, good.size() - 1), "Неверный формат файла загрузки."},
        {"another format word", otherFormat,
         "Неверный формат файла загрузки. Удалите все файлы с\rрасширением sav перед следующим запуском программы."},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder of the first case stays in place, so the second case has to get the next free
        // number.
        ++folder;
        boxes.shown.clear();
        // The broken file, good copies of both kinds, the crash snapshot, the pictures and the archive.
        std::map<std::string, std::string> run = {
            {"Save.sav", c.bytes},   {"Save01.sav", good + "1"}, {"Save02.sav", good + "2"},
            {"Save.bak", good + "b"}, {"save-err.sav", good + "e"}, {"GID.bmp", "gid"},
            {"PGD.bmp", "pgd"},      {"Speed.bmp", "speed"},     {"GID_01.bmp", "day"},
        };
        for (const auto& [name, bytes] : run) platform::writeFileAtomically((dir / name).string(), bytes);
        World refused;
        EXPECT_TRUE(loadLine(refused, dir.string()));
        // A refused snapshot is no fault of the line data: the start succeeds and goes on as a
        // fresh run.
        EXPECT_EQ(refused.Flag_Oshibki_Dannyh, 0);
        EXPECT_FALSE(refused.snapshot.loaded);
        // One box: the loader's message, then where the run's files are now.
        const std::string aside = "Save-broken-" + std::to_string(folder);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, "Ошибка!");
        EXPECT_EQ(boxes.shown[0].text.rfind(std::string(c.box) + "\r\n\r\n", 0), 0u) << boxes.shown[0].text;
        // The box gives the folder's resolved path, so the expected one is made canonical too; a
        // temporary directory may be reached through a symbolic link.
        EXPECT_NE(boxes.shown[0].text.find((fs::canonical(dir) / aside).string()), std::string::npos) << boxes.shown[0].text;
        EXPECT_NE(boxes.shown[0].text.find("Save02.sav"), std::string::npos);
        // A fresh start at the clock's start: the working folder holds the data and the folders.
        EXPECT_EQ(std::tie(refused.clock.Vrem_Chas, refused.clock.Den, refused.clock.Mes), std::make_tuple(0, 1, 1));
        // Copies, crash snapshot and pictures must all have left the working folder, while the
        // folders of earlier cases remain.
        std::set<std::string> expected = {"Data.dat"};
        for (int k = 1; k <= folder; ++k) expected.insert("Save-broken-" + std::to_string(k));
        EXPECT_EQ(files(), expected);
        // The fresh run saves and rotates its own copies; the set-aside files stay as they were.
        refused.settings.Sohr_Kajd = true;
        refused.settings.Vsego_Zagr = 2;
        // Three saves with room for two copies write "Save.sav", "Save01.sav" and "Save02.sav"
        // again, the very names that were set aside, so a mix-up of the two places would show in
        // the comparison below.
        for (int i = 0; i < 3; ++i) Sohr_Modeli(refused, true);
        for (const auto& [name, bytes] : run) {
            std::string kept;
            EXPECT_TRUE(platform::readWholeFile((dir / aside / name).string(), kept)) << name;
            EXPECT_EQ(kept, bytes) << name;
        }
        for (const auto& f : files())
            if (f.rfind("Save-broken-", 0) != 0 && f != "Data.dat") fs::remove(dir / f);
    }

    // Removing a file that is already gone is no error for fs::remove. The start that follows
    // finds set-aside folders but no snapshot, and must neither load nor report anything.
    fs::remove(dir / "Save.sav");
    boxes.shown.clear();
    auto fresh = start();
    EXPECT_FALSE(fresh->snapshot.loaded);
    EXPECT_EQ(std::tie(fresh->clock.Vrem_Chas, fresh->clock.Den, fresh->clock.Mes), std::make_tuple(0, 1, 1));
    EXPECT_TRUE(boxes.shown.empty());
}

// With the numbers 1 to 99 used up the files have nowhere to go. The load then fails as a whole
// instead of starting a run whose saves would replace them.
TEST_F(SnapshotDisk, ABrokenFileWhoseRunCannotBeSetAsideEndsTheStartWithNothingChanged)
{
    // Every folder name is taken: nothing can be moved.
    for (int n = 1; n <= 99; ++n) fs::create_directory(dir / ("Save-broken-" + std::to_string(n)));
    const std::map<std::string, std::string> run = {
        {"Save.sav", "broken"}, {"Save01.sav", "copy"}, {"GID.bmp", "gid"}, {"Speed.bmp", "speed"}};
    for (const auto& [name, bytes] : run) platform::writeFileAtomically((dir / name).string(), bytes);
    World refused;
    EXPECT_FALSE(loadLine(refused, dir.string()));
    // The flag is set here, unlike in the test above, where the files could be moved and the start
    // went on.
    EXPECT_EQ(refused.Flag_Oshibki_Dannyh, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.rfind("Неверный формат файла загрузки.\r\n\r\n", 0), 0u);
    for (const auto& [name, bytes] : run) EXPECT_EQ(file(name.c_str()), bytes) << name;
    // Closing the window saves nothing over them.
    FormClose(refused);
    // The same comparison as before the closing, since FormClose is the call that would normally
    // write "Save.sav" and move the copies along.
    for (const auto& [name, bytes] : run) EXPECT_EQ(file(name.c_str()), bytes) << name;
}

}  // namespace
}  // namespace vorn
