// The model build: the lists and tables from the data, the load-time checks of every number the model
// indexes by, and the build as a step of the start-up.
#include "console/startup.h"
#include "line_model/data_blocks.h"
#include "line_model/texts.h"
#include "line_model/model_fixture.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace vorn;
using test::LineFixture;

namespace {

// The small line with something in every list.
LineFixture fullLine()
{
    LineFixture f = test::smallLine();
    f.stanz[0] = {.golos = 2, .pereg = {1}, .razr = 1, .ost = {12, 345, 13, 0, 3, 10}};
    f.stanz[1] = {.golos = 0x0101, .pereg = {1, 2, 3}, .razr = 0, .ost = {0, 7, 0, 8, 0, 0}};
    f.gorl = {{1, 1, 1}, {2, 0, 2}};
    // Two hauls, then a record without block sections (a track bar only).
    f.pereg = {{1, 2, 0, 0, 0, 0, 1, 15, 17, 0, 0, 1}, {2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 6}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    f.podhod = {{1, 1, 1, 1}, {2, 0, 6, 2}};
    f[Block::Str] = {1, 2, 1, /**/ 2, 1, 1, 7, 0, 8, 9, /**/ 7, 1, 2, 0, 0, 0, 0, 0xFFFF};
    f[Block::Gr_Str] = {1, 2, 7, 0, 4, 2, 7, 9, 0xFFFF};
    f[Block::Mig_Lamp] = {10, 11, 5, 0xFFFF};
    return f;
}

class ModelBuild : public test::ModelTest {
protected:
    // Builds the line; answers the one box shown ("" when none) and checks the flag goes with it.
    std::string buildError(const LineFixture& f)
    {
        w.data = f.build();
        uint8_t flag = 0;
        const bool ok = buildModel(w.data, w.model, flag);
        EXPECT_EQ(ok, boxes.shown.empty());
        EXPECT_EQ(flag, ok ? 0 : 1);
        if (boxes.shown.empty()) return "";
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, "Ошибка!");
        EXPECT_EQ(boxes.shown[0].icon, platform::BoxIcon::Error);
        const std::string t = boxes.shown[0].text;
        boxes.shown.clear();
        return t;
    }
};

TEST_F(ModelBuild, ListsAndTablesFollowTheData)
{
    load(fullLine());
    const Model& m = w.model;

    EXPECT_EQ(m.Kol_Lamp, 20);
    EXPECT_EQ(m.Lamp.Count(), 20);
    EXPECT_EQ(m.Kol_Sekz, 10);
    EXPECT_EQ(m.Sekzii.Count(), 10);
    EXPECT_NO_THROW(m.Sekzii.GetItem(0));  // section 0 has a record, though no real section has that number

    // Stations 1..2 after an unused item 0.
    ASSERT_EQ(m.Stanz.Count(), 3);
    EXPECT_THROW(m.Stanz.GetItem(0), DataError);
    const TRec_Stanzii& s1 = m.Stanz.GetItem(1);
    EXPECT_EQ(s1.golos_dsp, 2);
    EXPECT_EQ(s1.spis_pereg, std::vector<uint8_t>({1}));
    EXPECT_EQ(s1.razr_lamp, 1);
    EXPECT_EQ(s1.ost_lok0, 12345);
    EXPECT_EQ(s1.ost_lok1, 13000);
    EXPECT_EQ(s1.stoy_pass, 3);
    EXPECT_EQ(s1.stoy_gruz, 10);
    const TRec_Stanzii& s2 = m.Stanz.GetItem(2);
    EXPECT_EQ(s2.golos_dsp, 1);  // a byte field takes the word's low byte
    EXPECT_EQ(s2.spis_pereg, std::vector<uint8_t>({1, 2, 3}));
    EXPECT_EQ(s2.ost_lok0, 7);
    EXPECT_EQ(s2.ost_lok1, 8);

    ASSERT_EQ(m.Zadan_DSP.Count(), 2);
    EXPECT_EQ(m.Zadan_DSP.GetItem(1).stanz, 2);
    EXPECT_EQ(m.Zadan_DSP.GetItem(1).napr_gorl, 0);
    EXPECT_EQ(m.Zadan_DSP.GetItem(1).pereg, 2);
    EXPECT_EQ(m.Zadan_DSP.GetItem(1).put, 0);

    EXPECT_EQ(m.Strel.Count(), 2);  // item 0 and switch 1
    EXPECT_THROW(m.Strel.GetItem(0), DataError);
    EXPECT_THROW(m.Strel.GetItem(2), DataError);

    ASSERT_EQ(m.Mas_Data_Str.size(), 2u);
    EXPECT_EQ(m.Mas_Data_Str[0].sekz, 2);
    EXPECT_EQ(m.Mas_Data_Str[0].strel, 1);
    EXPECT_EQ(m.Mas_Data_Str[0].stanz, 1);
    EXPECT_EQ(m.Mas_Data_Str[0].lamp_vsegda, std::vector<uint16_t>({7}));
    EXPECT_EQ(m.Mas_Data_Str[0].lamp_plus, std::vector<uint16_t>({8}));  // the zero word is no lamp
    EXPECT_EQ(m.Mas_Data_Str[0].lamp_minus, std::vector<uint16_t>({9}));
    EXPECT_TRUE(m.Mas_Data_Str[1].lamp_vsegda.empty());  // all lamp words 0: three empty lists
    EXPECT_TRUE(m.Mas_Data_Str[1].lamp_plus.empty());
    EXPECT_TRUE(m.Mas_Data_Str[1].lamp_minus.empty());

    ASSERT_EQ(m.Mas_Gr_Str.size(), 2u);
    EXPECT_EQ(m.Mas_Gr_Str[1].vid, 4);
    EXPECT_EQ(m.Mas_Gr_Str[1].sekz3, 9);

    EXPECT_EQ(m.Pereg.Count(), 3);  // item 0 and the two records with block sections
    ASSERT_EQ(m.Ocheredi.size(), 2u);
    EXPECT_EQ(m.Ocheredi[1].stanz, 2);
    EXPECT_EQ(m.Ocheredi[1].napr, 0);
    EXPECT_EQ(m.Ocheredi[1].sekz_vhoda, 6);
    EXPECT_EQ(m.Ocheredi[1].vid_spravki, 2);
    EXPECT_EQ(m.Ocheredi[1].Count(), 0);

    EXPECT_EQ(m.Kol_Mig_Lamp, 3);
    EXPECT_EQ(m.Mig_Sost, std::vector<uint8_t>(3, 0));
    EXPECT_EQ(m.Kol_Komand(), 0);
    EXPECT_EQ(m.Kol_Marsh(), 0);
    EXPECT_EQ(m.Gorl_Put, (std::array<uint8_t, 16>{}));
    EXPECT_EQ(m.Poezd.Count(), 0);
}

TEST_F(ModelBuild, ARebuildStartsAfresh)
{
    load(fullLine());
    w.model.Poezd.add().vid_dvij = 1;
    w.model.Gorl_Put[3] = 5;
    w.model.Lamp.GetItem(4).sost = 3;
    w.model.constructorOpen = true;  // the constructor rebuilds while its window is open
    load(fullLine());
    EXPECT_TRUE(w.model.constructorOpen);
    EXPECT_EQ(w.model.Poezd.Count(), 0);
    EXPECT_EQ(w.model.Gorl_Put[3], 0);
    EXPECT_EQ(w.model.Lamp.GetItem(4).sost, 0);
    EXPECT_EQ(w.model.Mas_Data_Str.size(), 2u);  // not appended to the old entries
}

// Every number the model indexes by is checked at load; each error names the block that holds it.
TEST_F(ModelBuild, NumbersOutsideTheirListsAreReportedAtLoad)
{
    using Spoil = std::function<void(LineFixture&)>;
    struct Case { const char* what; Spoil spoil; const char* block; };
    const Case cases[] = {
        // The format checks, in their place in the build.
        {"FFFF inside a station record", [](LineFixture& f) { f[Block::Stanz] = {0, 1, 0xFFFF, 0, 0}; }, "Data_Stanz"},
        {"Ost_Lok after Prov_Torm", [](LineFixture& f) {
             f.order = {Block::Graph_Fragm, Block::Graph_Vid, Block::Graph_Peregon, Block::Graph_Lamp, Block::Sekz,
                        Block::Stanz, Block::Gorl_Stanz, Block::Put, Block::Str, Block::Gr_Str, Block::Mig_Lamp,
                        Block::Marsh_P, Block::Marsh_M, Block::Zakr_Sv, Block::Sl_Sekz, Block::Prov_Torm,
                        Block::Ost_Lok, Block::Graf_Pass_Ch, Block::Graf_Pass_N, Block::Graf_Gruz_Ch,
                        Block::Graf_Gruz_N, Block::Podhod_Form, Block::Num_Poezd, Block::Plan_Form};
         }, "Data_Ost_Lok"},
        {"throat record cut short", [](LineFixture& f) { f[Block::Gorl_Stanz] = {1, 0, 0xFFFF}; }, "Data_Gorl_Stanz"},
        {"switch record cut short", [](LineFixture& f) { f[Block::Str] = {1, 0, 0, 2, 1, 0xFFFF}; }, "Data_Str"},
        {"group record cut short", [](LineFixture& f) { f[Block::Gr_Str] = {1, 2, 0xFFFF}; }, "Data_Gr_Str"},
        {"approach record cut short", [](LineFixture& f) { f[Block::Podhod_Form] = {1, 0, 0xFFFF}; }, "Data_Podhod_Form"},
        // An empty block is empty: its header followed at once by the next one does not lend it the
        // next block's words (throats out of Data_Put, stop points out of Data_Prov_Torm).
        {"empty throat block before the tracks", [](LineFixture& f) {
             // Tracks whose 21 words read three at a time would make seven valid throats.
             f.pereg = {{1, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
             f.put = {{.sekz = 1, .lamp = 0, .kol = 0, .stanz = 1, .code = 1, .use = 1, .gap = 1},
                      {.sekz = 1, .lamp = 0, .kol = 1, .stanz = 1, .code = 1, .use = 2, .gap = 0},
                      {.sekz = 1, .lamp = 1, .kol = 0, .stanz = 1, .code = 2, .use = 1, .gap = 0}};
             f[Block::Gorl_Stanz] = {};
         }, "Data_Gorl_Stanz"},
        {"empty stop block before Prov_Torm", [](LineFixture& f) {
             f[Block::Prov_Torm] = std::vector<uint16_t>(12, 1);
             f[Block::Ost_Lok] = {};
         }, "Data_Ost_Lok"},
        // Blocks the build walks beyond the six checks.
        {"lamp block of one word", [](LineFixture& f) { f[Block::Graph_Lamp] = {5}; }, "Data_Graph_Lamp"},
        {"fragment block shorter than the stations", [](LineFixture& f) { f[Block::Graph_Fragm] = std::vector<uint16_t>(12, 0); }, "Data_Graph_Fragm"},
        {"stop points shorter than the stations", [](LineFixture& f) { f[Block::Ost_Lok] = std::vector<uint16_t>(11, 0); }, "Data_Ost_Lok"},
        {"hauls without their end", [](LineFixture& f) { f[Block::Graph_Peregon] = std::vector<uint16_t>(12, 1); }, "Data_Graph_Peregon"},
        {"blinking lamps without their end", [](LineFixture& f) { f[Block::Mig_Lamp] = {1, 2}; }, "Data_Mig_Lamp"},
        // References.
        {"a haul after a record without block sections", [](LineFixture& f) {
             f.pereg = {{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
         }, "Data_Graph_Peregon"},
        {"station haul 0", [](LineFixture& f) { f.pereg = {{1, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; f.stanz[0].pereg = {0}; }, "Data_Stanz"},
        {"station haul beyond the hauls", [](LineFixture& f) { f.pereg = {{1, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; f.stanz[0].pereg = {2}; }, "Data_Stanz"},
        {"throat station beyond the stations", [](LineFixture& f) { f.gorl = {{3, 0, 0}}; }, "Data_Gorl_Stanz"},
        {"throat station 0", [](LineFixture& f) { f.gorl = {{0, 0, 0}}; }, "Data_Gorl_Stanz"},
        {"throat haul beyond the hauls", [](LineFixture& f) { f.gorl = {{1, 0, 1}}; }, "Data_Gorl_Stanz"},
        {"switch section beyond the sections", [](LineFixture& f) { f[Block::Str] = {0, 0, 0, 10, 1, 1, 0xFFFF}; }, "Data_Str"},
        {"switch beyond the switches", [](LineFixture& f) { f[Block::Str] = {0, 0, 0, 2, 2, 1, 0xFFFF}; }, "Data_Str"},
        {"switch-section lamp beyond the lamps", [](LineFixture& f) { f[Block::Str] = {0, 1, 0, 2, 1, 1, 20, 0xFFFF}; }, "Data_Str"},
        {"switch-section station beyond the stations", [](LineFixture& f) { f[Block::Str] = {0, 0, 0, 2, 1, 3, 0xFFFF}; }, "Data_Str"},
        {"group section beyond the sections", [](LineFixture& f) { f[Block::Gr_Str] = {1, 2, 7, 10, 0xFFFF}; }, "Data_Gr_Str"},
        {"topology shorter than the sections", [](LineFixture& f) { f[Block::Sl_Sekz] = std::vector<uint16_t>(13 * 8, 0); }, "Data_Sl_Sekz"},
        {"next section beyond the sections", [](LineFixture& f) { f.sl[4].branch0 = 10; }, "Data_Sl_Sekz"},
        {"switch word beyond the switches", [](LineFixture& f) { f.sl[4].switch0 = 2; }, "Data_Sl_Sekz"},
        // From 200 on a switch word is a switch number: switch 200 of 199.
        {"switch word 200 beyond the switches", [](LineFixture& f) { f.header[2] = 199; f.sl[4].switch1 = 200; }, "Data_Sl_Sekz"},
        {"switch word above 255", [](LineFixture& f) { f.header[2] = 300; f.sl[4].switch1 = 256; }, "Data_Sl_Sekz"},
        {"group beyond the 16 of Gorl_Put", [](LineFixture& f) { f.sl[4].switch0 = 116; }, "Data_Sl_Sekz"},
        {"group 99", [](LineFixture& f) { f.header[2] = 250; f.sl[4].switch0 = 199; }, "Data_Sl_Sekz"},
        {"length over 6553 m", [](LineFixture& f) { f.sl[1].length = 6554; }, "Data_Sl_Sekz"},
        {"branch length over 6553 m", [](LineFixture& f) { f.sl[2].branchLength = 7000; }, "Data_Sl_Sekz"},
        {"signal beyond the lamps", [](LineFixture& f) { f.sl[3].lamp1 = 20; }, "Data_Sl_Sekz"},
        {"track section beyond the sections", [](LineFixture& f) { f.put.push_back({.sekz = 10, .stanz = 2, .code = 2}); }, "Data_Put"},
        {"track strip beyond the lamps", [](LineFixture& f) { f.put.push_back({.sekz = 7, .lamp = 18, .kol = 3, .stanz = 2, .code = 2}); }, "Data_Put"},
        {"tracks without their end", [](LineFixture& f) { f[Block::Put] = {3, 0, 0, 1, 1, 3, 0}; }, "Data_Put"},
        {"entry section beyond the sections", [](LineFixture& f) { f.podhod = {{1, 0, 10, 1}}; }, "Data_Podhod_Form"},
        {"blinking lamp beyond the lamps", [](LineFixture& f) { f[Block::Mig_Lamp] = {3, 25, 0xFFFF}; }, "Data_Mig_Lamp"},
    };
    for (const Case& c : cases) {
        LineFixture f = test::smallLine();
        c.spoil(f);
        EXPECT_EQ(buildError(f), std::string("Неверный формат блока данных ") + c.block + " в data.dat") << c.what;
    }
}

TEST_F(ModelBuild, LimitsThemselvesAreAccepted)
{
    LineFixture f = test::smallLine();
    f.sl[1].length = kMaxSectionLength;
    f.sl[2].branchLength = kMaxSectionLength;
    f.sl[4].switch0 = 115;  // group 15, the last of Gorl_Put
    f.header[2] = 200;
    f.sl[4].switch1 = 200;  // switch 200, the last of the list
    f.sl[3].lamp1 = 19;
    f.put.push_back({.sekz = 9, .lamp = 17, .kol = 3, .stanz = 2, .code = 2});
    EXPECT_EQ(buildError(f), "");
}

TEST_F(ModelBuild, TheBuiltInLineNeedsTheNumbersItsRulesAddress)
{
    EXPECT_EQ(buildError(test::junctionLine(1)), "");

    struct Case { const char* what; std::function<LineFixture()> make; const char* block; };
    const Case cases[] = {
        {"sections up to 316", [] {
             LineFixture f = test::junctionLine(1);
             f.header[3] = 316;
             for (auto it = f.sl.begin(); it != f.sl.end();) it = it->first >= 316 ? f.sl.erase(it) : std::next(it);
             for (auto& p : f.put) p.sekz = p.sekz >= 316 ? 1 : p.sekz;
             return f;
         }, "Data_Sl_Sekz"},
        {"lamps up to 311", [] { LineFixture f = test::junctionLine(1); f.kolLamp = 311; return f; }, "Data_Graph_Lamp"},
        {"fewer than eight throats", [] { LineFixture f = test::junctionLine(1); f.gorl.pop_back(); return f; }, "Data_Gorl_Stanz"},
        {"throats out of order", [] { LineFixture f = test::junctionLine(1); std::swap(f.gorl[0], f.gorl[1]); return f; }, "Data_Gorl_Stanz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buildError(c.make()), std::string("Неверный формат блока данных ") + c.block + " в data.dat") << c.what;
        // Another variant has no such numbers to keep.
        LineFixture other = c.make();
        other.header[0] = 2;
        EXPECT_EQ(buildError(other), "") << c.what;
    }
}

TEST_F(ModelBuild, TheDemoLineBuildsWithoutAMessage)
{
    const std::string path = std::string(VORN_SOURCE_DIR) + "/data/Data.dat";
    if (!platform::fileExists(path)) GTEST_SKIP() << "no demo line";
    uint8_t flag = 0;
    ASSERT_TRUE(readDataFile(path, w.data, flag));
    ASSERT_TRUE(checkBlocksPresent(w.data, flag));
    EXPECT_TRUE(buildModel(w.data, w.model, flag));
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
    EXPECT_EQ(w.model.Kol_Sekz, headerKolSekz(w.data));
    EXPECT_EQ(w.model.Stanz.Count(), headerNSt(w.data) + 1);
}

// The start-up builds the model after the presence check, sizes the lamp coordinates and gives the
// operator messages the stations' voices and names.
TEST_F(ModelBuild, StartUpBuildsTheModel)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vorn_model_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    LineFixture f = fullLine();
    f.names = {"Один(а/у/е)", "Два"};
    // The small line's faults (a length of 0, a branch length without a switch, a group coupling a
    // section that is no switch, switch group 1 reached past no signal from the haul and from group 3)
    // would be refused at start-up.
    f.sl[8].length = 20;
    f.sl[9].branchLength = 0;
    f.sl[6].lamp0 = 19;
    f.sl[3].length = f.sl[4].length = 1000;
    f[Block::Gr_Str] = {1, 2, 7, 0, 0xFFFF};
    ASSERT_TRUE(platform::writeFileAtomically((dir / "Data.dat").string(), f.text()));

    EXPECT_TRUE(loadLine(w, dir.string()));
    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0].text);
    EXPECT_EQ(w.model.Kol_Sekz, 10);
    EXPECT_EQ(w.diagram.Koord_Lamp.size(), 20u);
    // The duty officers' voices and the station names the operator messages take.
    EXPECT_EQ(w.model.Stanz.GetItem(1).golos_dsp, 2);
    EXPECT_FALSE(w.model.Stanz.has(3));
    EXPECT_EQ(Imya_Stanz(w.data, 1, 0), "Одина");

    // A build error ends the loading with the flag set.
    World w2;
    f.sl[1].length = 7000;
    ASSERT_TRUE(platform::writeFileAtomically((dir / "Data.dat").string(), f.text()));
    EXPECT_FALSE(loadLine(w2, dir.string()));
    EXPECT_EQ(w2.Flag_Oshibki_Dannyh, 1);
    EXPECT_EQ(takeBox(), "Ошибка!: Неверный формат блока данных Data_Sl_Sekz в data.dat");
    fs::remove_all(dir);
}

}  // namespace
