/*
 * Steps the shipped demo line without a window while a recorder takes the message boxes. One entry
 * point lays an input's bytes over a freshly loaded line as a snapshot, runs it and judges the
 * recorded boxes. The other forms trains, sets routes and returns the line's own snapshots as byte
 * strings. Both load the line through the same helper and call the resume action before a step
 * whenever the clock's timer is off, as a stopped clock would otherwise stay stopped.
 */
#include "snapshot_and_run.h"

#include "console/console_keys.h"
#include "console/console_state.h"
#include "console/startup.h"
#include "fixtures/demo_morning.h"
#include "line_model/data_blocks.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/ticks.h"
#include "simulation/clock.h"
#include "simulation/interlocking/route_entry.h"
#include "simulation/snapshot.h"
#include "simulation/step_scheduler.h"
#include "simulation/trains/formation.h"

#include <memory>
#include <random>

namespace vorn::fuzz {
namespace {

// The messages a run of a consistent line can show by itself.
constexpr const char* kRunMessages[] = {"Превышение скорости", "Затор на подходе"};

// The caption must match exactly; a box under another caption passes unjudged, whatever its text.
bool errorCaption(const std::string& c)
{
    return c == "Ошибка!" || c == "Ошибка" || c == "Ошибка данных" || c == "Программная ошибка!" ||
           c == "Программная ошибка" || c == "Error";
}

const std::string& demoText()
{
    // A local static, so the disk is read once per process and not once per input.
    static const std::string text = [] {
        std::string t;
        platform::readWholeFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", t);
        return t;
    }();
    return text;
}

// The demo line loaded as the program loads it, without a snapshot.
std::unique_ptr<ConsoleState> demoLine(std::string& violation)
{
    auto w = std::make_unique<ConsoleState>();
    w->Sohr_Vkl = 1;
    // The line is built only from text that was read without fault, as || stops at the first
    // failure. On failure the caller gets null and the reason in violation.
    if (!readDataText(demoText(), w->data, w->Flag_Oshibki_Dannyh) || !buildLoadedLine(*w)) {
        violation = "the demo line does not load";
        return nullptr;
    }
    return w;
}

}  // namespace

Outcome restoreAndRun(std::string_view bytes, int steps)
{
    Outcome out;
    platform::RecordingMessageBoxes rec;
    platform::ScopedMessageBoxes guard(rec);
    // Created before the line is loaded, so that random numbers drawn during loading follow from
    // the input too, and destroyed on every way out of the function.
    const InputRandom random(bytes);

    auto w = demoLine(out.violation);
    if (!w) return out;
    try {
        std::string why;
        const SnapshotFault fault =
            restoreSnapshot(*w, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &why);
        // A refusal is a normal outcome: loaded stays false, no step is run, and violation stays
        // empty unless a box was shown.
        if (fault != SnapshotFault::None) {
            if (!rec.shown.empty()) out.violation = "a refused snapshot showed: " + rec.shown[0].text;
            return out;
        }
        out.loaded = true;
        applyZagolovok(*w);
        // Tested after the caption is applied and before the first step, so a box here comes from
        // the set-up and not from the run.
        if (!rec.shown.empty()) {
            out.violation = "a restored snapshot showed: " + rec.shown[0].text;
            return out;
        }
        ConsoleState& wr = *w;
        startSimulation(wr);
        for (int i = 0; i < steps; ++i) {
            if (!wr.clock.Timer1) ActionPExecute(wr);  // every box is answered and the run goes on
            modelStep(wr);
            ++out.steps;
        }
    } catch (const std::exception& e) {
        // steps keeps the number of steps completed before the throw, while boxes stays 0.
        out.violation = std::string("exception: ") + e.what();
        return out;
    }
    out.boxes = int(rec.shown.size());
    for (const auto& b : rec.shown) {
        if (!errorCaption(b.caption)) continue;
        bool expected = false;
        // The phrase may stand anywhere in the text, so whatever is put around it does not matter.
        for (const char* m : kRunMessages) expected = expected || b.text.find(m) != std::string::npos;
        if (!expected) {
            out.violation = "a restored snapshot led to: " + b.text;
            return out;
        }
    }
    return out;
}

std::vector<std::string> demoSnapshots()
{
    std::vector<std::string> out;
    platform::RecordingMessageBoxes rec;
    platform::ScopedMessageBoxes guard(rec);
    std::string violation;
    auto line = demoLine(violation);
    if (!line) return out;
    ConsoleState& w = *line;
    test::startDemoMorning(w);
    // The stream is copied out of the world at once, because the next save uses the same buffer.
    auto take = [&] {
        Sohr_Modeli(w, false);
        out.emplace_back(w.snapshot.Potok_Sohr.begin(), w.snapshot.Potok_Sohr.end());
    };
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            if (!w.clock.Timer1) ActionPExecute(w);
            modelStep(w);
        }
    };
    // Trains from the formation menu at Ингуягун, Сургут and Нижневартовск.
    Formir_Sostav(w, 13, 1, 1, 0, 14, 19, 0, 1, nullptr);
    Formir_Sostav(w, 12, 1, 0, 0, 19, 17, 0, 1, nullptr);
    Formir_Sostav(w, 1, 4, 1, 0, 1, 12, 0, 1, nullptr);
    take();
    // Train routes entered with the keys at every station that takes one.
    auto routes = [&](int skip) {
        for (int st = 1; st <= 12; ++st) {
            const RouteGroup g = routeGroup(w.data, Block::Marsh_P, st);
            // Takes every third route of the group: with seven routes, skip 0 enters 0, 3 and 6,
            // skip 1 enters 1 and 4, skip 2 enters 2 and 5.
            for (int j = skip; j < g.m; j += 3) {
                Vibor_Stanz(w, st);
                Nabor_Marsh(w, w.data.Data[g.record(j)]);
                Nabor_Marsh(w, w.data.Data[g.record(j) + 1]);
            }
        }
    };
    routes(0);
    run(50);
    take();
    // The rounds use skips 1, 2, 0, 1, 2, 0, so over three rounds each route of a group is tried.
    // With the two snapshots before the loop the result holds eight.
    for (int round = 1; round <= 6; ++round) {
        run(6000);
        routes(round % 3);
        run(30);
        take();
    }
    return out;
}

}  // namespace vorn::fuzz
