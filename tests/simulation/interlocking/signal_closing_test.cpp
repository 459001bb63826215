// The closing of green signals by Data_Zakr_Sv in the route release (its pairs read once into the
// track table, the sections looked at in place) against the plain reading of the block: on the demo
// line, under section states and lamps drawn at random, the release puts out exactly the signals that
// the pairs, read from the block in their order and each judged at once, put out; and the bound of the
// pairs' sections the release trusts is the block's.
#include "diagram/indication.h"
#include "line_model/data_blocks.h"
#include "line_model/model_build.h"
#include "platform/message_box.h"
#include "platform/ticks.h"
#include "simulation/interlocking/route_tables.h"
#include "simulation/step_routines.h"
#include "simulation/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

void loadDemoLine(World& w)
{
    uint8_t flag = 0;
    ASSERT_TRUE(readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", w.data, flag));
    ASSERT_TRUE(buildModel(w.data, w.model, flag));
    w.rebuildDerived();
}

// The pairs read from the block itself, in order, each judged with the state as it stands.
void closeAsThePairsSay(World& w)
{
    const BlockView b(w.data, Block::Zakr_Sv);
    const auto& sekzii = w.model.Sekzii.items();
    for (uint32_t p : b.recordsToEnd(2)) {
        const int lamp = b.at(p);
        const size_t s = b.at(p + 1);
        if (lamp != 0 && s < sekzii.size() && sekzii[s].sost == 1 && signalStandsFor(w, lamp) == 3) Zajech_Lamp_Mig(w, lamp, 0);
    }
}

std::vector<int> lampStates(const World& w)
{
    std::vector<int> r;
    for (const TRec_Lamp& l : w.model.Lamp.items()) r.push_back(l.sost);
    return r;
}

TEST(SignalClosing, TheReleasePutsOutWhatThePairsReadInOrderPutOut)
{
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard{boxes};
    World released, plain;
    loadDemoLine(released);
    loadDemoLine(plain);
    const auto* pairs = released.tracks.closingPairs(released);
    ASSERT_NE(pairs, nullptr);
    ASSERT_GT(pairs->size(), 100u);
    // The bound the release trusts to look at the sections unchecked: one past the largest section of
    // the pairs as the block gives them.
    uint32_t bound = 0;
    const BlockView block(released.data, Block::Zakr_Sv);
    for (uint32_t p : block.recordsToEnd(2)) bound = std::max(bound, uint32_t(block.at(p + 1)) + 1);
    EXPECT_EQ(released.tracks.closingPairsSectionBound(), bound);
    EXPECT_LE(bound, released.model.Sekzii.items().size());
    size_t putOutLate = 0;  // by a pair of the block's second half
    for (int seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        platform::seedRandom(uint32_t(seed));
        // One section in three occupied, the others free or locked; most lamps green.
        for (size_t s = 1; s < released.model.Sekzii.items().size(); ++s) {
            const int r = platform::random(6);
            const uint8_t sost = r < 2 ? 1 : r < 5 ? 0 : 2;
            released.model.Sekzii.items()[s].sost = plain.model.Sekzii.items()[s].sost = sost;
        }
        for (size_t l = 0; l < released.model.Lamp.items().size(); ++l) {
            const int r = platform::random(5);
            const uint8_t sost = r < 3 ? 3 : uint8_t(r - 2);
            released.model.Lamp.items()[l].sost = plain.model.Lamp.items()[l].sost = sost;
        }
        const std::vector<int> before = lampStates(released);
        Razmik_Marsh(released);
        closeAsThePairsSay(plain);
        const std::vector<int> after = lampStates(released);
        EXPECT_EQ(after, lampStates(plain));
        EXPECT_NE(after, before);
        for (size_t k = pairs->size() / 2; k < pairs->size(); ++k) {
            const int lamp = (*pairs)[k][0];
            putOutLate += lamp != 0 && before[size_t(lamp)] == 3 && after[size_t(lamp)] == 0;
        }
    }
    platform::setRandomSource(nullptr);
    EXPECT_GT(putOutLate, 0u);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace vorn
