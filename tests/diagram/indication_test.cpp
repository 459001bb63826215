#include "diagram/indication.h"

#include "diagram/palette.h"
#include "fixtures/data_fixture.h"
#include "simulation/world.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace vorn;

namespace {

// A small line, its model lists filled by hand:
// - section 5 shows lamp 10 (Data_Sekz); section 6 names lamp 999, beyond the lamp list;
// - section 20 is a track of four lamps 30..33, section 21 one of one lamp 35, section 22 has none;
// - haul 1: block sections 50..52 with lamps 44..46, arrows 40/41 (direction 0) and 42/43 (1);
// - switch sections 31..49 (switch = section - 30, station 1): strip lamps 3s always, 3s+1 when
//   normal, 3s+2 when reversed; groups of every kind over them, 46 in no group;
// - blink entries 0 and 1: lamps 10 and 30.
struct IndicationFixture {
    World w;
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard{boxes};

    IndicationFixture()
    {
        test::DataFixture f;
        f.header[1] = 2;
        f.header[3] = 200;
        f[Block::Sekz] = {5, 10, 6, 999, 0xFFFF};
        f[Block::Put] = {20, 30, 4, 1, 1, 3, 0, 21, 35, 1, 1, 2, 3, 0, 22, 36, 0, 1, 3, 3, 0, 0xFFFF};
        f[Block::Graph_Peregon] = {1, 2, 0, 0, 0, 0, 1, 40, 42, 44, 46, 50, 0xFFFF};
        f[Block::Mig_Lamp] = {10, 30, 0xFFFF};
        w.data = f.build();

        Model& m = w.model;
        m.Kol_Lamp = 200;
        m.Lamp.reset(200);
        m.Kol_Sekz = 200;
        m.Sekzii.reset(200);
        m.Strel.reset(30);
        m.Pereg.reset(1);
        m.Stanz.reset(2);
        m.Stanz.GetItem(1).spis_pereg = {1};
        m.Kol_Mig_Lamp = 2;
        m.Mig_Sost.assign(2, 0);
        for (int s = 31; s <= 49; ++s)
            m.Mas_Data_Str.push_back({uint16_t(s), uint8_t(s - 30), 1, {uint16_t(3 * s)}, {uint16_t(3 * s + 1)}, {uint16_t(3 * s + 2)}});
        m.Mas_Gr_Str = {
            {1, 31, 32, 0}, {2, 33, 34, 0}, {3, 35, 36, 0}, {4, 37, 38, 39}, {5, 40, 41, 42},
            {6, 43, 44, 45}, {0, 47, 48, 0}, {7, 49, 47, 48},
        };
        w.diagram.Koord_Lamp.assign(200, {});
    }

    int lamp(int l) { return w.model.Lamp.GetItem(l).sost; }
    void polog(int sekz, int p) { w.model.Strel.GetItem(sekz - 30).polog = uint8_t(p); }
    // The switch sections whose always-lit strip lamp shows `state`.
    std::set<int> strips(int state)
    {
        std::set<int> out;
        for (int s = 31; s <= 49; ++s)
            if (lamp(3 * s) == state) out.insert(s);
        return out;
    }
    void clearLamps()
    {
        for (auto& l : w.model.Lamp.items()) l.sost = 9;
    }
};

}  // namespace

TEST(Indication, CodesSetTheSectionAndItsOneLamp)
{
    struct Case { int code; int sost, napr, manevr, zanyata, lamp; };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 1, 1}, {2, 1, 0, 0, 1, 1}, {3, 1, 0, 1, 1, 1}, {4, 2, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        IndicationFixture f;
        f.w.model.Lamp.GetItem(10).sost = 7;
        Ustan_Sekz(f.w, 5, c.code);
        const auto& s = f.w.model.Sekzii.GetItem(5);
        EXPECT_EQ(s.sost, c.sost) << c.code;
        EXPECT_EQ(s.napr, c.napr) << c.code;
        EXPECT_EQ(s.manevr, c.manevr) << c.code;
        EXPECT_EQ(s.zanyata, c.zanyata) << c.code;
        EXPECT_EQ(f.lamp(10), c.lamp) << c.code;
        EXPECT_TRUE(f.boxes.shown.empty());
    }
    // The highlight codes leave the section's fields alone.
    IndicationFixture f;
    Ustan_Sekz(f.w, 5, 4);
    Ustan_Sekz(f.w, 5, 6);
    EXPECT_EQ(f.w.model.Sekzii.GetItem(5).sost, 2);
    Ustan_Sekz(f.w, 0, 1);  // section 0: nothing
    EXPECT_EQ(f.w.model.Sekzii.GetItem(0).sost, 0);
}

TEST(Indication, SecondOccupationIsReportedAndTheSectionSetAllTheSame)
{
    IndicationFixture f;
    f.w.clock.Timer1 = true;
    Ustan_Sekz(f.w, 185, 2);
    Ustan_Sekz(f.w, 185, 3);  // a shunting movement: no message
    EXPECT_TRUE(f.boxes.shown.empty());
    Ustan_Sekz(f.w, 185, 1);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Повторное замыкание секции №00B9h");
    EXPECT_EQ(f.boxes.shown[0].caption, "Ошибка");
    EXPECT_FALSE(f.w.clock.Timer1);  // paused before the box
    EXPECT_EQ(f.w.model.Sekzii.GetItem(185).napr, 1);
}

TEST(Indication, StationTrackLamps)
{
    struct Case { int sekz, code; std::vector<int> lamps; };
    const Case cases[] = {
        {20, 1, {0, 1, 1, 1}}, {20, 2, {1, 1, 1, 0}}, {20, 3, {1, 1, 1, 1}}, {20, 4, {2, 2, 2, 2}}, {20, 0, {0, 0, 0, 0}},
        {21, 1, {1}}, {21, 2, {1}}, {21, 0, {0}},
    };
    for (const Case& c : cases) {
        IndicationFixture f;
        f.clearLamps();
        Ustan_Sekz(f.w, c.sekz, c.code);
        const int first = c.sekz == 20 ? 30 : 35;
        for (size_t i = 0; i < c.lamps.size(); ++i) EXPECT_EQ(f.lamp(first + int(i)), c.lamps[i]) << c.sekz << " code " << c.code << " lamp " << i;
        EXPECT_EQ(f.lamp(first + int(c.lamps.size())), 9);  // the next lamp is not touched
    }
    IndicationFixture f;
    f.clearLamps();
    Ustan_Sekz(f.w, 22, 3);  // no lamps
    EXPECT_EQ(f.lamp(36), 9);
    EXPECT_EQ(f.w.model.Sekzii.GetItem(22).sost, 1);
}

TEST(Indication, HaulBlockSectionAndItsArrows)
{
    IndicationFixture f;
    Ustan_Sekz(f.w, 51, 2);
    EXPECT_EQ(f.lamp(45), 1);
    EXPECT_EQ(f.lamp(40), 1);
    EXPECT_EQ(f.lamp(41), 1);
    EXPECT_EQ(f.lamp(42), 0);
    Ustan_Sekz(f.w, 50, 2);
    // Freeing one block section while another is occupied leaves the arrows as they are.
    Ustan_Sekz(f.w, 51, 0);
    EXPECT_EQ(f.lamp(45), 0);
    EXPECT_EQ(f.lamp(40), 1);
    Ustan_Sekz(f.w, 50, 0);
    EXPECT_EQ(f.lamp(40), 0);
    // A locked block section leaves the arrows alone; the other direction uses the other pair.
    f.w.model.Pereg.GetItem(1).napr = 1;
    Ustan_Sekz(f.w, 52, 4);
    EXPECT_EQ(f.lamp(46), 2);
    EXPECT_EQ(f.lamp(42), 0);
    Ustan_Sekz(f.w, 52, 3);
    EXPECT_EQ(f.lamp(42), 1);
    EXPECT_EQ(f.lamp(43), 1);
    // Freed while the haul is highlighted: its arrows light yellow.
    f.w.model.Pereg.GetItem(1).podsvechen = 1;
    Ustan_Sekz(f.w, 52, 0);
    EXPECT_EQ(f.lamp(42), 2);
    EXPECT_EQ(f.lamp(43), 2);

    EXPECT_TRUE(Pereg_Svoboden(f.w, 1, 0));
    Ustan_Sekz(f.w, 50, 4);
    EXPECT_TRUE(Pereg_Svoboden(f.w, 1, 0));
    EXPECT_FALSE(Pereg_Svoboden(f.w, 1, 1));
    EXPECT_TRUE(Pereg_Svoboden(f.w, 1, 7));
}

TEST(Indication, PassengerTrainHeadOnAHaul)
{
    IndicationFixture f;
    Ustan_Sekz(f.w, 51, 2);  // occupied, direction 0
    TRec_Poezd& p = f.w.model.Poezd.add();
    p.vid_dvij = 1;
    p.sekz_gol = 51;
    EXPECT_TRUE(Pereg_Svoboden(f.w, 1, 2));  // a freight train
    p.vid_dvij = 2;
    EXPECT_FALSE(Pereg_Svoboden(f.w, 1, 2));
    EXPECT_TRUE(Pereg_Svoboden(f.w, 1, 3));  // the other direction
    Ustan_Sekz(f.w, 51, 1);
    EXPECT_FALSE(Pereg_Svoboden(f.w, 1, 3));
}

TEST(Indication, SwitchStripsByGroupKind)
{
    struct Case {
        const char* name;
        std::map<int, int> switchPositions;  // section -> its switch's position
        int s;
        std::set<int> painted;
    };
    const Case cases[] = {
        {"single switch section", {}, 46, {46}},
        {"kind 0 draws nothing", {}, 47, {}},
        {"kind 1 both", {{31, 1}}, 31, {31, 32}},
        {"kind 2 both normal", {}, 33, {33, 34}},
        {"kind 2 both reversed: s only", {{33, 1}, {34, 1}}, 34, {34}},
        {"kind 2 one reversed: that one", {{34, 1}}, 33, {34}},
        {"kind 2 the other reversed", {{33, 1}}, 34, {33}},
        {"kind 3 s1 normal", {}, 36, {35, 36}},
        {"kind 3 s1 reversed", {{35, 1}}, 36, {35}},
        {"kind 4 s2 normal", {}, 38, {37, 38, 39}},
        {"kind 4 s2 reversed", {{38, 1}}, 37, {38, 39}},
        {"kind 5 both normal", {}, 40, {40, 41, 42}},
        {"kind 5 s1 reversed", {{40, 1}}, 41, {40}},
        {"kind 5 s2 reversed", {{41, 1}}, 42, {41, 42}},
        {"kind 5 both reversed", {{40, 1}, {41, 1}}, 40, {40, 41, 42}},
        {"kind 6 both normal", {}, 45, {43, 44, 45}},
        {"kind 6 s1 reversed", {{43, 1}}, 44, {43}},
        {"kind 6 s2 reversed", {{44, 1}}, 43, {43, 44}},
        {"kind 7 draws nothing", {}, 49, {}},
    };
    for (const Case& c : cases) {
        IndicationFixture f;
        for (auto [sekz, p] : c.switchPositions) f.polog(sekz, p);
        Ustan_Sekz(f.w, c.s, 4);
        EXPECT_EQ(f.strips(2), c.painted) << c.name;
        // The position lamps follow the switch: normal lamp for a normal switch, else reversed.
        for (int s : c.painted) {
            const bool rev = f.w.model.Strel.GetItem(s - 30).polog == 1;
            EXPECT_EQ(f.lamp(3 * s + (rev ? 2 : 1)), 2) << c.name << " " << s;
            EXPECT_EQ(f.lamp(3 * s + (rev ? 1 : 2)), 0) << c.name << " " << s;
        }
        EXPECT_TRUE(f.boxes.shown.empty()) << c.name;
    }
}

TEST(Indication, GroupConditionsAndTheHighlight)
{
    {
        // Freeing a section of a pair whose partner is still occupied paints nothing.
        IndicationFixture f;
        Ustan_Sekz(f.w, 31, 2);
        Ustan_Sekz(f.w, 32, 2);
        Ustan_Sekz(f.w, 31, 0);
        EXPECT_EQ(f.lamp(3 * 31), 1);
        EXPECT_EQ(f.w.model.Sekzii.GetItem(31).sost, 0);
        // Occupation paints whatever the partner holds.
        Ustan_Sekz(f.w, 31, 3);
        EXPECT_EQ(f.strips(1), (std::set<int>{31, 32}));
        // Codes 5 and 6 need every section of the group free.
        Ustan_Sekz(f.w, 33, 5);
        EXPECT_EQ(f.strips(2), (std::set<int>{33, 34}));
        Ustan_Sekz(f.w, 31, 5);
        EXPECT_EQ(f.strips(2), (std::set<int>{33, 34}));
    }
    {
        // Freeing a switch section of the selected station while the highlight is on: light yellow.
        IndicationFixture f;
        f.w.diagram.Tek_Stanz = 1;
        f.w.diagram.Podsvet_Vkl = 1;
        Ustan_Sekz(f.w, 46, 2);
        Ustan_Sekz(f.w, 46, 0);
        EXPECT_EQ(f.lamp(3 * 46), 2);
        Ustan_Sekz(f.w, 33, 0);  // a group as well
        EXPECT_EQ(f.strips(2), (std::set<int>{33, 34, 46}));
        // Both switches of a kind 2 pair reversed, s occupied: the other strip goes off under the highlight.
        f.polog(33, 1);
        f.polog(34, 1);
        f.w.model.Lamp.GetItem(3 * 34).sost = 9;
        Ustan_Sekz(f.w, 33, 2);
        EXPECT_EQ(f.lamp(3 * 33), 1);
        EXPECT_EQ(f.lamp(3 * 34), 0);
        f.w.diagram.Tek_Stanz = 2;  // another station: the highlight does not count
        Ustan_Sekz(f.w, 46, 0);
        EXPECT_EQ(f.lamp(3 * 46), 0);
    }
}

TEST(Indication, GroupWithASectionThatIsNoSwitchSection)
{
    IndicationFixture f;
    f.w.model.Mas_Gr_Str = {{1, 31, 120, 0}};
    f.w.clock.Timer1 = true;
    Ustan_Sekz(f.w, 31, 4);
    ASSERT_EQ(f.boxes.shown.size(), 2u);
    EXPECT_EQ(f.boxes.shown[0].text, "п/п Strel.VichNomStr - секция 0078H не относится к стрелке");
    EXPECT_EQ(f.boxes.shown[1].text, "В блоке Data_Gr_Str секция №0078h не относится к стрелке");
    EXPECT_EQ(f.boxes.shown[1].caption, "Ошибка данных");
    EXPECT_FALSE(f.w.clock.Timer1);
    EXPECT_EQ(f.lamp(3 * 31), 0);  // the group is not painted
    EXPECT_EQ(f.w.model.Sekzii.GetItem(31).sost, 2);
}

TEST(Indication, BlinkingPhasesAndSteadyState)
{
    IndicationFixture f;
    // Entry 0 (lamp 10) starts while dark: off; the lit phase shows light yellow.
    Mig_Lamp(f.w, 0, 1);
    EXPECT_EQ(f.w.model.Mig_Sost[0], 0x01);
    EXPECT_EQ(f.lamp(10), 0);
    Mig_Faza(f.w, 1);
    EXPECT_EQ(f.lamp(10), 2);
    EXPECT_EQ(f.w.diagram.Faza_Mig, 1);
    // Lit green while it blinks: kept as its steady state, shown only when it stops.
    Zajech_Lamp_Mig(f.w, 10, 3);
    EXPECT_EQ(f.w.model.Mig_Sost[0], 0x31);
    EXPECT_EQ(f.lamp(10), 2);
    Mig_Faza(f.w, 0);
    EXPECT_EQ(f.lamp(10), 0);
    // Starting it again keeps the steady state.
    Mig_Lamp(f.w, 0, 1);
    EXPECT_EQ(f.w.model.Mig_Sost[0], 0x31);
    Mig_Lamp(f.w, 0, 0);
    EXPECT_EQ(f.lamp(10), 3);
    EXPECT_EQ(f.w.model.Mig_Sost[0], 0);
    // Stopping a lamp that does not blink does nothing.
    Mig_Lamp(f.w, 0, 0);
    EXPECT_EQ(f.lamp(10), 3);
    // A red steady state shows red in the dark phase; the section's own code reaches the entry.
    Mig_Lamp(f.w, 0, 1);
    Ustan_Sekz(f.w, 5, 2);
    EXPECT_EQ(f.w.model.Mig_Sost[0], 0x11);
    EXPECT_EQ(f.lamp(10), 1);
    Mig_Faza(f.w, 1);
    EXPECT_EQ(f.lamp(10), 2);
    Mig_Faza(f.w, 0);
    EXPECT_EQ(f.lamp(10), 1);
    // A lamp that blinks in no entry is lit as it is.
    Zajech_Lamp_Mig(f.w, 11, 3);
    EXPECT_EQ(f.lamp(11), 3);
    EXPECT_TRUE(f.boxes.shown.empty());
    // An entry beyond the list is a data error.
    Mig_Lamp(f.w, 2, 1);
    EXPECT_EQ(f.boxes.shown.size(), 1u);
}

TEST(Indication, HighlightOnAndOff)
{
    IndicationFixture f;
    Podsvet(f.w, 2, 1);  // no station selected: nothing
    EXPECT_EQ(f.w.diagram.Podsvet_Vkl, 0);
    EXPECT_EQ(f.lamp(40), 0);

    f.w.diagram.Tek_Stanz = 1;
    Ustan_Sekz(f.w, 46, 2);  // occupied: not highlighted
    Podsvet(f.w, 2, 1);
    EXPECT_EQ(f.w.diagram.Podsvet_Vkl, 1);
    EXPECT_EQ(f.w.model.Pereg.GetItem(1).podsvechen, 1);
    EXPECT_EQ(f.lamp(40), 2);
    EXPECT_EQ(f.lamp(41), 2);
    EXPECT_EQ(f.lamp(3 * 31), 2);
    EXPECT_EQ(f.lamp(3 * 45), 2);
    EXPECT_EQ(f.lamp(3 * 46), 1);
    Podsvet(f.w, 0, 0);  // redrawn off without forgetting that it is on
    EXPECT_EQ(f.w.diagram.Podsvet_Vkl, 1);
    EXPECT_EQ(f.lamp(40), 0);
    EXPECT_EQ(f.lamp(3 * 31), 0);
    EXPECT_EQ(f.w.model.Pereg.GetItem(1).podsvechen, 0);
    Podsvet(f.w, 0, 1);
    EXPECT_EQ(f.w.diagram.Podsvet_Vkl, 0);
    // An occupied block section keeps the arrows from the highlight.
    Ustan_Sekz(f.w, 50, 2);
    Podsvet(f.w, 2, 1);
    EXPECT_EQ(f.lamp(40), 1);
}

TEST(Indication, WhichSectionALampShows)
{
    IndicationFixture f;
    struct Case { int lamp; SectionLamp want; };
    const Case cases[] = {
        {10, {5, 0, 255}},           {3 * 33, {33, 3, 0}}, {3 * 33 + 1, {33, 3, 1}}, {3 * 33 + 2, {33, 3, 2}},
        {32, {20, 0, 255}},          {35, {21, 0, 255}},   {45, {51, 0, 255}},       {41, {0, 0, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(Nayti_Sekz_Lamp(f.w, c.lamp), c.want) << c.lamp;
}

TEST(Indication, NumbersBeyondTheirListsAreReportedNotWritten)
{
    IndicationFixture f;
    f.w.clock.Timer1 = true;
    Ustan_Sekz(f.w, 200, 1);  // Kol_Sekz is 200
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_FALSE(f.w.clock.Timer1);
    Ustan_Sekz(f.w, 6, 2);  // its lamp 999 is beyond the lamps
    EXPECT_EQ(f.boxes.shown.size(), 2u);
    EXPECT_EQ(f.w.model.Sekzii.GetItem(6).sost, 1);
    Zajech_Lamp(f.w, -1, 1);
    Zajech_Lamp(f.w, 200, 1);
    EXPECT_EQ(f.boxes.shown.size(), 4u);
}

TEST(Indication, LampLitOnTheSchemeAndItsStateKeptWhenNotPlaced)
{
    IndicationFixture f;
    f.w.diagram.scheme = platform::IndexedImage(40, 20, 16, kPalBlack);
    f.w.diagram.scheme.fillRect(10, 5, 11, 3, kPalGrey);
    f.w.diagram.Koord_Lamp[10] = {10, 5, 11};
    std::vector<QRect> dirty;
    struct Window : SchemePort {
        std::vector<QRect>& dirty;
        explicit Window(std::vector<QRect>& d) : dirty(d) {}
        void schemeChanged(const QRect& r) override { dirty.push_back(r); }
    } window(dirty);
    f.w.diagram.port = &window;
    Ustan_Sekz(f.w, 5, 1);
    EXPECT_EQ(f.w.diagram.scheme.pixel(15, 6), kPalRed);
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0], QRect(10, 5, 11, 3));
    // Not placed: the state is stored, nothing painted, and a relight after placing shows it.
    Zajech_Lamp(f.w, 12, 3);
    EXPECT_EQ(f.lamp(12), 3);
    EXPECT_EQ(dirty.size(), 1u);
    f.w.diagram.scheme.fillRect(10, 10, 11, 3, kPalGrey);
    f.w.diagram.Koord_Lamp[12] = {10, 10, 11};
    relightLamps(f.w);
    EXPECT_EQ(f.w.diagram.scheme.pixel(15, 11), kPalGreen);
    EXPECT_EQ(f.w.diagram.scheme.pixel(15, 6), kPalRed);
}
