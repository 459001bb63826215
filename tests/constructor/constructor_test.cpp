// The layout constructor's measuring and checking: lamp boxes and size codes on tiny scheme images,
// the coordinate check against Data_Graph_Lamp (a fixture and the shipped demo line), the hit test,
// the number edits, the visual tests, the labels, the stepper and the distance walk, the model rebuilt
// from the data file, and the developer key.
#include "constructor/constructor.h"

#include "console/startup.h"
#include "diagram/compose.h"
#include "diagram/indication.h"
#include "diagram/lamp_paint.h"
#include "diagram/scheme_ops.h"
#include "fixtures/indexed_fixture.h"
#include "line_model/data_blocks.h"
#include "line_model/model_fixture.h"
#include "platform/atomic_file.h"
#include "simulation/clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::imageFromRows;

// One station whose fragment, bitmap rectangle (100, 200)-(199, 299) with its anchor at its top-left,
// is placed with that corner on scheme point (0, 0): a scheme point (x, y) lies at bitmap (x + 100,
// y + 200). Data_Graph_Lamp: lamps from 4 on, at the given bitmap points.
test::LineFixture oneStation(std::vector<std::array<uint16_t, 3>> lamps = {})
{
    test::LineFixture f(2, 1, 0, 10, 12);
    f.stanz = {{}};
    f[Block::Graph_Fragm] = {100, 200, 199, 299, 100, 200, 0, 0, 0, 0, 0, 0};
    f[Block::Graph_Vid] = {1, 60, 40, 0, 0, 0, 0, 0};
    f[Block::Sekz] = {0xFFFF};
    std::vector<uint16_t> gl{4, uint16_t(lamps.size())};
    for (const auto& l : lamps) gl.insert(gl.end(), l.begin(), l.end());
    f[Block::Graph_Lamp] = gl;
    f.kolLamp = uint16_t(4 + lamps.size());
    return f;
}

class ConstructorTest : public test::ModelTest {
protected:
    // A world of the one-station fixture with the scheme given row by row (one hex digit per pixel).
    void loadScheme(const std::vector<std::string>& rows, std::vector<std::array<uint16_t, 3>> lamps = {})
    {
        load(oneStation(std::move(lamps)));
        w.diagram.scheme = imageFromRows(rows);
        w.diagram.Koord_Lamp.assign(size_t(w.model.Kol_Lamp), KoordLamp{});
    }
    // A 40 x 14 background with a grey block of w x h at (x, y) and an optional black outline.
    static std::vector<std::string> block(int x, int y, int wd, int ht, int W = 40, int H = 14)
    {
        std::vector<std::string> rows(size_t(H), std::string(size_t(W), '1'));
        for (int r = y; r < y + ht; ++r)
            for (int c = x; c < x + wd; ++c) rows[size_t(r)][size_t(c)] = '3';
        return rows;
    }
};

TEST_F(ConstructorTest, MeasuresEachShapeOfLampWithItsSizeCodeAndBitmapPlace)
{
    struct Case {
        const char* what;
        int x, y, wd, ht;
        LampMeasurement expected;
    };
    const Case cases[] = {
        {"horizontal 7 x 3", 5, 4, 7, 3, {5, 4, 11, 6, 7, 105, 204}},
        {"vertical 5 x 12", 10, 1, 5, 12, {10, 1, 14, 12, 112, 110, 201}},
        {"vertical 3 x 9", 20, 2, 3, 9, {20, 2, 22, 10, 209, 120, 202}},
        // The 3 x 6 core of a 5 x 8 lamp: one row higher, code 108 (the pixel above is no lamp colour,
        // so the left edge stays).
        {"3 x 6 core", 30, 4, 3, 6, {30, 3, 32, 9, 108, 130, 203}},
        // At the image's edges the scans stop at the image.
        {"top-left corner", 0, 0, 4, 3, {0, 0, 3, 2, 4, 100, 200}},
        {"bottom-right corner", 35, 11, 5, 3, {35, 11, 39, 13, 5, 135, 211}},
        {"full height at the right edge", 37, 0, 3, 14, {37, 0, 39, 13, 214, 137, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadScheme(block(c.x, c.y, c.wd, c.ht));
        EXPECT_EQ(VichKoordLamp(w, c.x + c.wd / 2, c.y + c.ht / 2), c.expected);
        EXPECT_EQ(w.diagram.scheme.pixel(c.x, c.y), kPalGreen);  // the area is filled green
        EXPECT_EQ(takeBox(), "");
    }
}

TEST_F(ConstructorTest, NameLampMeasuresWithItsBracketsAsNineRowsHigh)
{
    // A name lamp of 50 columns at (8, 2) with the brackets the painter draws beside it: the inner
    // bracket columns are lamp-coloured and join the area, the outer blends do not.
    loadScheme(block(0, 0, 0, 0, 80, 14));
    w.diagram.scheme.fillRect(8, 2, 50, 9, kPalGrey);
    paintLamp(w.diagram.scheme, 8, 2, 50, 0);
    EXPECT_EQ(VichKoordLamp(w, 14, 6), (LampMeasurement{6, 2, 59, 10, 109, 106, 202}));
}

TEST_F(ConstructorTest, NothingIsMeasuredAwayFromALampOrOutsideEveryFragment)
{
    loadScheme(block(5, 4, 7, 3, 40, 14));
    EXPECT_EQ(VichKoordLamp(w, 0, 0), LampMeasurement{});   // background
    EXPECT_EQ(VichKoordLamp(w, -3, 50), LampMeasurement{});  // off the image
    // A fragment ending at scheme column 9 does not hold a lamp on columns 5..11.
    w.data.Data.at(w.data.ind(Block::Graph_Fragm) + 2) = 109;
    EXPECT_EQ(VichKoordLamp(w, 7, 5), LampMeasurement{});
    EXPECT_EQ(takeBox(), "");
}

TEST_F(ConstructorTest, MeasureClickAppendsBitmapPlaceAndCodeRightAligned)
{
    // The fragment placed so that scheme (0, 0) is bitmap (118, 40): a lamp at scheme (5, 5) lies at
    // bitmap (123, 45).
    loadScheme(block(5, 5, 5, 3));
    w.data.Data.at(w.data.ind(Block::Graph_Fragm) + 4) = 118;
    w.data.Data.at(w.data.ind(Block::Graph_Fragm) + 5) = 40;
    w.data.Data.at(w.data.ind(Block::Graph_Fragm) + 0) = 0;
    w.data.Data.at(w.data.ind(Block::Graph_Fragm) + 1) = 0;
    std::string out = "x";
    Mouse_Click(w, ClickMode::Measure, 7, 6, out);
    EXPECT_EQ(out, "x    123, 45,  5,");
    // The measured box is painted light yellow through lamp 0's entry, which is given back.
    EXPECT_EQ(w.diagram.scheme.pixel(5, 5), kPalYellow);
    EXPECT_EQ(w.diagram.Koord_Lamp[0], KoordLamp{});
    EXPECT_EQ(w.model.Lamp.GetItem(0).sost, 2);
    Mouse_Click(w, ClickMode::Measure, 30, 10, out);  // the background adds nothing
    EXPECT_EQ(out, "x    123, 45,  5,");
}

TEST_F(ConstructorTest, HitBoxesHoldTheLampsAsDrawn)
{
    loadScheme(block(0, 0, 0, 0));
    struct Case {
        KoordLamp k;
        int px, py;
        bool hit;
    };
    const Case cases[] = {
        {{10, 5, 7}, 10, 4, true},   {{10, 5, 7}, 16, 8, true},  {{10, 5, 7}, 17, 5, false},
        {{10, 5, 7}, 10, 9, false},  {{10, 5, 47}, 56, 13, true}, {{10, 5, 47}, 10, 4, false},
        // 5 wide and 12 high from (10, 5); 3 wide and 9 high.
        {{10, 5, 112}, 14, 16, true}, {{10, 5, 112}, 15, 5, false}, {{10, 5, 112}, 10, 17, false},
        {{10, 5, 209}, 12, 13, true}, {{10, 5, 209}, 13, 5, false}, {{10, 5, 209}, 10, 14, false},
        {{10, 5, 310}, 9, 15, true},  {{10, 5, 100}, 10, 5, false}, {{10, 5, 200}, 10, 5, false},
    };
    for (const Case& c : cases) {
        w.diagram.Koord_Lamp[2] = c.k;
        EXPECT_EQ(VichNomLamp(w, c.px, c.py), c.hit ? 2 : kNoLamp) << c.k.code << " at " << c.px << "," << c.py;
    }
    // The first lamp whose box holds the point wins.
    w.diagram.Koord_Lamp[1] = {10, 5, 7};
    w.diagram.Koord_Lamp[2] = {10, 5, 7};
    EXPECT_EQ(VichNomLamp(w, 12, 6), 1);
}

// Three lamps drawn in the fragment (scheme = bitmap - (100, 200)): lamp 4 a 7 x 3 at (2, 2), lamp 5 a
// 3 x 9 at (20, 2), lamp 6 a 5 x 3 at (30, 10).
class CoordinateCheckTest : public ConstructorTest {
protected:
    void SetUp() override
    {
        std::vector<std::string> rows = block(2, 2, 7, 3);
        for (int r = 2; r < 11; ++r) rows[size_t(r)].replace(20, 3, "333");
        for (int r = 10; r < 13; ++r) rows[size_t(r)].replace(30, 5, "33333");
        loadScheme(rows, {{102, 202, 7}, {120, 202, 209}, {130, 210, 5}});
        // As the composition places them.
        w.diagram.Koord_Lamp[4] = {2, 2, 7};
        w.diagram.Koord_Lamp[5] = {20, 2, 209};
        w.diagram.Koord_Lamp[6] = {30, 10, 5};
    }
};

TEST_F(CoordinateCheckTest, GoodLampsPassAndAreSwitchedOffAgain)
{
    const CoordinateCheck c = ProvKoord(w);
    EXPECT_EQ(c.badLamp, -1) << c.Edit1;
    EXPECT_EQ(c.caption, "");
    for (int l : {4, 5, 6}) EXPECT_EQ(w.model.Lamp.GetItem(l).sost, 0);
    EXPECT_EQ(w.diagram.scheme.pixel(21, 5), kPalGrey);
    EXPECT_EQ(takeBox(), "");
}

TEST_F(CoordinateCheckTest, ALampOnePixelOffIsTheOneReported)
{
    // The data puts lamp 5 one column to the left of where it is drawn.
    w.data.Data.at(w.data.ind(Block::Graph_Lamp) + 5) = 119;
    w.diagram.Koord_Lamp[5] = {19, 2, 209};
    const CoordinateCheck c = ProvKoord(w);
    EXPECT_EQ(c.badLamp, 5);
    EXPECT_EQ(c.caption, "Неверные координаты у лампы 5");
    EXPECT_EQ(c.Edit1, "Текущие кординаты: 119, 202, 209     Должно быть: 120, ------, ------, ");
    EXPECT_EQ(w.model.Lamp.GetItem(4).sost, 0);  // checked and off again
    EXPECT_EQ(w.model.Lamp.GetItem(5).sost, 2);  // the bad one stays lit
    EXPECT_EQ(w.model.Lamp.GetItem(6).sost, 0);  // not reached
}

TEST_F(CoordinateCheckTest, ALampWhereNothingIsDrawnIsShownAsARedBox)
{
    w.data.Data.at(w.data.ind(Block::Graph_Lamp) + 8) = 112;
    w.diagram.Koord_Lamp[6] = {12, 10, 5};
    const CoordinateCheck c = ProvKoord(w);
    EXPECT_EQ(c.badLamp, 6);
    EXPECT_EQ(c.Edit1, "Текущие кординаты: 112, 210, 5");
    for (int x = 12; x < 17; ++x)
        for (int y = 10; y < 13; ++y) EXPECT_EQ(w.diagram.scheme.pixel(x, y), kPalRed);
}

// The shipped demo line, composed headless from data/Data.dat and data/Vorn.bmp as the main window
// lays it out.
class DemoSchemeTest : public ::testing::Test {
protected:
    DemoSchemeTest() : guard(boxes) {}
    void compose(int vid, bool allPoints)
    {
        w.settings.Vid = vid;
        w.diagram.Koord_Lamp.assign(size_t(w.model.Kol_Lamp), KoordLamp{});  // each view placed afresh
        const ViewSize v = graphVidSize(w.data, vid);
        prepareBitmaps(w.diagram, dir, v.width, v.height);
        SchemeCanvas canvas{w.diagram.scheme, w.diagram.zagr, w.diagram.sprites, w.diagram.Koord_Lamp};
        composeScheme(w.data, vid, allPoints, canvas);
        Primen_Fon_Yarkost(w.diagram, 80, 128, 80, 100);
    }
    const std::string dir = std::string(VORN_SOURCE_DIR) + "/data";
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    World w;
};

TEST_F(DemoSchemeTest, EveryLampOfTheDataFileSitsOnALampOfTheBitmap)
{
    ASSERT_TRUE(loadLine(w, dir));
    loadBuiltInImages(w.diagram);
    const int S = graphVidCount(w.data);
    ASSERT_GE(S, 1);
    for (int vid = 1; vid <= S; ++vid)
        for (bool allPoints : {false, true}) {
            compose(vid, allPoints);
            const CoordinateCheck c = ProvKoord(w);
            EXPECT_EQ(c.badLamp, -1) << "view " << vid << ": " << c.caption << " " << c.Edit1;
        }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DemoSchemeTest, AClickedLampGivesItsDataFileEntry)
{
    ASSERT_TRUE(loadLine(w, dir));
    loadBuiltInImages(w.diagram);
    compose(1, false);
    const BlockView gl(w.data, Block::Graph_Lamp);
    const int base = gl.word(0), count = gl.word(1);
    int tried = 0;
    for (int n = 0; n < count && tried < 20; n += 37) {
        const KoordLamp k = w.diagram.Koord_Lamp[size_t(base + n)];
        if (!k.placed() || gl.word(uint32_t(2 + 3 * n)) == 0) continue;  // a lamp of a haul
        ++tried;
        std::string out;
        Mouse_Click(w, ClickMode::Measure, k.x + 1, k.y + 1, out);
        auto r = [](int v, size_t width) {
            std::string s = std::to_string(v);
            return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
        };
        EXPECT_EQ(out, r(gl.word(uint32_t(2 + 3 * n)), 7) + "," + r(gl.word(uint32_t(3 + 3 * n)), 3) + "," +
                           r(gl.word(uint32_t(4 + 3 * n)), 3) + ",")
            << "lamp " << base + n;
        // The lamp and section modes name it.
        std::string num;
        Mouse_Click(w, ClickMode::LampNumber, k.x + 1, k.y + 1, num);
        EXPECT_EQ(num, std::to_string(base + n) + ", ");
    }
    EXPECT_GT(tried, 5);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(ConstructorEdits, NumbersAreParsedAndKeptInTheControlsRange)
{
    struct Case {
        const char* text;
        int lo, hi, expected;
    };
    const Case cases[] = {
        {"", 0, 99, 0},       {"12", 0, 99, 12},     {" 7 ", 0, 99, 7},   {"99999999999", 0, 99, 99},
        {"-5", 0, 99, 0},     {"12a", 0, 99, 0},     {"0x1F", 0, 99, 0},  {"", 1, 9, 1},
        {"3", 5, 2, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(numberInRange(c.text, c.lo, c.hi), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(hexLabel(0x1A), "001Ah");
}

TEST_F(ConstructorTest, SelectingALampOrSectionMarksItAndFreesThePreviousOne)
{
    loadScheme(block(0, 0, 0, 0));
    ConstructorState s;
    selectLamp(w, s, 3);  // before the first activation nothing happens
    EXPECT_EQ(s.Kons_Lamp, 0);
    s.Kons_Aktiven = 1;
    selectLamp(w, s, 1);
    selectLamp(w, s, 500);  // beyond the list: the last lamp
    EXPECT_EQ(s.Kons_Lamp, w.model.Kol_Lamp - 1);
    EXPECT_EQ(w.model.Lamp.GetItem(1).sost, 2);
    EXPECT_EQ(w.model.Lamp.GetItem(w.model.Kol_Lamp - 1).sost, 1);
    selectSection(w, s, 4);
    EXPECT_EQ(w.model.Sekzii.GetItem(4).manevr, 1);
    selectSection(w, s, -7);  // below the range: section 1
    EXPECT_EQ(s.Kons_Sekz, 1);
    EXPECT_EQ(w.model.Sekzii.GetItem(4).sost, 0);
    EXPECT_EQ(takeBox(), "");
}

TEST_F(ConstructorTest, TheStationXEditReadsAndWritesTheViewWord)
{
    loadScheme(block(0, 0, 0, 0));
    w.data.Data.at(w.data.ind(Block::Graph_Vid) + 4) = 321;
    EXPECT_EQ(stationX(w, 1), 321);
    EXPECT_EQ(stationX(w, 0), -1);
    EXPECT_EQ(stationX(w, 2), -1);
    EXPECT_TRUE(setStationX(w, 1, 400));
    EXPECT_EQ(w.data.Data.at(w.data.ind(Block::Graph_Vid) + 4), 400);
    EXPECT_FALSE(setStationX(w, 0, 5));
    EXPECT_FALSE(setStationX(w, 9, 5));
    EXPECT_EQ(takeBox(), "");
}

TEST_F(ConstructorTest, AllLampsWhileAllSectionsLeavesBothOffAndEverythingFree)
{
    loadScheme(block(0, 0, 0, 0));
    TestBoxes b;
    setTestBox(w, b, TestBox::AllSections, true);
    EXPECT_EQ(w.model.Sekzii.GetItem(3).sost, 2);
    setTestBox(w, b, TestBox::AllLamps, true);
    EXPECT_FALSE(b.allLamps);
    EXPECT_FALSE(b.allSections);
    for (int l = 0; l < w.model.Kol_Lamp; ++l) EXPECT_EQ(w.model.Lamp.GetItem(l).sost, 0);
    for (int s = 1; s < w.model.Kol_Sekz; ++s) EXPECT_EQ(w.model.Sekzii.GetItem(s).sost, 0);
    // All lamps alone light every lamp; the switches box unchecks it again.
    setTestBox(w, b, TestBox::AllLamps, true);
    EXPECT_EQ(w.model.Lamp.GetItem(3).sost, 2);
    EXPECT_TRUE(b.allLamps);
    EXPECT_EQ(takeBox(), "");
}

TEST_F(ConstructorTest, SwitchesAreReversedAndBlinkingResumesThePausedSimulation)
{
    test::LineFixture f = test::smallLine();
    f[Block::Mig_Lamp] = {5, 7, 0xFFFF};
    load(f);
    w.diagram.Koord_Lamp.assign(size_t(w.model.Kol_Lamp), KoordLamp{});
    TestBoxes b;
    setTestBox(w, b, TestBox::AllLamps, true);
    setTestBox(w, b, TestBox::AllSwitches, true);
    EXPECT_FALSE(b.allLamps);
    EXPECT_EQ(w.model.Strel.GetItem(1).polog, 1);
    setTestBox(w, b, TestBox::AllSwitches, false);
    EXPECT_EQ(w.model.Strel.GetItem(1).polog, 0);

    ASSERT_FALSE(w.clock.Timer1);
    setTestBox(w, b, TestBox::AllBlinking, true);
    EXPECT_TRUE(w.clock.Timer1);
    EXPECT_EQ(w.model.Mig_Sost[0] & 0x0F, 1);
    EXPECT_EQ(w.model.Mig_Sost[1] & 0x0F, 1);
    setTestBox(w, b, TestBox::AllBlinking, false);
    EXPECT_FALSE(w.clock.Timer1);
    EXPECT_EQ(w.model.Mig_Sost[0], 0);
    EXPECT_EQ(takeBox(), "");
}

TEST_F(ConstructorTest, LabelsNameEveryPlacedLampSectionSwitchAndBlinkEntry)
{
    test::LineFixture f = test::smallLine();
    f[Block::Sekz] = {3, 2, 0xFFFF};                   // section 3 shown by lamp 2
    f.put = {{.sekz = 4, .lamp = 6, .kol = 3, .stanz = 1, .code = 2}};  // middle lamp 6 + 1
    f.pereg = {{1, 2, 0, 0, 0, 0, 1, 0, 0, 10, 11, 8}};  // block lamps 10, 11 for sections 8, 9
    f[Block::Str] = {1, 1, 0, 2, 1, 1, 15, 16, 0xFFFF};  // section 2, switch 1: always 15, normal 16
    f[Block::Mig_Lamp] = {16, 0xFFFF};
    load(f);
    w.diagram.Koord_Lamp.assign(size_t(w.model.Kol_Lamp), KoordLamp{});
    for (int l : {2, 7, 10, 11, 15}) w.diagram.Koord_Lamp[size_t(l)] = {uint16_t(10 * l), 50, 7};
    w.diagram.Koord_Lamp[16] = {160, 50, 0};  // x given, code 0: still labelled
    EXPECT_EQ(schemeLabels(w, LabelKind::Sections),
              (std::vector<SchemeLabel>{{20, 46, "3"}, {70, 46, "4"}, {100, 46, "8"}, {110, 46, "9"}, {150, 46, "2"}}));
    EXPECT_EQ(schemeLabels(w, LabelKind::Switches), (std::vector<SchemeLabel>{{150, 44, "1"}}));
    EXPECT_EQ(schemeLabels(w, LabelKind::Blinking), (std::vector<SchemeLabel>{{160, 46, "0"}}));
    EXPECT_EQ(schemeLabels(w, LabelKind::Lamps).size(), 6u);
    EXPECT_EQ(schemeLabels(w, LabelKind::Lamps)[0], (SchemeLabel{20, 47, "2"}));
    EXPECT_EQ(takeBox(), "");
}

// Sections 1 (120 m) -> 2 (85 m) -> 3 (dead end in direction 1); 4 -> 5 -> 4 a loop.
test::LineFixture chainAndLoop()
{
    test::LineFixture f(2, 1, 0, 8, 4);
    f[Block::Sekz] = {0xFFFF};
    using Sl = test::LineFixture::Sl;
    f.sl[1] = Sl{.next1 = 2, .length = 120};
    f.sl[2] = Sl{.next1 = 3, .next0 = 1, .length = 85};
    f.sl[3] = Sl{.next0 = 2, .length = 30};
    f.sl[4] = Sl{.next1 = 5, .next0 = 5, .length = 10};
    f.sl[5] = Sl{.next1 = 4, .next0 = 4, .length = 10};
    f.sl[6] = Sl{.length = 1};
    return f;
}

TEST_F(ConstructorTest, TheStepperFollowsTheTrackAndStopsAtADeadEnd)
{
    load(chainAndLoop());
    ConstructorState s;
    s.Kons_Aktiven = 1;
    struct Step {
        int typed;
        int shown;
        const char* label;
    };
    const Step steps[] = {
        {1, 1, "0001h"},  // taken as typed
        {2, 2, "0002h"},  // up: the next section in direction 1
        {3, 3, "0003h"},
        {4, 4, "Тупик"},  // nothing beyond 3: the edit keeps the typed value
        {6, 6, "0006h"},  // after the dead end the value is taken as typed
        {5, 5, "Тупик"},  // down from 6: nothing in direction 0
        {3, 3, "0003h"},
        {2, 2, "0002h"},  // down: direction 0 from 3
    };
    for (const Step& st : steps) {
        const StepperResult r = stepSection(w, s, st.typed);
        EXPECT_EQ(r.value, st.shown) << st.typed;
        EXPECT_EQ(r.Label7, st.label) << st.typed;
    }
    EXPECT_EQ(takeBox(), "");
}

TEST_F(ConstructorTest, TheDistanceCountsBothEndsAndIsBoundedOnALoop)
{
    load(chainAndLoop());
    EXPECT_EQ(distanceText(w, 1, 2), "205.0 м");
    EXPECT_EQ(distanceText(w, 1, 3, ','), "235,0 м");
    EXPECT_EQ(distanceText(w, 2, 2), "85.0 м");
    EXPECT_EQ(distanceText(w, 2, 1), "Тупик");
    EXPECT_EQ(distanceText(w, 1, 0), "");
    // The walk from 4 never meets 1: it stops after as many steps as there are sections.
    EXPECT_EQ(distanceText(w, 4, 1), "Не найдена за 8 шагов");
    EXPECT_EQ(takeBox(), "");
}

// A working directory with the shipped data and the files a run writes.
class RebuildTest : public ::testing::Test {
protected:
    RebuildTest() : guard(boxes)
    {
        dir = fs::temp_directory_path() /
              ("vorn-constructor-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", dir / "Data.dat");
        fs::copy_file(std::string(VORN_SOURCE_DIR) + "/data/Vorn.bmp", dir / "Vorn.bmp");
        // A run's snapshot, saved on the shut-down of a first run, and the other files a run leaves.
        World first;
        if (loadLine(first, dir.string())) FormClose(first);
        for (const char* f : {"Save01.sav", "save-err.sav", "GID.bmp", "PGD.bmp", "Speed.bmp", "GDP.bmp"})
            platform::writeFileAtomically((dir / f).string(), std::string("kept ") + f);
    }
    ~RebuildTest() override { fs::remove_all(dir); }

    std::map<std::string, std::pair<std::string, fs::file_time_type>> files() const
    {
        std::map<std::string, std::pair<std::string, fs::file_time_type>> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            std::ifstream in(e.path(), std::ios::binary);
            out[e.path().filename().string()] = {std::string(std::istreambuf_iterator<char>(in), {}), fs::last_write_time(e.path())};
        }
        return out;
    }

    fs::path dir;
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    World w;
};

TEST_F(RebuildTest, RedrawBuildsAFreshModelTouchesNoFileAndKeepsSavingOff)
{
    ASSERT_TRUE(loadLine(w, dir.string()));
    const auto before = files();
    w.Rejim_Razrab = 1;
    ASSERT_EQ(ActionKExecute(w, false), DeveloperKey::Show);
    w.model.constructorOpen = true;
    // What a visual test leaves in the model.
    TestBoxes b;
    setTestBox(w, b, TestBox::AllSwitches, true);
    w.model.Lamp.GetItem(40).sost = 3;
    w.model.Gorl_Put[2] = 5;
    w.diagram.Tek_Stanz = 3;

    ASSERT_TRUE(rebuildFromDataFile(w, dir.string()));
    EXPECT_EQ(w.Sohr_Vkl, 0);
    EXPECT_TRUE(w.model.constructorOpen);
    EXPECT_EQ(w.model.Strel.GetItem(1).polog, 0);
    EXPECT_EQ(w.model.Lamp.GetItem(40).sost, 0);
    EXPECT_EQ(w.model.Gorl_Put[2], 0);
    EXPECT_EQ(w.diagram.Tek_Stanz, 0);
    EXPECT_EQ(w.diagram.Koord_Lamp.size(), size_t(w.model.Kol_Lamp));
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(RebuildTest, ABrokenDataFileKeepsThePreviousModel)
{
    ASSERT_TRUE(loadLine(w, dir.string()));
    const int sectionCount = w.model.Kol_Sekz;
    w.model.Lamp.GetItem(40).sost = 3;
    platform::writeFileAtomically((dir / "Data.dat").string(), "1,2,x\n");
    EXPECT_FALSE(rebuildFromDataFile(w, dir.string()));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(w.model.Kol_Sekz, sectionCount);
    EXPECT_EQ(w.model.Lamp.GetItem(40).sost, 3);
    EXPECT_EQ(w.Flag_Oshibki_Dannyh, 0);
}

TEST(DeveloperKey, ActsOnlyInTheDeveloperModeAndSwitchesSavingOff)
{
    World w;
    EXPECT_EQ(ActionKExecute(w, false), DeveloperKey::Nothing);
    EXPECT_EQ(w.Sohr_Vkl, 1);
    w.Rejim_Razrab = 1;
    ActionPExecute(w);  // the simulation runs
    ASSERT_TRUE(w.clock.Timer1);
    EXPECT_EQ(ActionKExecute(w, false), DeveloperKey::Show);
    EXPECT_FALSE(w.clock.Timer1);
    EXPECT_EQ(w.Sohr_Vkl, 0);
    EXPECT_EQ(ActionKExecute(w, true), DeveloperKey::Hide);
    EXPECT_FALSE(w.clock.Timer1);  // hiding the window does not resume
    EXPECT_EQ(w.Sohr_Vkl, 0);
}

}  // namespace
}  // namespace vorn
