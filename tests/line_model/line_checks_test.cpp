// The demo line with one number changed at a time: each change that would otherwise fail inside the
// simulation is refused at start-up with one message, and the program goes no further.
#include "console/startup.h"
#include "line_model/data_blocks.h"
#include "line_model/line_checks.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so the names in code page 866 and the line ends go back
// into the changed file untouched. A file that cannot be opened gives an empty string.
std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The demo line's text with the numbers at the given positions of `Data` replaced. The demo file
// holds plain decimal numbers separated by commas, before any ";" of its lines.
struct Change {
    uint32_t pos;
    uint16_t value;
};
// Counts the numbers from 0 in the reader's order, so a position found in the parsed demo names
// the same number in the text. Everything else is copied, remarks included, and each line comes
// out ended by a line feed.
std::string withChanges(const std::string& text, const std::vector<Change>& changes)
{
    std::string out;
    uint32_t index = 0;
    bool names = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // From this header on the text holds names, and digits in them are no values to count or
        // replace.
        if (line.find("[Data_Stanz_Name]") != std::string::npos) names = true;
        const size_t semi = line.find(';');
        std::string body = line.substr(0, semi);
        const std::string rest = semi == std::string::npos ? "" : line.substr(semi);
        // Lines with a header before any semicolon are copied whole and add nothing to index. This
        // is right only while the demo keeps no numbers on its header lines; one there would shift
        // each later position.
        if (!names && body.find('[') == std::string::npos) {
            std::string rebuilt;
            size_t i = 0;
            while (i < body.size()) {
                if (!std::isdigit(static_cast<unsigned char>(body[i]))) {
                    rebuilt += body[i++];
                    continue;
                }
                size_t j = i;
                while (j < body.size() && std::isdigit(static_cast<unsigned char>(body[j]))) ++j;
                std::string token = body.substr(i, j - i);
                for (const Change& c : changes)
                    if (c.pos == index) token = std::to_string(c.value);
                rebuilt += token;
                // Counts on for unchanged numbers too. The position refers to the old text, so a
                // new value of another length, such as 8 turned into 9000, moves nothing.
                ++index;
                i = j;
            }
            body = rebuilt;
        }
        out += body + rest + "\n";
    }
    return out;
}

// A scratch folder with the demo's text and its parsed form. The text is read once and stays as it
// is: each case writes its own altered copy into dir, and demo supplies the positions to alter.
struct DemoFolder {
    // The process id keeps test programs that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("vorn_line_checks_" + std::to_string(::getpid()));
    std::string text = readText(fs::path(VORN_SOURCE_DIR) / "data/Data.dat");
    DataFile demo;
    DemoFolder()
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        uint8_t flag = 0;
        platform::RecordingMessageBoxes rec;
        platform::ScopedMessageBoxes guard(rec);
        readDataText(text, demo, flag);
    }
    ~DemoFolder() { fs::remove_all(dir); }
    uint32_t ind(Block b) const { return demo.ind(b); }
    // The position of the end mark of a block of fixed records.
    uint32_t endMark(Block b, uint32_t width, uint32_t offset = 0) const
    {
        // The mark stands where the next record would begin: with three records of width 2 and no
        // offset, 6 words after the block's start.
        return ind(b) + offset + width * BlockView(demo, b).recordCountToEnd(width, offset);
    }
};

// The position of a word of a route record: the record of (start, end) in the station's group.
uint32_t routeWord(const DemoFolder& d, Block table, int stanz, int nach, int kon, uint32_t word)
{
    const RouteGroup g = routeGroup(d.demo, table, stanz);
    // Words 0 and 1 of a record hold the pair searched for. The cases below use word 4 for the
    // first section, 5 for the last and 8 for the third switch.
    for (int j = 0; j < g.m; ++j)
        if (d.demo.at(g.record(j)) == nach && d.demo.at(g.record(j) + 1) == kon) return g.record(j) + word;
    ADD_FAILURE() << "no route " << nach << "-" << kon << " at station " << stanz;
    return 0;
}

struct Case {
    const char* what;
    std::function<std::vector<Change>(const DemoFolder&)> change;
    std::string message;
};

TEST(LineChecks, EachChangedNumberOfTheDemoLineIsRefusedAtLoadWithItsMessage)
{
    DemoFolder f;
    const auto fmt = [](const char* b) { return std::string("Неверный формат блока данных ") + b + " в data.dat"; };
    // The first two words of Data_Graph_Lamp add up to the number of lamps. Lamps count from 0, so
    // this value is the first that names none, and one less is the last lamp.
    const uint32_t kolLamp = f.demo.at(f.ind(Block::Graph_Lamp)) + f.demo.at(f.ind(Block::Graph_Lamp) + 1);
    // Word k of section s in Data_Sl_Sekz: 13 words to a section, with sections counted from 1.
    // sl(17, 9) is 13 * 16 + 9 = 217 words past the block's start. Below, word 6 is the length, 7
    // the branch length and 9 the direction-0 lamp.
    const auto sl = [&](int s, uint32_t k) { return f.ind(Block::Sl_Sekz) + 13u * (s - 1) + k; };
    // The messages give section numbers in hexadecimal, the descriptions in decimal: 0011H is
    // section 17, 0136H is 310 and 0137H is 311.
    const Case cases[] = {
        {"view 1 of 65535 x 65535",
         [](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Graph_Vid) + 1, 65535}, {d.ind(Block::Graph_Vid) + 2, 65535}}; },
         fmt("Data_Graph_Vid")},
        {"view 2 of height 1",
         [](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Graph_Vid) + 5, 1}}; }, fmt("Data_Graph_Vid")},
        {"a haul's last block lamp beyond the lamps",
         [&](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Graph_Peregon) + 10, uint16_t(kolLamp)}}; },
         fmt("Data_Graph_Peregon")},
        {"a haul's direction arrow on the last lamp",
         [&](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Graph_Peregon) + 7, uint16_t(kolLamp - 1)}}; },
         fmt("Data_Graph_Peregon")},
        {"a haul's first block section beyond the sections",
         [](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Graph_Peregon) + 11, 9000}}; },
         fmt("Data_Graph_Peregon")},
        {"a Data_Sekz lamp beyond the lamps",
         [&](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Sekz) + 1, uint16_t(kolLamp)}}; }, fmt("Data_Sekz")},
        {"Data_Sekz without its end mark",
         [](const DemoFolder& d) { return std::vector<Change>{{d.endMark(Block::Sekz, 2), 8}}; }, fmt("Data_Sekz")},
        {"a running track of station 12 on a section of station 1 (track 104: section 303 -> 1)",
         [](const DemoFolder& d) {
             // Records of Data_Put have seven words, with the section at word 0, the station at 3
             // and the track at 4. The search stops at the first record of station 12 and track
             // 104, or at the end mark 0xFFFF.
             uint32_t p = d.ind(Block::Put);
             while (d.demo.at(p) != 0xFFFF && !(d.demo.at(p + 3) == 12 && d.demo.at(p + 4) == 104)) p += 7;
             return std::vector<Change>{{p, 1}};
         },
         fmt("Data_Put")},
        {"Data_Gr_Str coupling a section that is no switch",
         [](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Gr_Str) + 1, 8}}; }, fmt("Data_Gr_Str")},
        {"Data_Zakr_Sv naming a section beyond the sections",
         [](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Zakr_Sv) + 1, 9000}}; }, fmt("Data_Zakr_Sv")},
        {"a branch length on a section without a switch", [&](const DemoFolder&) { return std::vector<Change>{{sl(1, 7), 5}}; },
         "В data.dat у секции 0001H есть длина набок, но не указана стрелка"},
        {"a section length of 0", [&](const DemoFolder&) { return std::vector<Change>{{sl(1, 6), 0}}; },
         "В data.dat у секции 0001H длина равна нулю"},
        {"a next section that does not lead back", [&](const DemoFolder&) { return std::vector<Change>{{sl(8, 1), 18}}; },
         fmt("Data_Sl_Sekz")},
        {"station 1's entry signal in front of switch group 0 taken away (section 17's direction-0 lamp 270 -> 0)",
         [&](const DemoFolder&) { return std::vector<Change>{{sl(17, 9), 0}}; },
         "В data.dat у секции 0009H группа стрелок №0 не ограждена светофором со стороны секции 0011H"},
        {"the section of that signal made too short to end at a signal (17: 1962 m -> 999 m)",
         [&](const DemoFolder&) { return std::vector<Change>{{sl(17, 6), 999}}; },
         "В data.dat у секции 0009H группа стрелок №0 не ограждена светофором со стороны секции 0011H"},
        {"Сургут's track 15А made too short to end at its exit signal, so that a train received on it from "
         "beyond runs on to group 4 (section 315: 1020 m -> 371 m)",
         [&](const DemoFolder&) { return std::vector<Change>{{sl(315, 6), 371}}; },
         "В data.dat у секции 0135H группа стрелок №4 не ограждена светофором со стороны секции 0139H"},
        {"switch group 5 of Сургут without its station's track (section 310's direction-0 word 301 -> 0)",
         [&](const DemoFolder&) { return std::vector<Change>{{sl(310, 4), 0}}; }, fmt("Data_Sl_Sekz")},
        {"an approach queue running in direction 510 (queue 0: direction 1 -> 510)",
         [](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Podhod_Form) + 1, 510}}; },
         fmt("Data_Podhod_Form")},
        {"Сургут's I-й путь, where queue 2 enters, without its signal in front of switch group 5 (section 311's "
         "direction-0 lamp 611 -> 0)",
         [&](const DemoFolder&) { return std::vector<Change>{{sl(311, 9), 0}}; },
         "В data.dat у секции 0136H группа стрелок №5 не ограждена светофором со стороны секции 0137H"},
        {"a track code beyond a byte, which a switch group is set for cut to 10 (Сургут's track 104 -> 266)",
         [](const DemoFolder& d) {
             uint32_t p = d.ind(Block::Put);
             while (d.demo.at(p) != 0xFFFF && !(d.demo.at(p + 3) == 12 && d.demo.at(p + 4) == 104)) p += 7;
             // The low byte of 266 is 266 - 256 = 10, so the number has to be refused as a whole
             // word, before it is cut to a byte.
             return std::vector<Change>{{p + 4, 266}};
         },
         fmt("Data_Put")},
        {"a track of a station beyond the line (Нижневартовск-I's track 2: station 1 -> 872)",
         [](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Put) + 7 + 3, 872}}; }, fmt("Data_Put")},
        {"a train route whose last section is not reached from its first",
         [](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Marsh_P) + 4 + 5, 17}}; }, fmt("Data_Marsh_P")},
        {"a train route that leaves out a switch on its way, whose other position leads elsewhere (st. 8, 11 -> 25: "
         "switches 13, 114, 115 -> 13, 114, 114)",
         [](const DemoFolder& d) {
             const uint32_t p = routeWord(d, Block::Marsh_P, 8, 11, 25, 8);
             EXPECT_EQ(d.demo.at(p), 115);
             return std::vector<Change>{{p, 114}};
         },
         fmt("Data_Marsh_P")},
        {"a train route whose walk meets a switch group, which no route sets (st. 8, 22 -> 11: its first section 219 "
         "-> 1, a track of station 1 in front of group 9)",
         [](const DemoFolder& d) { return std::vector<Change>{{routeWord(d, Block::Marsh_P, 8, 22, 11, 4), 1}}; },
         fmt("Data_Marsh_P")},
        {"a shunting route whose last section is not reached from its first (st. 6, 21 -> 11 to 17)",
         [](const DemoFolder& d) { return std::vector<Change>{{routeWord(d, Block::Marsh_M, 6, 21, 11, 5), 17}}; },
         fmt("Data_Marsh_M")},
        {"a timetable thread whose end station comes too early (10, 0, 601 -> 1, 0, 601)",
         [](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Graf_Pass_Ch) + 7 + 3 * 2, 1}}; },
         "Ошибка в блоке данных [Data_Graf] - не найден конец блока"},
        {"a timetable block without its end mark",
         [](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Graf_Pass_N) - 1, 7}}; },
         "Ошибка в блоке данных [Data_Graf] - не найден конец блока"},
        {"the plan without its end mark",
         [](const DemoFolder& d) { return std::vector<Change>{{d.ind(Block::Stanz_Name) - 1, 0}}; },
         "Ошибка в блоке данных [Data_Plan_Form] - не найден конец блока"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Change> changes = c.change(f);
        // Writing a value that is already there would give the unchanged demo, which loads, and
        // the case would fail for the wrong reason.
        for (const Change& ch : changes) ASSERT_NE(f.demo.at(ch.pos), ch.value) << "the change must change the number";
        {
            // The stream is a temporary that ends with this statement, so the file is written out
            // and closed before loadLine opens it.
            std::ofstream(f.dir / "Data.dat", std::ios::binary) << withChanges(f.text, changes);
        }
        platform::RecordingMessageBoxes rec;
        platform::ScopedMessageBoxes guard(rec);
        auto w = std::make_unique<World>();
        EXPECT_FALSE(loadLine(*w, f.dir.string()));
        EXPECT_EQ(w->Flag_Oshibki_Dannyh, 1);
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.shown[0].text, c.message);
        // The change landed where the case meant it.
        for (const Change& ch : changes) EXPECT_EQ(w->data.at(ch.pos), ch.value);
    }
}

// The demo line's text with one line (the first that holds `find`) changed; `find` must be there.
std::string withLineEdited(const std::string& text, const std::string& find, const std::function<std::string(std::string)>& edit)
{
    const size_t at = text.find(find);
    if (at == std::string::npos) return {};
    // On the first line rfind finds nothing and npos + 1 wraps to 0, the start of the text. The
    // found line has to end in a line feed: with end at npos the last substr would throw.
    const size_t begin = text.rfind('\n', at) + 1, end = text.find('\n', at);
    return text.substr(0, begin) + edit(text.substr(begin, end - begin)) + text.substr(end);
}

// Gives back each box as caption and text, because the refusals below differ in both. Whether the
// line loaded comes back through the reference, and the error flag is checked to agree with it.
std::vector<std::string> loadShows(const DemoFolder& f, const std::string& text, bool& loaded)
{
    std::ofstream(f.dir / "Data.dat", std::ios::binary | std::ios::trunc) << text;
    platform::RecordingMessageBoxes rec;
    platform::ScopedMessageBoxes guard(rec);
    auto w = std::make_unique<World>();
    loaded = loadLine(*w, f.dir.string());
    EXPECT_EQ(w->Flag_Oshibki_Dannyh, loaded ? 0 : 1);
    std::vector<std::string> shown;
    for (const auto& b : rec.shown) shown.push_back(b.caption + ": " + b.text);
    return shown;
}

TEST(LineChecks, EachEditedBlockOfTheDemoLineThatWouldFailWhileRunningIsRefusedAtLoad)
{
    DemoFolder f;
    const auto fmt = [](const char* b) { return std::string("Ошибка!: Неверный формат блока данных ") + b + " в data.dat"; };
    // The inner lambda copies both strings, since it runs after the parameters of the outer one
    // are gone. A line without the searched text makes replace throw, so an edit cannot silently
    // do nothing.
    const auto replaced = [](const std::string& from, const std::string& to) {
        return [=](std::string line) { return line.replace(line.find(from), from.size(), to); };
    };
    const auto gone = [](std::string) { return std::string(); };
    // Station 10's first train route, its first section's signal put out.
    const RouteGroup g = routeGroup(f.demo, Block::Marsh_P, 10);
    const uint32_t r = g.record(0);
    const int nach = f.demo.at(r), kon = f.demo.at(r + 1), first = f.demo.at(r + 4);
    // The tens digit of a route's start chooses the signal's direction: odd takes word 8, even
    // word 9. Start 11 gives 1, so word 8; start 22 gives 2, so word 9.
    const uint32_t signal = f.ind(Block::Sl_Sekz) + 13u * (first - 1) + ((nach / 10) % 2 == 1 ? 8 : 9);
    ASSERT_NE(f.demo.at(signal), 0);
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // the box's caption and text, or its first line
    };
    // Two cases cut the text at the names block. Its header has 17 characters, so + 18 keeps it
    // and one character more but no name. The other cut goes past the end of the header's line to
    // the end of the next, and keeps the names up to there.
    const Case cases[] = {
        {"Data_Num_Poezd without its numbers", withLineEdited(f.text, "2800, 2898, 2801", gone), fmt("Data_Num_Poezd")},
        {"Data_Num_Poezd with six of its twelve numbers",
         withLineEdited(f.text, "2800, 2898, 2801", replaced("4400, 4498, 4401, 4499, 7600, 7698, 7601, 7699,", "")),
         fmt("Data_Num_Poezd")},
        {"Data_Stanz_Name without a name", f.text.substr(0, f.text.find("[Data_Stanz_Name]") + 18), fmt("Data_Stanz_Name")},
        {"Data_Stanz_Name with fewer names than the plan's places (31)",
         f.text.substr(0, f.text.find('\n', f.text.find('\n', f.text.find("[Data_Stanz_Name]")) + 1)), fmt("Data_Stanz_Name")},
        {"a passenger train of the plan with only its last running date (6106: 0, 0 -> 0, 80)",
         withLineEdited(f.text, "1145, 6106,", replaced("4, 0, 0, 4, 22", "4, 0, 80, 4, 22")),
         "Ошибка!: Ошибка в блоке [Data_Plan_Form] - \r\nнет даты начала или конца курсирования\r\nу поезда №6106"},
        {"a passenger train of the plan with a running range and listed dates (958)",
         withLineEdited(f.text, "1210, 958,", replaced("10, 0, 0, 3, 4", "10, 101, 3112, 3, 4")),
         "Ошибка!: Ошибка в блоке [Data_Plan_Form] - \r\nуказан диапазон курсирования и формирование по датам\r\nу поезда №958"},
        {"a passenger train of the plan with periodicity 5 (6102)",
         withLineEdited(f.text, "700, 6102,", replaced("4, 0, 0, 1, 2, 131", "4, 0, 0, 5, 2, 131")),
         "Ошибка!: Ошибка в блоке [Data_Plan_Form] - \r\nневерно указана периодичность курсирования\r\nу поезда №6102"},
        {"a train route whose first section has no signal", withChanges(f.text, {{signal, 0}}),
         "Ошибка данных: В data.dat маршрут " + std::to_string(nach) + "-" + std::to_string(kon) +
             " ст. 10 в блоке Data_Marsh_P не имеет светофора"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empty means that withLineEdited did not find its line, which would otherwise look like a
        // refused file.
        ASSERT_FALSE(c.text.empty());
        ASSERT_NE(c.text, f.text);
        bool loaded = true;
        const std::vector<std::string> shown = loadShows(f, c.text, loaded);
        EXPECT_FALSE(loaded);
        ASSERT_EQ(shown.size(), 1u);
        // Some messages go on after their first part. The cut looks for a line break followed by В
        // data.dat, because the plan's messages have line breaks of their own inside the expected
        // text; without a match the whole text is compared.
        EXPECT_EQ(shown[0].substr(0, shown[0].find("\r\nВ data.dat")), c.message);
    }
}

TEST(LineChecks, FreightTrainsOfThePlanKeepWhateverDatesTheyHave)
{
    // Only passenger trains run on dates; a freight record's date words are never read.
    DemoFolder f;
    bool loaded = false;
    const std::string text = withLineEdited(f.text, "320, 2002,", [](std::string line) {
        // The piece replaced is 11 characters long. It leaves a lone 80 among zeros, the same date
        // that gets passenger train 6106 refused in the test above.
        return line.replace(line.find("0, 0, 0, 0,"), 11, "0, 0, 80, 0,");
    });
    ASSERT_NE(text, f.text);
    EXPECT_EQ(loadShows(f, text, loaded), std::vector<std::string>{});
    EXPECT_TRUE(loaded);
}

TEST(LineChecks, ABlockHeaderNamedInARemarkCutsNoBlock)
{
    // The last header of a name holds its block's position; an earlier mention ends no block.
    DemoFolder f;
    const std::string text = withLineEdited(f.text, "; throat 1:", [](std::string line) { return line + ", see also [Data_Put]"; });
    ASSERT_NE(text, f.text);
    bool loaded = false;
    EXPECT_EQ(loadShows(f, text, loaded), std::vector<std::string>{});
    EXPECT_TRUE(loaded);
    uint8_t flag = 0;
    DataFile d;
    readDataText(text, d, flag);
    // The remark adds no number, so all positions can be compared with the unedited demo. Both
    // values matter: a header taken from the remark could move the start of Data_Put or cut short
    // the block around the remark.
    for (int b = 0; b < kBlockCount; ++b) {
        EXPECT_EQ(d.ind(Block(b)), f.demo.ind(Block(b))) << blockName(Block(b));
        EXPECT_EQ(d.blockEnd(Block(b)), f.demo.blockEnd(Block(b))) << blockName(Block(b));
    }
}

TEST(LineChecks, TheDemoLineWithTheNumbersItHasLoadsWithoutAMessage)
{
    DemoFolder f;
    // An empty list of changes still sends the text through the rewriting. That it loads shows
    // that the refusals above come from the changed numbers and not from the way the file is
    // rebuilt.
    std::ofstream(f.dir / "Data.dat", std::ios::binary) << withChanges(f.text, {});
    platform::RecordingMessageBoxes rec;
    platform::ScopedMessageBoxes guard(rec);
    auto w = std::make_unique<World>();
    EXPECT_TRUE(loadLine(*w, f.dir.string()));
    EXPECT_TRUE(rec.shown.empty()) << (rec.shown.empty() ? "" : rec.shown[0].text);
}

}  // namespace
}  // namespace vorn
