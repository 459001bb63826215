#pragma once
// Two small lines for the model and its queries, and a test base that builds a world from one.
//
// The small line (variant 2): station 1 with two tracks, a plain switch at its west throat and a
// switch group at its east throat; station 2 beyond.
//
//   1 ── 2 (switch 1) ─┬─ 3 track I ──┬─ 5 (group 1) ── 6
//                      └─ 4 track 2 ──┘
//   7: switch 1 at its end with equal straight and reversed words, 8 a section of length 0,
//   9: a branch length beside group 3 (no plain switch).
//
// The junction line (variant 1 or 2): twelve stations, sections 0..319, lamps 0..319, the eight
// throats of the built-in line in their order; station 7's tracks 185..192 (track codes 8, 6, 4, 2, 1,
// 5, 3, 7), tracks at stations 1 and 12, and generic successors 193, 309 and 312 behind the junction
// sections so that another variant can be told apart.
#include "fixtures/data_fixture.h"
#include "line_model/model_build.h"
#include "simulation/world.h"
#include "platform/message_box.h"
#include "platform/ticks.h"

#include <gtest/gtest.h>

namespace vorn::test {

inline LineFixture smallLine()
{
    LineFixture f(2, 2, 1, 10, 20);
    using Sl = LineFixture::Sl;
    f.sl[1] = Sl{.next1 = 2, .length = 1000, .limit0 = 80, .limit1 = 60};
    f.sl[2] = Sl{.switch1 = 1, .next1 = 3, .branch1 = 4, .next0 = 1, .length = 40, .branchLength = 45, .lamp0 = 5,
                 .limit0 = 60, .limit1 = 60, .branchLimit = 25};
    f.sl[3] = Sl{.next1 = 5, .next0 = 2, .length = 850, .lamp1 = 10, .lamp0 = 11, .limit0 = 60, .limit1 = 60};
    f.sl[4] = Sl{.next1 = 5, .next0 = 2, .length = 850, .lamp1 = 12, .lamp0 = 13, .limit0 = 40, .limit1 = 40};
    f.sl[5] = Sl{.next1 = 6, .switch0 = 101, .next0 = 3, .length = 35, .limit0 = 60, .limit1 = 60, .branchLimit = 40};
    f.sl[6] = Sl{.next0 = 5, .length = 1000, .lamp1 = 14, .limit0 = 80, .limit1 = 80};
    f.sl[7] = Sl{.switch1 = 1, .next1 = 8, .branch1 = 8, .length = 20};
    f.sl[8] = Sl{.next0 = 7};
    f.sl[9] = Sl{.switch1 = 103, .next1 = 3, .length = 30, .branchLength = 35};
    f.put = {
        {.sekz = 3, .stanz = 1, .code = 9, .use = 4},  // a hidden record of track I first
        {.sekz = 3, .stanz = 1, .code = 1, .use = 3},
        {.sekz = 4, .stanz = 1, .code = 2, .use = 2},
        {.sekz = 6, .stanz = 2, .code = 1, .use = 1},
    };
    return f;
}

inline LineFixture junctionLine(uint16_t code)
{
    LineFixture f(code, 12, 0, 320, 320);
    using Sl = LineFixture::Sl;
    static constexpr uint16_t kPut[8] = {8, 6, 4, 2, 1, 5, 3, 7};
    static constexpr uint16_t kUse[8] = {1, 2, 3, 2, 3, 1, 2, 1};
    for (uint16_t s = 185; s <= 192; ++s) f.sl[s] = Sl{.next0 = 193, .length = 850};
    for (uint16_t s : {304, 305, 306, 307, 308, 315, 316}) f.sl[s] = Sl{.next1 = 309, .length = 850};
    f.sl[310] = Sl{.next1 = 312, .next0 = 309, .length = 100};
    f.gorl = {{1, 1, 0}, {7, 0, 0}, {7, 0, 0}, {7, 1, 0}, {12, 0, 0}, {12, 1, 0}, {1, 0, 0}, {1, 0, 0}};
    f.put = {
        {.sekz = 24, .stanz = 1, .code = 4, .use = 4},  // the station's run starts after it
        {.sekz = 20, .stanz = 1, .code = 1, .use = 3},
        {.sekz = 21, .stanz = 1, .code = 2, .use = 2},
        {.sekz = 22, .stanz = 1, .code = 3, .use = 1},
        {.sekz = 23, .stanz = 1, .code = 101, .use = 1},
    };
    for (int i = 0; i < 8; ++i)
        f.put.push_back({.sekz = static_cast<uint16_t>(185 + i), .stanz = 7, .code = kPut[i], .use = kUse[i]});
    f.put.push_back({.sekz = 30, .stanz = 12, .code = 1, .use = 3});
    f.put.push_back({.sekz = 31, .stanz = 12, .code = 2, .use = 2});
    f.put.push_back({.sekz = 33, .stanz = 12, .code = 5, .use = 4});
    f.put.push_back({.sekz = 32, .stanz = 12, .code = 3, .use = 1});
    return f;
}

// A world built from a line; every box is recorded.
class ModelTest : public ::testing::Test {
protected:
    ModelTest() : guard(boxes) {}
    ~ModelTest() override { platform::setRandomSource(nullptr); }

    void load(const LineFixture& f)
    {
        w.data = f.build();
        uint8_t flag = 0;
        ASSERT_TRUE(buildModel(w.data, w.model, flag)) << (boxes.shown.empty() ? "" : boxes.shown[0].text);
        w.tracks.rebuild(w.data, w.model);
        ASSERT_TRUE(boxes.shown.empty());
    }
    void setStrel(int n, int polog) { w.model.Strel.GetItem(n).polog = static_cast<uint8_t>(polog); }
    void setLamp(int n, int sost) { w.model.Lamp.GetItem(n).sost = static_cast<uint8_t>(sost); }
    // The one box shown since the last call, "" when none; more than one fails.
    std::string takeBox()
    {
        std::string t;
        if (!boxes.shown.empty()) {
            EXPECT_EQ(boxes.shown.size(), 1u) << boxes.shown[1].text;
            t = boxes.shown[0].caption + ": " + boxes.shown[0].text;
        }
        boxes.shown.clear();
        return t;
    }

    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    World w;
};

}  // namespace vorn::test
