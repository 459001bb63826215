#pragma once
// A small line for the interlocking: three stations, station 2 with two tracks between two switches,
// a haul of two block sections on either side.
//
//   st.1        haul 1               station 2                 haul 2          st.3
//    5 ──── 10 ──── 11 ─|50  20 (sw 1) ─┬─ 21 track I ─┬─ 23 (sw 2) 55|─ 30 ──── 31 ──── 40
//                                      └─ 22 track 2 ─┘
//   Direction 1 runs to the right. Signals: 50 entry from the left (end of 11), 55 entry from the
//   right (end of 30), 51/52 exits to the right (ends of 21/22), 53/54 exits to the left.
//   Blink entries 0..15 are lamps 50, 61..75; switch strips: 20 lamps 80/81/82, 23 lamps 83/84/85.
//   Haul 1: block lamps 94..95, arrows 90/92; haul 2: block lamps 86..87, arrows 96/98.
//   Station 2 has its permission lamps 88 ("Разр. Ч") and 89 ("Разр. Н"); station 1 has none lit
//   (word 9 is 0); station 3 has no permission lamps.
#include "console/console_state.h"
#include "fixtures/data_fixture.h"
#include "line_model/model_build.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/ticks.h"
#include "simulation/clock.h"
#include "simulation/interlocking/route_entry.h"
#include "simulation/step_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::test {

// Route record: start, end, two blink entries, first and last section, two switch entries.
inline std::vector<uint16_t> route(uint16_t nach, uint16_t kon, uint16_t mig, uint16_t first, uint16_t last,
                                   uint16_t s1 = 0, uint16_t s2 = 0)
{
    return {nach, kon, mig, uint16_t(mig + 1), first, last, s1, s2};
}
// The same with the two blink entries given apart.
inline std::vector<uint16_t> route2(uint16_t nach, uint16_t kon, uint16_t mig1, uint16_t mig2, uint16_t first,
                                    uint16_t last, uint16_t s1 = 0, uint16_t s2 = 0)
{
    return {nach, kon, mig1, mig2, first, last, s1, s2};
}

inline std::vector<uint16_t> routeTable(const std::vector<std::vector<uint16_t>>& st2)
{
    std::vector<uint16_t> t = {2, 0};  // station 1: none
    t.push_back(2);
    t.push_back(uint16_t(st2.size()));
    for (const auto& r : st2) t.insert(t.end(), r.begin(), r.end());
    t.insert(t.end(), {2, 0});  // station 3: none
    return t;
}

inline LineFixture interlockingLine()
{
    LineFixture f(2, 3, 2, 100, 100);
    using Sl = LineFixture::Sl;
    f.sl[5] = Sl{.next1 = 10, .length = 100};
    f.sl[10] = Sl{.next1 = 11, .next0 = 5, .length = 1000};
    f.sl[11] = Sl{.next1 = 20, .next0 = 10, .length = 1000, .lamp1 = 50};
    f.sl[20] = Sl{.switch1 = 1, .next1 = 21, .branch1 = 22, .next0 = 11, .length = 50};
    f.sl[21] = Sl{.next1 = 23, .next0 = 20, .length = 800, .lamp1 = 51, .lamp0 = 53};
    f.sl[22] = Sl{.next1 = 23, .next0 = 20, .length = 800, .lamp1 = 52, .lamp0 = 54};
    f.sl[23] = Sl{.next1 = 30, .switch0 = 2, .next0 = 21, .branch0 = 22, .length = 50};
    f.sl[30] = Sl{.next1 = 31, .next0 = 23, .length = 1000, .lamp0 = 55};
    f.sl[31] = Sl{.next1 = 40, .next0 = 30, .length = 1000};
    f.sl[40] = Sl{.next0 = 31, .length = 100};
    f.put = {{.sekz = 21, .lamp = 77, .kol = 1, .stanz = 2, .code = 1}, {.sekz = 22, .lamp = 78, .kol = 1, .stanz = 2, .code = 2}};
    f.stanz[0].pereg = {1};
    f.stanz[1].pereg = {1, 2};
    f.stanz[2].pereg = {2};
    f.pereg = {{1, 2, 0, 0, 0, 0, 1, 90, 92, 94, 95, 10}, {2, 3, 0, 0, 0, 0, 1, 96, 98, 86, 87, 30}};
    // Fragments 100 pixels wide side by side, anchors at their top left; permission lamps.
    f[Block::Graph_Fragm] = {0,   0, 99,  49, 0,   0, 1, 0, 0, 0,  0,  0,  //
                             100, 0, 199, 49, 100, 0, 1, 0, 0, 88, 89, 0,  //
                             200, 0, 299, 49, 200, 0, 0, 0, 0, 0,  0,  0};
    // One view; stations 1 and 2 placed at (10, 200) and (110, 200) with the name lifts 0 and 5,
    // station 3 at (150, 200): its click area overlaps station 2's.
    f[Block::Graph_Vid] = {1, 640, 480, 0, 10, 200, 0, 0, 110, 200, 5, 0, 150, 200, 0, 0};
    f[Block::Sekz] = {5, 75, 40, 76, 0xFFFF};
    f[Block::Str] = {1, 1, 1, 20, 1, 2, 80, 81, 82, 23, 2, 2, 83, 84, 85, 0xFFFF};
    // Blink entry 0 is the entry signal 50 itself, as a signal blinks while its route is set.
    std::vector<uint16_t> mig = {50};
    for (uint16_t l = 61; l < 76; ++l) mig.push_back(l);
    mig.push_back(0xFFFF);
    f[Block::Mig_Lamp] = mig;
    f[Block::Zakr_Sv] = {57, 5, 0xFFFF};
    f[Block::Marsh_P] = routeTable({
        route(11, 21, 0, 11, 21, 1),    // reception onto track I
        route2(11, 22, 0, 3, 11, 22, 101),  // reception onto track 2: its signal blinks too
        route(31, 41, 4, 21, 23, 2),    // departure from track I to the right
        route(32, 41, 6, 22, 23, 102),  // departure from track 2 to the right
        route(41, 31, 8, 30, 21, 2),    // reception from the right onto track I
        route(21, 11, 10, 21, 20, 1),   // departure from track I to the left
        route(22, 11, 12, 22, 20, 101), // departure from track 2 to the left
        route(13, 23, 14, 11, 99),      // a last section never reached: the walk fails
    });
    f[Block::Marsh_M] = routeTable({
        route2(11, 22, 0, 3, 11, 22, 101),  // shunting onto track 2
        route(12, 21, 0, 11, 21, 1),    // only in the shunting table
        route(31, 41, 4, 21, 23, 2),    // shunting out to the right
    });
    return f;
}

// A running simulation on the small line; every box and sound is recorded.
class InterlockingTest : public ::testing::Test {
protected:
    InterlockingTest() : boxGuard(boxes), soundGuard(sound)
    {
        platform::setTickSource([] { return 1000u; });
    }
    ~InterlockingTest() override { platform::setTickSource(nullptr); }

    void load(const LineFixture& f)
    {
        w.interlocking = Interlocking{};
        w.diagram.Tek_Stanz = 0;
        w.diagram.Podsvet_Vkl = 0;
        w.console.Knopka_Najata = 0;
        w.data = f.build();
        uint8_t flag = 0;
        ASSERT_TRUE(buildModel(w.data, w.model, flag)) << (boxes.shown.empty() ? "" : boxes.shown[0].text);
        w.rebuildDerived();
        for (int n = 1; n < w.model.Pereg.Count(); ++n) w.model.Pereg.GetItem(n).napr_zad = 2;
        for (int n = 1; n < w.model.Strel.Count(); ++n) w.model.Strel.GetItem(n).polog_zad = 2;
        ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        startSimulation(w);
    }
    void SetUp() override { load(interlockingLine()); }

    // Model steps of a tenth each.
    void steps(int n)
    {
        for (int i = 0; i < n; ++i) modelStep(w);
    }
    // Steps until `cond` holds; the number of steps, or -1 when it does not within `limit`.
    template <typename F>
    int stepsUntil(F&& cond, int limit = 3000)
    {
        for (int i = 1; i <= limit; ++i) {
            modelStep(w);
            if (cond()) return i;
        }
        return -1;
    }

    // Station selection and a route key pair.
    void choose(int s) { Vibor_Stanz(w, s); }
    void keyPair(int nach, int kon)
    {
        Nabor_Marsh(w, nach);
        Nabor_Marsh(w, kon);
    }
    // The selected station 2 and a pair in a mode (0 none, else the flag to set).
    void keyPairAtStation2(int nach, int kon, uint8_t Interlocking::*mode = nullptr)
    {
        choose(2);
        if (mode) w.interlocking.*mode = 1;
        keyPair(nach, kon);
    }

    uint8_t lamp(int n) const { return w.model.Lamp.GetItem(n).sost; }
    uint8_t sekz(int n) const { return w.model.Sekzii.GetItem(n).sost; }
    TRec_Strel& strel(int n) { return w.model.Strel.GetItem(n); }
    TRec_Pereg& pereg(int n) { return w.model.Pereg.GetItem(n); }
    bool blinks(int entry) const { return (w.model.Mig_Sost[size_t(entry)] & 0x0F) != 0; }
    std::vector<std::string> texts() const { return boxes.texts(); }

    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes boxGuard;
    platform::RecordingSound sound;
    platform::ScopedSound soundGuard;
    // The console's state: the console keys' tests share this line.
    ConsoleState w;
};

}  // namespace vorn::test
