// The pacing of the simulation timer, the clock and date, the colon, the blink phases, the time
// lines and the autosave instants.
#include "simulation/step_scheduler.h"

#include "fixtures/test_port.h"
#include "simulation/sim_fixture.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorn {
namespace {

using test::SimTest;

// Counts the model steps; nothing else runs.
class Pacing : public SimTest {
protected:
    Pacing()
    {
        w.scheduler.setRoutines({{"count", [this](World&) { ++steps; }}});
    }
    int steps = 0;
};

TEST_F(Pacing, TableOfCallsGivesTheSteps)
{
    struct Call { uint32_t tick; int speedUp; int steps; };
    struct Series { const char* what; uint32_t start; std::vector<Call> calls; };
    const Series series[] = {
        {"real time and speed-up", 1000,
         {{1050, 0, 0}, {1099, 0, 0}, {1100, 0, 1}, {1199, 0, 0}, {1200, 4, 5}, {1300, 499, 500}, {1400, 0, 1},
          {1401, 0, 0}, {1500, 1, 2}}},
        // Behind by more than 150 ms only one call per 70 ms goes on, one series each.
        {"catch-up after a 1 s stall", 1000,
         {{1100, 0, 1}, {2100, 0, 1}, {2101, 0, 0}, {2169, 0, 0}, {2170, 0, 1}, {2239, 0, 0}, {2240, 2, 3},
          {2310, 0, 1}}},
        // Skipped calls do not record their tick: the 70 ms run from the last call that went on.
        {"limiter counts from the last passing call", 0,
         {{200, 0, 1}, {260, 0, 0}, {269, 0, 0}, {270, 0, 1}, {300, 0, 1}, {399, 0, 0}, {400, 0, 1}}},
        {"tick count wraps", 0xFFFFFFA0u,
         {{0xFFFFFFFFu, 0, 0}, {0x00000003u, 0, 0}, {0x00000004u, 0, 1}, {0x00000067u, 0, 0}, {0x00000068u, 0, 1}}},
    };
    for (const Series& s : series) {
        SCOPED_TRACE(s.what);
        now = s.start;
        startSimulation(w);
        for (const Call& c : s.calls) {
            SCOPED_TRACE(c.tick);
            w.clock.Uskor_Vrem = c.speedUp;
            steps = 0;
            EXPECT_EQ(callAt(c.tick), c.steps);
            EXPECT_EQ(steps, c.steps);
        }
    }
}

// The timer that sleeps until the next series is due runs the same series at the same ticks as one
// called every millisecond, through real time, speed-up, stalls of the event loop and a pause.
TEST_F(Pacing, WakingWhenTheNextSeriesIsDueRunsWhatPollingRuns)
{
    // Stretches of the timeline in which no call reaches the timer (the event loop is busy).
    struct Stall { uint32_t from, to; };
    const Stall stalls[] = {{1230, 1290}, {1500, 2600}, {3000, 3170}, {3400, 3455}, {4000, 4400}};
    const auto stalled = [&](uint32_t t) {
        for (const Stall& s : stalls)
            if (t >= s.from && t < s.to) return true;
        return false;
    };
    // Every series as (tick, steps); the speed-up and a pause follow the tick.
    const auto drive = [&](bool polling) {
        World fresh;
        int series = 0;
        fresh.scheduler.setRoutines({{"count", [&](World&) { ++series; }}});
        now = 1000;
        startSimulation(fresh);
        std::vector<std::pair<uint32_t, int>> ran;
        uint32_t next = 1000;
        for (uint32_t t = 1000; t < 6000; ++t) {
            now = t;
            fresh.clock.Uskor_Vrem = t < 2000 ? 0 : t < 3500 ? 9 : 0;
            if (t == 4700) ActionPExecute(fresh);  // paused: nothing runs until resumed
            if (t == 5100) ActionPExecute(fresh);
            if (stalled(t) || (!polling && t < next)) continue;
            series = 0;
            if (Timer1Timer(fresh) > 0) ran.push_back({t, series});
            next = t + msToNextSeries(fresh.clock, t);
        }
        return ran;
    };
    const auto polled = drive(true);
    EXPECT_EQ(drive(false), polled);
    EXPECT_GT(polled.size(), 30u);
}

// The wait the timer sleeps, by the same rules as the table above.
TEST_F(Pacing, WaitUntilTheNextSeries)
{
    struct Case { const char* what; uint32_t base, last, now; bool running; uint32_t wait; };
    const Case cases[] = {
        {"just after a series", 1000, 1000, 1001, true, 99},
        {"due", 1000, 1000, 1100, true, 0},
        {"behind, within 150 ms", 1000, 1100, 1150, true, 0},
        {"behind by more, limiter closed", 1000, 1140, 1160, true, 50},
        {"behind by more, limiter open", 1000, 1080, 1160, true, 0},
        {"tick count wraps", 0xFFFFFFF0u, 0xFFFFFFF0u, 0x00000010u, true, 68},
        {"paused", 1000, 1000, 1500, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clock clock;
        clock.Timer1 = c.running;
        clock.Tik_Baza = c.base;
        clock.Tik_Posl = c.last;
        EXPECT_EQ(msToNextSeries(clock, c.now), c.wait);
    }
}

TEST_F(Pacing, StallIsMadeUpGraduallyThenRealTimeResumes)
{
    startSimulation(w);                // base 1000
    callAt(1100);                      // one series, base 1100
    steps = 0;
    std::vector<uint32_t> passing;     // ticks of the calls that ran steps
    for (uint32_t t = 2100; t < 6100; ++t)  // a 1 s stall, then a call every millisecond
        if (callAt(t) > 0) passing.push_back(t);
    // While more than 150 ms behind, at most one series per 70 ms.
    uint32_t behindUntil = 0;
    for (size_t i = 1; i < passing.size(); ++i) {
        const uint32_t gap = passing[i] - passing[i - 1];
        if (gap != 70) {
            behindUntil = passing[i - 1];
            break;
        }
    }
    ASSERT_GT(behindUntil, 2100u);
    // The arrears shrink by 30 ms per 70 ms: 27 series 70 ms apart, nearly two real seconds, until
    // a call finds the run within 150 ms of its base.
    EXPECT_EQ(behindUntil - 2100, 26u * 70u);
    // Then the series come every 100 ms again and the run is within 150 ms of real time.
    EXPECT_EQ(passing.back() - passing[passing.size() - 2], 100u);
    EXPECT_LE(now - w.clock.Tik_Baza, 150u);
    EXPECT_EQ(static_cast<int>(passing.size()), steps);
}

TEST_F(Pacing, SpeedDropOrPauseInsideASeriesEndsItAfterThatStep)
{
    struct Case { const char* what; void (*action)(World&); int expected; bool running; };
    const Case cases[] = {
        {"back to real time", ActionMinusExecute, 3, true},
        {"pause", ActionPExecute, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World fresh;
        int n = 0;
        fresh.scheduler.setRoutines({{"third step acts", [&](World& ww) {
                                          if (++n == 3) c.action(ww);
                                      }}});
        now = 5000;
        startSimulation(fresh);
        fresh.clock.Uskor_Vrem = 49;
        now = 5100;
        EXPECT_EQ(Timer1Timer(fresh), c.expected);
        EXPECT_EQ(fresh.clock.Uskor_Vrem, 0);
        EXPECT_EQ(fresh.clock.Timer1, c.running);
    }
}

TEST_F(Pacing, PausedRunsNothingAndResumeMakesUpNothing)
{
    startSimulation(w);
    EXPECT_EQ(callAt(1100), 1);
    ActionPExecute(w);
    EXPECT_EQ(callAt(1200), 0);
    EXPECT_EQ(callAt(9000), 0);
    ActionPExecute(w);  // resume at 9000
    EXPECT_EQ(callAt(9099), 0);
    EXPECT_EQ(callAt(9100), 1);
}

TEST_F(Pacing, BuiltInLineRoutinesRunOnlyWithVariantOne)
{
    int always = 0, builtIn = 0;
    w.scheduler.setRoutines({{"always", [&](World&) { ++always; }},
                             {"variant 1", [&](World&) { ++builtIn; }, true}});
    for (int variant : {2, 1}) {
        w.data.Kod_Uchastka = variant;
        modelStep(w);
    }
    EXPECT_EQ(always, 2);
    EXPECT_EQ(builtIn, 1);
}

// A routine given as a plain function is called straight, one given as a function object through it:
// both kinds run in their places of the order, and both keep to the built-in line when marked so.
TEST_F(Pacing, PlainAndObjectRoutinesRunInTheirOrder)
{
    static std::vector<std::string>* ran = nullptr;
    std::vector<std::string> order;
    ran = &order;
    w.scheduler.setRoutines({{"plain", +[](World&) { ran->push_back("plain"); }},
                             {"object", [&](World&) { order.push_back("object"); }},
                             {"plain, variant 1", +[](World&) { ran->push_back("plain, variant 1"); }, true},
                             {"object, variant 1", [&](World&) { order.push_back("object, variant 1"); }, true}});
    const std::vector<StepRoutine> copied = w.scheduler.routines();
    w.scheduler.setRoutines(copied);
    for (int variant : {2, 1}) {
        w.data.Kod_Uchastka = variant;
        modelStep(w);
    }
    ran = nullptr;
    EXPECT_EQ(order, (std::vector<std::string>{"plain", "object", "plain", "object", "plain, variant 1",
                                               "object, variant 1"}));
}

TEST(StepOrder, OwnItemsKeepTheirPlaces)
{
    std::vector<std::string> names;
    for (const auto& r : stepRoutines()) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"clock", "selection time-out", "blink", "route protection", "switch throws",
                                               "route commands", "haul directions", "approach bells", "route release",
                                               "permission lamps", "trains",
                                               "duty-officer tasks", "simulated duty officers", "formation plan",
                                               "unscheduled trains", "approach queues", "time lines", "snapshot"}));
    // The duty officers act on the built-in line only.
    for (const auto& r : stepRoutines())
        EXPECT_EQ(r.builtInLineOnly, r.name == "duty-officer tasks" || r.name == "simulated duty officers") << r.name;
}

TEST(Dates, SledDenAndDDMM)
{
    struct Case { int dayNumber, monthNumber, next; };
    const Case cases[] = {
        {1, 1, 201},  {30, 1, 3101}, {31, 1, 102},  {27, 2, 2802}, {28, 2, 103}, {30, 4, 105},
        {29, 4, 3004}, {30, 6, 107}, {30, 9, 110},  {30, 11, 112}, {31, 12, 101}, {30, 12, 3112},
    };
    for (const Case& c : cases) EXPECT_EQ(Sled_Den(c.dayNumber, c.monthNumber), c.next) << c.dayNumber << "." << c.monthNumber;
    EXPECT_EQ(DDMM_V_MMDD(2512), 1225);
    EXPECT_EQ(DDMM_V_MMDD(101), 101);
    EXPECT_EQ(DDMM_V_MMDD(3101), 131);
    EXPECT_LT(DDMM_V_MMDD(3101), DDMM_V_MMDD(102));  // 31 January before 1 February
}

class ClockStep : public SimTest {
protected:
    ClockStep()
    {
        w.scheduler.setRoutines(stepRoutines());
        port.onCall = [this](const test::TestPort::Call& c) {
            const auto a = [&](size_t i) { return int(c.args[i]); };
            if (c.name == "Ris_Cifra") digits.push_back(a(0) * 100 + a(1));
            if (c.name == "clockColon") colon.push_back({stepNo, a(0) != 0});
            if (c.name == "Mig_Faza") blink.push_back({stepNo, a(0)});
            if (c.name == "timeLines") lines.push_back({daySeconds(), a(0)});
            if (c.name == "ClearPGD") pencil.push_back(daySeconds());
            if (c.name == "writeGidPicture") disk.push_back(daySeconds());
        };
    }
    void run(int n)
    {
        for (int i = 0; i < n; ++i) {
            ++stepNo;
            modelStep(w);
            // The snapshot in memory holds the second just begun.
            const auto& s = w.snapshot.Potok_Sohr;
            if (w.clock.Vrem_Des == 0 && s.size() > 20 && s[16 + 4] == w.clock.Vrem_Sek && s[16 + 3] == w.clock.Vrem_Min)
                ++memory;
        }
    }
    test::TestPort port{w, test::TestPort::Boxes::LeaveToTest};
    int stepNo = 0;
    std::vector<int> digits;
    std::vector<std::pair<int, bool>> colon;
    std::vector<int> disk;  // the seconds of the disk saves (the picture written with each)
    int memory = 0;         // seconds whose snapshot was rebuilt in memory
    std::vector<std::pair<int, int>> blink, lines;
    std::vector<int> pencil;
};

TEST_F(ClockStep, RollOverOfTimeAndDate)
{
    struct Case { int h, m, s, t, dayNumber, monthNumber; int eh, em, es, et, eden, emes; std::vector<int> digits; };
    const Case cases[] = {
        {23, 59, 59, 9, 1, 1, 0, 0, 0, 0, 2, 1, {10, 100, 200, 300}},
        {23, 59, 59, 9, 28, 2, 0, 0, 0, 0, 1, 3, {10, 100, 200, 300}},
        {23, 59, 59, 9, 31, 12, 0, 0, 0, 0, 1, 1, {10, 100, 200, 300}},
        {23, 59, 59, 9, 30, 4, 0, 0, 0, 0, 1, 5, {10, 100, 200, 300}},
        {9, 59, 59, 9, 5, 5, 10, 0, 0, 0, 5, 5, {1, 100, 200, 300}},
        {0, 59, 59, 9, 5, 5, 1, 0, 0, 0, 5, 5, {10, 101, 200, 300}},
        {12, 34, 59, 9, 5, 5, 12, 35, 0, 0, 5, 5, {203, 305}},
        {12, 34, 56, 9, 5, 5, 12, 34, 57, 0, 5, 5, {}},
        {12, 34, 56, 3, 5, 5, 12, 34, 56, 4, 5, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m) + ":" + std::to_string(c.s) + "." +
                     std::to_string(c.t) + " " + std::to_string(c.dayNumber) + "." + std::to_string(c.monthNumber));
        setTime(c.h, c.m, c.s, c.t);
        w.clock.Den = c.dayNumber;
        w.clock.Mes = c.monthNumber;
        digits.clear();
        stepClock(w);
        EXPECT_EQ(w.clock.Vrem_Chas, c.eh);
        EXPECT_EQ(w.clock.Vrem_Min, c.em);
        EXPECT_EQ(w.clock.Vrem_Sek, c.es);
        EXPECT_EQ(w.clock.Vrem_Des, c.et);
        EXPECT_EQ(w.clock.Den, c.eden);
        EXPECT_EQ(w.clock.Mes, c.emes);
        EXPECT_EQ(digits, c.digits);
    }
}

TEST_F(ClockStep, ColonLitInTenthsZeroToThree)
{
    setTime(8, 0, 0, 0);
    run(20);
    // Lit by the step that reaches tenth 0 (steps 10 and 20), dark by the one that reaches tenth 4.
    EXPECT_EQ(colon, (std::vector<std::pair<int, bool>>{{4, false}, {10, true}, {14, false}, {20, true}}));
    // Twenty steps are two simulated seconds.
    EXPECT_EQ(w.clock.Vrem_Sek, 2);
    EXPECT_EQ(w.clock.Vrem_Des, 0);
}

TEST_F(ClockStep, BlinkLitAtTheWrapAndOutFourStepsLater)
{
    run(30);
    EXPECT_EQ(blink, (std::vector<std::pair<int, int>>{{4, 0}, {11, 1}, {15, 0}, {22, 1}, {26, 0}}));
}

TEST_F(ClockStep, TimeLinesEveryTenSecondsPencilEveryFiveMinutes)
{
    setTime(0, 0, 0, 0);
    run(6000);  // ten simulated minutes
    ASSERT_EQ(lines.size(), 60u);
    EXPECT_EQ(lines.front(), (std::pair<int, int>{10, 120}));
    EXPECT_EQ(lines[5], (std::pair<int, int>{60, 122}));   // 00:01 → 1.8 → 2
    EXPECT_EQ(lines.back(), (std::pair<int, int>{600, 138}));
    EXPECT_EQ(pencil, (std::vector<int>{300, 600}));
    EXPECT_EQ(timeLineX(23, 59), 2710);
    EXPECT_EQ(timeLineX(1, 1), 230);
    EXPECT_EQ(timeLineX(0, 3), 125);  // 5.4 → 5
}

TEST_F(ClockStep, SnapshotEverySecondDiskAtTheInterval)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorn_autosave_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    w.snapshot.dir = dir.string();
    w.settings.Sohr_Kajd_Min = 1;
    setTime(0, 0, 0, 0);
    run(1800);  // three simulated minutes
    EXPECT_EQ(memory, 180);
    EXPECT_TRUE(std::filesystem::exists(dir / "Save.sav"));
    EXPECT_EQ(disk, (std::vector<int>{60, 120, 180}));
    EXPECT_EQ(w.clock.Sek_Posle_Sohr, 0);

    // A new interval is counted from the moment it is set.
    run(300);
    w.settings.Sohr_Kajd_Min = 10;
    w.clock.Sek_Posle_Sohr = 0;  // what the settings window does on the change
    disk.clear();
    run(6000);
    EXPECT_EQ(disk, (std::vector<int>{210 + 600}));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorn
