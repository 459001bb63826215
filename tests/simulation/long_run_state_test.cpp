// A long headless run of the demo line as the program runs it: the line loaded from the shipped files,
// the scheme composed and painted, the clock drawn, and 30 freight trains moving over the hauls' block
// sections at x500, placed again every two simulated minutes. The state is hashed every ten simulated
// minutes; the printed hash of the whole run stays the same as long as the behaviour does (set
// VORN_EXPECTED_STATE_HASH to compare with a recorded one).
#include "console/startup.h"
#include "diagram/indication.h"
#include "diagram/scheme_ops.h"
#include "fixtures/hand_set_train.h"
#include "fixtures/state_hash.h"
#include "platform/message_box.h"
#include "platform/ticks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace vorn::test {
namespace {

constexpr int kTrains = 30;
constexpr int kStepsBetweenPlacings = 1200;  // two simulated minutes

class LongRun : public ::testing::Test {
protected:
    LongRun() : guard(boxes) {}

    void SetUp() override
    {
        const std::string dir = std::string(VORN_SOURCE_DIR) + "/data";
        ASSERT_TRUE(loadLine(w, dir));
        w.snapshot.dir.clear();  // the shipped folder gets no snapshot
        platform::seedRandom(12);
        platform::setTickSource([this] { return now; });
        // The scheme as the main window lays it out and composes it, in view 1.
        Diagram& g = w.diagram;
        loadBuiltInImages(g);
        const ViewSize v = graphVidSize(w.data, 1);
        prepareBitmaps(g, dir, v.width, v.height);
        Primen_Fon_Yarkost(g, w.settings.Fon_Red, w.settings.Fon_Green, w.settings.Fon_Blue, w.settings.Yarkost);
        SchemeCanvas canvas{g.scheme, g.zagr, g.sprites, g.Koord_Lamp};
        composeScheme(w.data, 1, false, canvas);
        relightLamps(w);
        // The clock and the blinking drawn as the main window draws them.
        w.setPort(&window);
        starts = everyFourthBlockSection(w.data, kTrains);
        ASSERT_EQ(int(starts.size()), kTrains);
    }
    void TearDown() override { platform::setTickSource(nullptr); }

    // The trains on the line are put back at their starts; the plan's waiting trains stay queued.
    void place()
    {
        for (int i = w.model.Poezd.Count() - 1; i >= 0; --i)
            if (w.model.Poezd.GetItem(i).vid_dvij != 0) w.model.Poezd.remove(i);
        for (int s = 0; s < w.model.Kol_Sekz; ++s) Ustan_Sekz(w, s, 0);
        for (int i = 0; i < kTrains; ++i) {
            const HaulStart& st = starts[size_t(i)];
            w.model.Pereg.GetItem(st.haul).napr = static_cast<uint8_t>(st.direction);
            addHandSetTrain(w.model.Poezd, {.direction = st.direction,
                                            .number = 2000 + 2 * i + st.direction,
                                            .section = st.section,
                                            .phase = i % 10});
            Ustan_Sekz(w, st.section, 2 - st.direction);
        }
    }

    // The main window's part of the port: the clock's digits and colon, the blink phase.
    struct Window : Port {
        World& w;
        explicit Window(World& world) : w(world) {}
        void Ris_Cifra(int position, int digit) override { drawClockDigit(w.diagram, position, digit); }
        void clockColon(bool lit) override { drawClockColon(w.diagram, lit); }
        void Mig_Faza(int phase) override { vorn::Mig_Faza(w, phase); }
    };
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    World w;
    Window window{w};
    std::vector<HaulStart> starts;
    uint32_t now = 1000;
};

TEST_F(LongRun, StateHashOfSixHoursWithThirtyTrains)
{
    place();
    startSimulation(w);
    StateHash run;
    int steps = 0, sincePlacing = 0;
    constexpr int kHours = 6;
    while (steps < kHours * 36000) {
        w.clock.Uskor_Vrem = kMaxSpeedUp;
        now += 100;
        const int n = Timer1Timer(w);
        ASSERT_GT(n, 0) << "the simulation stopped at step " << steps;
        if ((steps + n) / 6000 != steps / 6000) run.add(stateHash(w));
        steps += n;
        sincePlacing += n;
        if (sincePlacing >= kStepsBetweenPlacings) {
            place();
            sincePlacing = 0;
        }
    }
    run.add(stateHash(w));
    // The plan's trains enter as well; their announcements are all that may be said.
    for (const auto& b : boxes.shown)
        if (b.caption != "Селектор") ADD_FAILURE() << b.caption << ": " << b.text;
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(run.value()));
    std::printf("state hash after %d hours: %s\n", kHours, text);
    RecordProperty("state_hash", text);
    if (const char* expected = std::getenv("VORN_EXPECTED_STATE_HASH")) {
        EXPECT_EQ(std::string(text), expected);
    }
}

}  // namespace
}  // namespace vorn::test
