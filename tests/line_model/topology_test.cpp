// The topology queries over the small line and over the built-in junction of station 7.
#include "line_model/model_fixture.h"
#include "line_model/topology.h"
#include "platform/arith.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;

namespace {

class Topology : public test::ModelTest {
protected:
    void SetUp() override { load(test::smallLine()); }
};

TEST_F(Topology, NextSection)
{
    struct Case { int sekz, napr, switch1, gorl1, gorl3; int want; };
    const Case cases[] = {
        {1, 1, 0, 0, 0, 2},  {1, 0, 0, 0, 0, 0},  // no switch; the line's end
        {2, 1, 0, 0, 0, 3},  {2, 1, 1, 0, 0, 4},  // the switch normal, reversed
        {2, 0, 1, 0, 0, 1},                       // the switch stands at the other end
        {3, 1, 0, 0, 0, 5},  {3, 0, 0, 0, 0, 2},
        {5, 0, 0, 1, 0, 3},  {5, 0, 0, 2, 0, 4},  // the group follows its track
        {5, 1, 0, 2, 0, 6},
        {7, 1, 0, 0, 0, 8},  {7, 1, 1, 0, 0, 8},  // equal straight and reversed words
        {9, 1, 0, 0, 2, 4},                       // group 3 set for track 2
        {0, 1, 0, 0, 0, 0},  {0, 0, 0, 0, 0, 0},  // section 0 leads nowhere
        {10, 1, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0}, {60000, 1, 0, 0, 0, 0},  // nor does a number beyond the list
    };
    for (const Case& c : cases) {
        setStrel(1, c.switch1);
        w.model.Gorl_Put[1] = static_cast<uint8_t>(c.gorl1);
        w.model.Gorl_Put[3] = static_cast<uint8_t>(c.gorl3);
        EXPECT_EQ(Sled_Sekz(w, c.sekz, c.napr), c.want) << c.sekz << " napr " << c.napr;
        EXPECT_EQ(takeBox(), "") << c.sekz;
    }
}

TEST_F(Topology, AGroupSetForATrackTheStationLacksIsReported)
{
    w.model.Gorl_Put[3] = 7;  // station 1 has no track 7
    w.clock.Timer1 = true;
    EXPECT_EQ(Sled_Sekz(w, 9, 1), 0);
    EXPECT_EQ(takeBox(), "Программная ошибка!: Неверное положение группы стрелкок №3");
    EXPECT_FALSE(w.clock.Timer1);

    EXPECT_EQ(Sled_Sekz(w, 5, 0), 0);  // group 1 not set
    EXPECT_EQ(takeBox(), "Программная ошибка!: Неверное положение группы стрелкок №1");

    // Asked again (a train's walk asks every second), the same group shows nothing more.
    w.clock.Timer1 = true;
    EXPECT_EQ(Sled_Sekz(w, 5, 0), 0);
    EXPECT_EQ(Sled_Sekz(w, 9, 1), 0);
    EXPECT_EQ(takeBox(), "");
    EXPECT_TRUE(w.clock.Timer1);
}

TEST_F(Topology, TheConstructorTakesTrackOneThroughEveryGroup)
{
    w.model.constructorOpen = true;
    w.model.Gorl_Put[1] = 2;
    EXPECT_EQ(Sled_Sekz(w, 5, 0), 3);
    // A group whose station has no track 1 leads nowhere, silently.
    test::LineFixture f = test::smallLine();
    f.put[1].code = 5;
    load(f);
    w.model.constructorOpen = true;
    EXPECT_EQ(Sled_Sekz(w, 5, 0), 0);
    EXPECT_EQ(takeBox(), "");
}

TEST_F(Topology, SectionLength)
{
    struct Case { int sekz, switch1; int want; };
    const Case cases[] = {{0, 0, 0}, {1, 0, 10000}, {5, 0, 350}, {2, 0, 400}, {2, 1, 450}, {7, 1, 200}};
    for (const Case& c : cases) {
        setStrel(1, c.switch1);
        EXPECT_EQ(Dlina_Sekz(w, c.sekz), c.want) << c.sekz;
    }
    EXPECT_EQ(takeBox(), "");

    EXPECT_EQ(Dlina_Sekz(w, 8), 0);
    EXPECT_EQ(takeBox(), "Ошибка!: В data.dat у секции 0008H длина равна нулю");
    EXPECT_EQ(Dlina_Sekz(w, 9), 0);
    EXPECT_EQ(takeBox(), "Ошибка!: В data.dat у секции 0009H есть длина набок, но не указана стрелка");
    EXPECT_EQ(Dlina_Sekz(w, 8), 0);
    EXPECT_EQ(takeBox(), "");  // each once
    EXPECT_THROW(Dlina_Sekz(w, 10), DataError);
}

TEST_F(Topology, BranchLengthWithTheSwitchAtTheOtherEnd)
{
    test::LineFixture f = test::smallLine();
    f.sl[9] = {.switch1 = 103, .next1 = 3, .switch0 = 1, .next0 = 8, .branch0 = 7, .length = 30, .branchLength = 35};
    load(f);
    EXPECT_EQ(Dlina_Sekz(w, 9), 300);
    setStrel(1, 1);
    EXPECT_EQ(Dlina_Sekz(w, 9), 350);
}

TEST_F(Topology, SignalLamp)
{
    EXPECT_EQ(Lamp_Svetofor(w, 3, 1), 10);
    EXPECT_EQ(Lamp_Svetofor(w, 3, 0), 11);
    EXPECT_EQ(Lamp_Svetofor(w, 3, 3), 11);  // any direction but 1 reads the end in direction 0
    EXPECT_EQ(Lamp_Svetofor(w, 1, 1), 0);
    EXPECT_EQ(Lamp_Svetofor(w, 0, 1), 0);
    EXPECT_EQ(Lamp_Svetofor(w, 10, 1), 0);
}

TEST_F(Topology, SignalOpen)
{
    struct Case { const char* what; int sekz, napr, lamp, sost, switch1, gorl1; bool want; };
    const Case cases[] = {
        {"green, the way back through the switch", 3, 0, 11, 3, 0, 0, true},
        {"green, the switch set for the other track", 3, 0, 11, 3, 1, 0, false},
        {"the other track through the reversed switch", 4, 0, 13, 3, 1, 0, true},
        {"red", 3, 0, 11, 1, 0, 0, false},
        {"light yellow", 3, 0, 11, 2, 0, 0, false},
        {"green, the group set for this track", 3, 1, 10, 3, 0, 1, true},
        {"green, the group set for the other track", 3, 1, 10, 3, 0, 2, false},
        {"no signal", 1, 1, 0, 0, 0, 0, false},
        {"green, but the line ends behind it", 6, 1, 14, 3, 0, 0, false},
    };
    for (const Case& c : cases) {
        for (int l = 0; l < 20; ++l) setLamp(l, 0);
        if (c.lamp) setLamp(c.lamp, c.sost);
        setStrel(1, c.switch1);
        w.model.Gorl_Put[1] = static_cast<uint8_t>(c.gorl1);
        EXPECT_EQ(Svetofor_Otkrit(w, c.sekz, c.napr), c.want) << c.what;
        EXPECT_EQ(takeBox(), "") << c.what;
    }
}

TEST_F(Topology, SpeedLimit)
{
    struct Case { const char* what; int sekz, napr, switch1, gorl1; int kmh; };
    const Case cases[] = {
        {"no switch, direction 0", 1, 0, 0, 0, 80},
        {"no switch, direction 1", 1, 1, 0, 0, 60},
        {"direction 3 is taken as 1", 1, 3, 0, 0, 60},
        {"switch normal", 2, 1, 0, 0, 60},
        {"switch reversed: the branch", 2, 1, 1, 0, 25},
        {"switch reversed, either direction", 2, 0, 1, 0, 25},
        {"group leads straight", 5, 0, 0, 1, 60},
        {"group leads to the side", 5, 0, 0, 2, 40},
    };
    for (const Case& c : cases) {
        setStrel(1, c.switch1);
        w.model.Gorl_Put[1] = static_cast<uint8_t>(c.gorl1);
        EXPECT_EQ(Ogr_Skor(w, c.sekz, c.napr), kmhToDmPerS(c.kmh)) << c.what;
    }
    EXPECT_THROW(Ogr_Skor(w, 10, 0), DataError);
}

TEST_F(Topology, SpeedLimitBesideAGroupTakesTheBranchForAPlainSwitch)
{
    test::LineFixture f = test::smallLine();
    f.sl[9] = {.switch1 = 103, .next1 = 3, .switch0 = 1, .next0 = 8, .branch0 = 7, .length = 30, .limit0 = 60, .limit1 = 60, .branchLimit = 25};
    load(f);
    w.model.Gorl_Put[3] = 1;  // the group leads straight, switch 1 lies normal
    EXPECT_EQ(Ogr_Skor(w, 9, 1), kmhToDmPerS(25));
}

TEST(SpeedConversion, KilometresPerHourIntoDecimetresPerSecond)
{
    EXPECT_EQ(kmhToDmPerS(60), 167);
    EXPECT_EQ(kmhToDmPerS(80), 222);
    EXPECT_EQ(kmhToDmPerS(25), 69);
    EXPECT_EQ(kmhToDmPerS(0), 0);
    // Every value the data can hold, against v / 3.6 x 10 rounded half to even.
    for (int v = 0; v <= 65535; ++v)
        ASSERT_EQ(kmhToDmPerS(v), static_cast<int>(std::nearbyint(v / 3.6 * 10))) << v;
}

TEST_F(Topology, StationTrackOfASection)
{
    EXPECT_EQ(Put_Po_Sekz(w.data, 3, 1), 1);
    EXPECT_EQ(Put_Po_Sekz(w.data, 3, 2), 1);  // the hidden record before it does not count
    EXPECT_EQ(Put_Po_Sekz(w.data, 4, 2), 2);
    EXPECT_EQ(Put_Po_Sekz(w.data, 4, 1), 1);
    EXPECT_EQ(Put_Po_Sekz(w.data, 6, 1), 2);
    EXPECT_EQ(Put_Po_Sekz(w.data, 2, 1), 0);
    EXPECT_EQ(Put_Po_Sekz(w.data, 0, 2), 0);
}

// The junction rules of the built-in line and the same inputs on another variant.
class Junction : public test::ModelTest {
protected:
    void use(uint16_t code) { load(test::junctionLine(code)); }
    void gorl(int g, int put) { w.model.Gorl_Put[static_cast<size_t>(g)] = static_cast<uint8_t>(put); }
};

TEST_F(Junction, NextSectionOfTheBuiltInLine)
{
    use(1);
    struct Case { int sekz, napr, g1, g2, g6, g7; int want; };
    const Case cases[] = {
        {189, 0, 1, 0, 0, 0, 194},  // 189 is track 1: group 1 alone set
        {189, 0, 0, 0, 0, 0, 195},  // neither set
        {189, 0, 2, 1, 0, 0, 195},  // both set, track 1 is group 2's
        {189, 0, 1, 2, 0, 0, 194},  // both set, track 1 is group 1's
        {189, 0, 2, 3, 0, 0, 193},  // both set for other tracks: the generic rule
        {189, 0, 0, 5, 0, 0, 195},  // group 2 alone set
        {185, 0, 8, 6, 0, 0, 194},  // 185 is track 8
        {186, 0, 8, 6, 0, 0, 195},  // 186 is track 6
        {192, 0, 1, 7, 0, 0, 195},  // 192 is track 7
        {189, 1, 1, 0, 0, 0, 0},    // direction 1 from the tracks: generic (nothing in the record)
        {310, 1, 0, 0, 0, 1, 311},
        {310, 1, 0, 0, 0, 3, 314},
        {310, 1, 0, 0, 0, 2, 312},  // generic
        {310, 0, 0, 0, 0, 1, 309},  // direction 0: generic
        {304, 1, 0, 0, 0, 0, 310},
        {308, 1, 0, 0, 0, 0, 310},
        {315, 1, 0, 0, 0, 0, 310},
        {316, 1, 0, 0, 0, 0, 310},
        {304, 1, 0, 0, 1, 0, 309},  // group 6 set: generic
        {309, 1, 0, 0, 0, 0, 0},
        {304, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        gorl(1, c.g1), gorl(2, c.g2), gorl(6, c.g6), gorl(7, c.g7);
        EXPECT_EQ(Sled_Sekz(w, c.sekz, c.napr), c.want) << c.sekz << " g1 " << c.g1 << " g2 " << c.g2;
    }
    EXPECT_EQ(takeBox(), "");
}

TEST_F(Junction, AnotherVariantFollowsTheGenericRule)
{
    use(2);
    for (int g1 : {0, 1, 2})
        for (int g2 : {0, 1, 2}) {
            gorl(1, g1), gorl(2, g2);
            for (int s = 185; s <= 192; ++s) EXPECT_EQ(Sled_Sekz(w, s, 0), 193) << s;
        }
    for (int g7 : {0, 1, 3}) {
        gorl(7, g7);
        EXPECT_EQ(Sled_Sekz(w, 310, 1), 312);
    }
    for (int s : {304, 305, 306, 307, 308, 315, 316}) EXPECT_EQ(Sled_Sekz(w, s, 1), 309);
}

// Station 7's tracks in direction 0 take their signals 307 and 311, on every variant.
TEST_F(Junction, SignalsOfStationSevenTracks)
{
    for (uint16_t code : {1, 2}) {
        use(code);
        struct Case { int sekz, l307, l311, g1, g2; bool want; };
        const Case cases[] = {
            {189, 3, 0, 1, 0, true},   // track 1 set through group 1, lamp 307 green
            {189, 0, 3, 1, 0, false},  // the green signal is the other group's
            {189, 0, 3, 0, 1, true},
            {189, 3, 3, 2, 3, false},  // neither group set for track 1
            {185, 3, 0, 8, 0, true},   // track 8
            {185, 1, 0, 8, 0, false},  // red
        };
        for (const Case& c : cases) {
            setLamp(307, c.l307);
            setLamp(311, c.l311);
            gorl(1, c.g1), gorl(2, c.g2);
            EXPECT_EQ(Svetofor_Otkrit(w, c.sekz, 0), c.want) << "variant " << code << " section " << c.sekz;
        }
    }
}

TEST_F(Junction, SignalsOfStationSevenOnALineWithoutThoseLamps)
{
    test::LineFixture f = test::junctionLine(2);
    f.kolLamp = 300;
    load(f);
    gorl(1, 1);
    EXPECT_FALSE(Svetofor_Otkrit(w, 189, 0));
    EXPECT_EQ(takeBox(), "");
}

}  // namespace
