#pragma once
// A straight test line for the trains, scripted random draws and a world with recorded boxes.
//
// Variant 2 (no built-in rules), two stations. Sections 1..14 in a chain, direction 1 runs 1 → 14:
//
//   1 st.1 track I (1500 m, exit signal 21 towards 2)   2 throat (100 m)
//   3, 4 block sections (1200 m, signals 23, 24 at their direction-1 ends; 43, 44 at the others)
//   5 long section without a signal (1100 m)   6 (50 m)   7, 8 (20 m, shorter than a second's run)
//   9 long (1300 m, signal 29 / 49)   10 (100 m, 40 km/h)   11 st.2 track I (1500 m, signals 31 / 51)
//   12 (100 m)   13 long without signal (2000 m)   14 the end (1000 m, no successor)
//
// Limits 80 km/h (222 dm/s) except section 10 (40 km/h, 111 dm/s).
#include "fixtures/data_fixture.h"
#include "line_model/model_build.h"
#include "simulation/world.h"
#include "platform/message_box.h"
#include "platform/ticks.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace vorn::test {

inline LineFixture straightLine()
{
    LineFixture f(2, 2, 0, 15, 60);
    using Sl = LineFixture::Sl;
    struct S {
        uint16_t length, lamp1, lamp0, ogr;
    };
    const S s[15] = {{},
                     {1500, 21, 0, 80}, {100, 0, 0, 80},   {1200, 23, 43, 80}, {1200, 24, 44, 80},
                     {1100, 0, 0, 80},  {50, 0, 0, 80},    {20, 0, 0, 80},     {20, 0, 0, 80},
                     {1300, 29, 49, 80}, {100, 0, 0, 40},  {1500, 31, 51, 80}, {100, 0, 0, 80},
                     {2000, 0, 0, 80},  {1000, 0, 0, 80}};
    for (uint16_t k = 1; k <= 14; ++k)
        f.sl[k] = Sl{.next1 = uint16_t(k < 14 ? k + 1 : 0), .next0 = uint16_t(k - 1), .length = s[k].length,
                     .lamp1 = s[k].lamp1, .lamp0 = s[k].lamp0, .limit0 = s[k].ogr, .limit1 = s[k].ogr, .branchLimit = 40};
    f.put = {{.sekz = 1, .stanz = 1, .code = 1, .use = 3}, {.sekz = 11, .stanz = 2, .code = 1, .use = 3}};
    f.stanz = {LineFixture::Stanz{}, LineFixture::Stanz{}};
    f.podhod = {{1, 1, 1, 1}, {2, 0, 14, 1}};
    f.names = {"Первая", "Вторая"};
    for (Block b : {Block::Graf_Pass_Ch, Block::Graf_Pass_N, Block::Graf_Gruz_Ch, Block::Graf_Gruz_N, Block::Plan_Form,
                    Block::Sekz, Block::Zakr_Sv})
        f[b] = {0xFFFF};
    return f;
}

// Draws answered from a script (0 once the script is empty); every bound asked is kept.
class ScriptedDraws {
public:
    ScriptedDraws()
    {
        platform::setRandomSource([this](int n) {
            asked.push_back(n);
            if (script.empty()) return 0;
            const int v = script.front();
            script.pop_front();
            return v;
        });
    }
    ~ScriptedDraws() { platform::setRandomSource(nullptr); }
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;
    void operator()(std::initializer_list<int> v) { script.insert(script.end(), v.begin(), v.end()); }
    std::deque<int> script;
    std::vector<int> asked;
};

class TrainTest : public ::testing::Test {
protected:
    TrainTest() : guard(boxes) {}

    void load(const LineFixture& f) { load(f.build()); }
    void load(DataFile d)
    {
        w.data = std::move(d);
        uint8_t flag = 0;
        ASSERT_TRUE(buildModel(w.data, w.model, flag)) << (boxes.shown.empty() ? "" : boxes.shown[0].text);
        w.rebuildDerived();
        ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
    }
    TRec_Sekzii& sekz(int s) { return w.model.Sekzii.GetItem(s); }
    void lamp(int n, int sost) { w.model.Lamp.GetItem(n).sost = static_cast<uint8_t>(sost); }

    // A train of the given kind on the line: its head `rg` dm before the end of section `head`, its
    // tail in `tail`; the sections between are marked occupied.
    TRec_Poezd& poezd(int vid, int napr, int head, int rg, int tail, int rh, int length, int skorost = 0)
    {
        TRec_Poezd& p = w.model.Poezd.add();
        p.vid_dvij = static_cast<uint8_t>(vid);
        p.napr = static_cast<uint8_t>(napr);
        p.nom = static_cast<uint16_t>(napr == 0 ? 2002 : 2001);
        p.sekz_gol = static_cast<uint16_t>(head);
        p.rasst_gol = static_cast<uint16_t>(rg);
        p.sekz_hv = static_cast<uint16_t>(tail);
        p.rasst_hv = static_cast<uint16_t>(rh);
        p.dlina_sost = static_cast<uint16_t>(length);
        p.skorost = static_cast<uint16_t>(skorost);
        p.konstr_skor = 222;
        p.rej = 2;
        p.zapas_skor = 10;
        p.max_usk = 3;
        p.max_torm = 2;
        p.d_usk = 2;
        p.d_torm = 2;
        p.faza = 5;
        for (int s = tail;; s = napr == 1 ? s + 1 : s - 1) {
            sekz(s).sost = 1;
            sekz(s).zanyata = 1;
            sekz(s).napr = static_cast<uint8_t>(napr);
            if (s == head) break;
        }
        return p;
    }
    // Every box shown since the last call, as "caption: text".
    std::vector<std::string> takeBoxes()
    {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown) r.push_back(b.caption + ": " + b.text);
        boxes.shown.clear();
        return r;
    }

    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    World w;
};

}  // namespace vorn::test
