// The trains on the demo line, headless at full speed: 30 (or 60) freight trains moving over the hauls'
// block sections (automatic block, no routes needed), placed again every two simulated minutes so
// that they keep moving, while every approach queue holds ten waiting trains besides what the plan
// and the unscheduled streams add. Reports model steps per real second with the whole step order
// (x500 needs 5,000) and the cost of one train step alone. A last benchmark runs whole simulated
// hours of the demo line's own traffic from a fresh start.
#include "picture_sum.h"
#include "diagram/indication.h"
#include "fixtures/hand_set_train.h"
#include "graphs/graph_plotting.h"
#include "line_model/builtin_line.h"
#include "line_model/model_build.h"
#include "line_model/topology.h"
#include "simulation/snapshot.h"
#include "simulation/world.h"
#include "platform/message_box.h"
#include "platform/ticks.h"
#include "simulation/traffic/approach_queues.h"
#include "simulation/trains/movement.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vorn;

constexpr int kTrains = 30;  // on every fourth block section; more stand on every second
constexpr int kStepsBetweenPlacings = 1200;  // two simulated minutes
constexpr int kWaitingPerQueue = 10;

World& loadDemoLine(World& w)
{
    uint8_t flag = 0;
    if (!readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", w.data, flag) ||
        !buildModel(w.data, w.model, flag))
        throw std::runtime_error("the demo line does not load");
    w.rebuildDerived();
    return w;
}

struct DemoTrains {
    World w;
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard{boxes};
    std::vector<test::HaulStart> starts;
    int trains;

    explicit DemoTrains(int count = kTrains) : trains(count)
    {
        loadDemoLine(w);
        for (const test::HaulStart& st : test::blockSectionStarts(w.data, 1000, trains <= kTrains ? 4 : 2))
            if (int(starts.size()) < trains && !runsIntoKilometreCheck(st)) starts.push_back(st);
        if (int(starts.size()) < trains) throw std::runtime_error("not enough block sections");
        place();
        // Full queues: trains due in ten to eleven hours, at the headway of each other.
        for (TOchered_Form& q : w.model.Ocheredi)
            for (int k = 0; k < kWaitingPerQueue; ++k)
                if (!Dobav_Poezd(w, q, 0, 0, 600 + 8 * k, 19, 1, 0, nullptr))
                    throw std::runtime_error("a queue refused a train");
    }

    // A train set by hand has no true kilometre: one that starts within 6 km of the approach to the
    // loop's throat in direction 0 would reach it before it is placed again and stop at the built-in
    // line's kilometre check there, so no train starts there.
    bool runsIntoKilometreCheck(const test::HaulStart& st)
    {
        if (st.direction != 0) return false;
        int64_t run = 0;
        for (int s = st.section, k = 0; s != 0 && run < 60000 && k < w.model.Kol_Sekz; ++k) {
            if (s == builtin::kLoopThroat[2]) return true;
            run += Dlina_Sekz(w, s);
            s = Sled_Sekz(w, s, 0);
        }
        return false;
    }

    // The trains on the line are put back at their starts; the waiting ones stay in their queues.
    void place()
    {
        for (int i = w.model.Poezd.Count() - 1; i >= 0; --i)
            if (w.model.Poezd.GetItem(i).vid_dvij != 0) w.model.Poezd.remove(i);
        for (TRec_Sekzii& s : w.model.Sekzii.items()) s = TRec_Sekzii{};
        for (int i = 0; i < trains; ++i) {
            const test::HaulStart& st = starts[size_t(i)];
            w.model.Pereg.GetItem(st.haul).napr = static_cast<uint8_t>(st.direction);
            test::addHandSetTrain(w.model.Poezd, {.direction = st.direction,
                                                  .number = 2000 + 2 * i + st.direction,
                                                  .section = st.section,
                                                  .phase = i % 10});
            Ustan_Sekz(w, st.section, 2 - st.direction);
        }
    }
    int moving() const
    {
        int n = 0;
        for (int i = 0; i < w.model.Poezd.Count(); ++i) n += w.model.Poezd.GetItem(i).skorost > 0;
        return n;
    }
};

// The same trains drawn on the train graphs: the sheets made as at start-up, every call of the
// movement reaching them.
struct Graphs {
    explicit Graphs(World& w) : sheets(w)
    {
        static int argc = 1;
        static char name[] = "vorn_bench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) static QGuiApplication app(argc, argv);
        sheets.dir = "/nonexistent-bench-dir";
        sheets.createExecutedSheet();
        sheets.createNormativeSheet();
        sheets.createSpeedSheet();
        plotting = std::make_unique<graphs::GraphPlotting>(sheets);
        w.setPort(plotting.get());
    }
    ~Graphs() { sheets.world().setPort(nullptr); }
    graphs::GraphSheets sheets;
    std::unique_ptr<graphs::GraphPlotting> plotting;
};

// The whole step order, as the timer runs it at x500; with the first argument 1 the trains are also
// plotted on the graphs; with the second 0 the step goes without its snapshot in memory every
// simulated second (no disk: the world has no folder). Besides the officers' announcements
// ("Селектор") nothing may be said: `data_boxes` counts the other boxes, data errors the run met.
void demoLineAtX500(benchmark::State& state, int trains)
{
    DemoTrains d(trains);
    std::unique_ptr<Graphs> g;
    if (state.range(0) == 1) g = std::make_unique<Graphs>(d.w);
    if (state.range(1) == 0) {
        std::vector<StepRoutine> without;
        for (const StepRoutine& r : d.w.scheduler.routines())
            if (r.name != "snapshot") without.push_back(r);
        d.w.scheduler.setRoutines(without);
    }
    d.w.clock.Vrem_Chas = 10;  // a working hour, away from the day roll-over of the graphs
    uint32_t now = 0;
    platform::setTickSource([&] { return now; });
    startSimulation(d.w);
    int64_t steps = 0, sinceReset = 0, movingSum = 0, samples = 0;
    for (auto _ : state) {
        d.w.clock.Uskor_Vrem = kMaxSpeedUp;
        now += 100;
        const int n = Timer1Timer(d.w);
        steps += n;
        sinceReset += n;
        if (sinceReset >= kStepsBetweenPlacings) {
            state.PauseTiming();
            movingSum += d.moving();
            ++samples;
            d.place();
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
    platform::setTickSource(nullptr);
    state.counters["steps_per_s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    state.counters["moving_at_reset"] = samples ? double(movingSum) / double(samples) : 0.0;
    int waiting = 0;
    for (const TOchered_Form& q : d.w.model.Ocheredi) waiting += q.Count();
    state.counters["waiting"] = double(waiting);
    state.counters["boxes"] = double(d.boxes.shown.size());
    state.counters["data_boxes"] = double(std::count_if(d.boxes.shown.begin(), d.boxes.shown.end(),
                                                        [](const auto& b) { return b.caption != "Селектор"; }));
}
// Each case with the graphs and the snapshot on and off.
void graphsAndSnapshot(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"graphs", "snapshot"})->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0});
    b->Unit(benchmark::kMillisecond);
}
void BM_DemoLine30TrainsX500(benchmark::State& state) { demoLineAtX500(state, 30); }
void BM_DemoLine60TrainsX500(benchmark::State& state) { demoLineAtX500(state, 60); }
BENCHMARK(BM_DemoLine30TrainsX500)->Apply(graphsAndSnapshot);
BENCHMARK(BM_DemoLine60TrainsX500)->Apply(graphsAndSnapshot);

// A fixed run of the same (5,000 simulated seconds from 10:00, the speed graph shifted ten times,
// trains coming onto the line and leaving it), its pictures' check sums at the end to compare builds:
// the executed-movement sheet, the speed graph with every status line written, the overlay.
void BM_DemoLine30TrainsGraphPictures(benchmark::State& state)
{
    DemoTrains d;
    Graphs g(d.w);
    std::vector<StepRoutine> without;
    for (const StepRoutine& r : d.w.scheduler.routines())
        if (r.name != "snapshot") without.push_back(r);
    d.w.scheduler.setRoutines(without);
    d.w.clock.Vrem_Chas = 10;
    uint32_t now = 0;
    platform::setTickSource([&] { return now; });
    startSimulation(d.w);
    int64_t sinceReset = 0;
    for (auto _ : state) {
        d.w.clock.Uskor_Vrem = kMaxSpeedUp;
        now += 100;
        sinceReset += Timer1Timer(d.w);
        if (sinceReset >= kStepsBetweenPlacings) {
            d.place();
            sinceReset = 0;
        }
    }
    platform::setTickSource(nullptr);
    g.sheets.flushSpeedStatusLines();
    const auto sum = vorn::bench::pictureSum;
    state.counters["gid_sum"] = sum(g.sheets.Image_GID);
    state.counters["speed_sum"] = sum(g.sheets.Image_speed);
    state.counters["overlay_sum"] = sum(g.sheets.Image_PGD);
    state.counters["speed_height"] = g.sheets.Image_speed.height();
}
BENCHMARK(BM_DemoLine30TrainsGraphPictures)->Iterations(100)->Unit(benchmark::kMillisecond);

// One rebuild of the snapshot in memory with the 30 trains, as every simulated second makes it.
void BM_SnapshotInMemory(benchmark::State& state)
{
    DemoTrains d;
    for (auto _ : state) Sohr_Modeli(d.w, false);
    state.counters["bytes"] = double(d.w.snapshot.Potok_Sohr.size());
    state.counters["rebuilds_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SnapshotInMemory);

// The movement routine alone: ten calls are one simulated second, one step of every train; with the
// argument 1 plotted on the graphs.
void BM_TrainStep(benchmark::State& state)
{
    DemoTrains d;
    std::unique_ptr<Graphs> g;
    if (state.range(0) == 1) g = std::make_unique<Graphs>(d.w);
    d.w.clock.Vrem_Chas = 10;
    d.w.clock.Timer1 = true;
    int64_t calls = 0, trainSteps = 0;
    for (auto _ : state) {
        d.w.clock.Vrem_Des = int(calls % 10);
        Dvij_Poezd(d.w);
        ++calls;
        if (calls % 10 == 0) trainSteps += d.w.model.Poezd.Count();
        if (calls % kStepsBetweenPlacings == 0) {
            state.PauseTiming();
            d.place();
            state.ResumeTiming();
        }
    }
    state.counters["train_steps_per_s"] = benchmark::Counter(double(trainSteps), benchmark::Counter::kIsRate);
    state.counters["ns_per_train_step"] =
        benchmark::Counter(double(trainSteps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
    state.counters["boxes"] = double(d.boxes.shown.size());
}
BENCHMARK(BM_TrainStep)->Arg(0)->Arg(1);

// The demo line's own traffic from a fresh start at 00:00 on 10 June, with the unscheduled trains on:
// one iteration is a simulated hour at x500, 24 of them a day. Nobody sets routes, so the trains
// that enter stand at their first closed signal and the queues behind them fill up to their jams; a
// jam's pause is resumed at once, as a trainee would. Reports simulated seconds per real second.
void BM_DemoLineDayOfTraffic(benchmark::State& state)
{
    World w;
    loadDemoLine(w);
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard{boxes};
    platform::seedRandom(8);
    w.clock.Den = 10;
    w.clock.Mes = 6;
    w.settings.Avtom_Formir = true;
    uint32_t now = 0;
    platform::setTickSource([&] { return now; });
    startSimulation(w);
    int64_t steps = 0;
    int maxTrains = 0;
    for (auto _ : state) {
        for (int call = 0; call < 72; ++call) {
            if (!w.clock.Timer1) startSimulation(w);
            w.clock.Uskor_Vrem = kMaxSpeedUp;
            now += 100;
            steps += Timer1Timer(w);
        }
        maxTrains = std::max(maxTrains, w.model.Poezd.Count());
    }
    platform::setTickSource(nullptr);
    platform::setRandomSource(nullptr);
    state.counters["sim_s_per_s"] = benchmark::Counter(double(steps) / 10.0, benchmark::Counter::kIsRate);
    state.counters["trains_at_most"] = double(maxTrains);
    state.counters["on_line"] = double(w.model.Poezd.Kol_Poezd());
    state.counters["boxes"] = double(boxes.shown.size());
}
BENCHMARK(BM_DemoLineDayOfTraffic)->Iterations(24)->Unit(benchmark::kMillisecond);

}  // namespace
