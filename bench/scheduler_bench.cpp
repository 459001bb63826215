// The step scheduler driven headless at x500: each timer call finds a series due and runs 500 model
// steps. Reports model steps per real second; x500 needs 5,000.
#include "simulation/world.h"
#include "platform/ticks.h"

#include <benchmark/benchmark.h>

namespace {

void runAtX500(benchmark::State& state, vorn::World& w)
{
    uint32_t now = 0;
    vorn::platform::setTickSource([&] { return now; });
    vorn::startSimulation(w);
    w.clock.Uskor_Vrem = vorn::kMaxSpeedUp;
    int64_t steps = 0;
    for (auto _ : state) {
        now += 100;
        steps += vorn::Timer1Timer(w);
    }
    vorn::platform::setTickSource(nullptr);
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["sim_days"] = static_cast<double>(steps) / 864000.0;
}

// The step's own routines with the silent port.
void BM_SchedulerX500(benchmark::State& state)
{
    vorn::World w;
    runAtX500(state, w);
}
BENCHMARK(BM_SchedulerX500);

// The same with every call of the port taken by a trivial receiver, as the windows and the snapshot
// will be.
void BM_SchedulerX500Hooked(benchmark::State& state)
{
    struct Receiver : vorn::Port {
        int64_t sink = 0;
        void Ris_Cifra(int p, int d) override { sink += p + d; }
        void clockColon(bool lit) override { sink += lit; }
        void Mig_Faza(int f) override { sink += f; }
        void timeLines(int x) override { sink += x; }
        void ClearPGD() override { ++sink; }
    } receiver;
    vorn::World w;
    w.setPort(&receiver);
    runAtX500(state, w);
    benchmark::DoNotOptimize(receiver.sink);
}
BENCHMARK(BM_SchedulerX500Hooked);

}  // namespace
