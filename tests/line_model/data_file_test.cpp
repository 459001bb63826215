// The data file reader: tokenizer, number syntax, block headers, names and the presence check.
#include "line_model/data_blocks.h"
#include "line_model/data_file.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;
using platform::RecordingMessageBoxes;
using platform::ScopedMessageBoxes;

namespace {

struct Read {
    DataFile d;
    uint8_t flag = 0;
    bool ok = false;
    RecordingMessageBoxes boxes;
    // Data can be longer than what was read, so valueCount marks where the real numbers stop.
    std::vector<uint16_t> values() const { return {d.Data.begin(), d.Data.begin() + d.valueCount}; }
};

// The guard ends with this function, so a test that calls a check afterwards needs a recorder of
// its own, as the presence test has.
std::unique_ptr<Read> read(const std::string& text)
{
    auto r = std::make_unique<Read>();
    ScopedMessageBoxes guard(r->boxes);
    r->ok = readDataText(text, r->d, r->flag);
    return r;
}

}  // namespace

// One text with its outcome. An empty error means the text must be accepted, and only then are the
// values compared.
struct TokenCase {
    const char* name;
    std::string text;
    std::vector<uint16_t> values;  // expected numbers when the line is accepted
    std::string error;             // expected box text when it is refused
};

// googletest finds this by argument lookup and prints the case's name on a failure instead of the
// bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class Tokenizer : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokenizer, ReadsOrRefuses)
{
    const TokenCase& c = GetParam();
    auto r = read(c.text);
    if (c.error.empty()) {
        EXPECT_TRUE(r->ok);
        EXPECT_EQ(r->flag, 0);
        EXPECT_TRUE(r->boxes.shown.empty());
        EXPECT_EQ(r->values(), c.values);
    } else {
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->flag, 1);
        ASSERT_EQ(r->boxes.shown.size(), 1u);
        EXPECT_EQ(r->boxes.shown[0].text, c.error);
        EXPECT_EQ(r->boxes.shown[0].caption, "Error");
        EXPECT_EQ(r->boxes.shown[0].icon, platform::BoxIcon::Error);
    }
}

// An empty field counts as 0 except at the end of a line, where up to two commas add nothing:
// 7,8,, gives 7 and 8, and a third comma adds one 0. Hex takes two or four digits before its h.
// Characters are counted up to the last h, so 1hhh is refused for having 3, while hhh is no number
// at all. Letters that can occur in hex pass the character check and fail later as a non-number
// (A0), whereas x is refused as a character. Comment lines count in the line number.
INSTANTIATE_TEST_SUITE_P(
    Lines, Tokenizer,
    ::testing::Values(
        TokenCase{"HexAndComment", "12, 0Ah ,FFFFh ; remark\n", {12, 10, 65535}, ""},
        TokenCase{"TrailingComma", "7,8,\n", {7, 8}, ""},
        TokenCase{"TwoTrailingCommas", "7,8,,\n", {7, 8}, ""},
        TokenCase{"ThreeTrailingCommas", "7,8,,,\n", {7, 8, 0}, ""},
        TokenCase{"LeadingComma", ",5\n", {0, 5}, ""},
        TokenCase{"RepeatedComma", "1,,2\n", {1, 0, 2}, ""},
        TokenCase{"BlankToken", "1, ,2\n", {1, 0, 2}, ""},
        TokenCase{"CommentOnly", "; nothing here\n   \n\n", {}, ""},
        TokenCase{"Crlf", "1,2\r\n3\r\n", {1, 2, 3}, ""},
        TokenCase{"Max", "65535\n", {65535}, ""},
        TokenCase{"TwoHexDigits", "0ah,1FH\n", {10, 31}, ""},
        TokenCase{"FourHexDigits", "1234h\n", {0x1234}, ""},
        TokenCase{"TooBig", "65536\n", {}, "Ошибка в data.dat, строка - 1, десятеричное значение больше 65535"},
        TokenCase{"VeryLongNumber", "1\n99999999999999999999999999\n", {},
                  "Ошибка в data.dat, строка - 2, десятеричное значение больше 65535"},
        TokenCase{"FiveHex", "12345h\n", {}, "Ошибка в data.dat, строка - 1, шестнадцатеричное значение имеет более 4-х символов"},
        TokenCase{"ThreeHex", "123h\n", {}, "Ошибка в data.dat, строка - 1, шестнадцатеричное значение имеет 3 символа"},
        TokenCase{"OneHex", "1h\n", {}, "Ошибка в data.dat, строка - 1, шестнадцатеричное значение имеет 1 символ"},
        TokenCase{"IllegalChar", "1\n; x here is a comment\n2,x\n", {}, "Ошибка в data.dat, строка - 3, недопустимый символ"},
        TokenCase{"Tab", "1\t2\n", {}, "Ошибка в data.dat, строка - 1, недопустимый символ"},
        TokenCase{"HexWithoutSuffix", "A0\n", {}, "Ошибка в data.dat, строка - 1, \"A0\" не является числом"},
        TokenCase{"SuffixInside", "1h2\n", {}, "Ошибка в data.dat, строка - 1, \"1h2\" не является числом"},
        TokenCase{"BlankInside", "0 A\n", {}, "Ошибка в data.dat, строка - 1, \"0 A\" не является числом"},
        TokenCase{"LoneH", "h\n", {}, "Ошибка в data.dat, строка - 1, \"h\" не является числом"},
        TokenCase{"HInsideHex", "1hhh\n", {}, "Ошибка в data.dat, строка - 1, шестнадцатеричное значение имеет 3 символа"},
        TokenCase{"HexDigitsWithH", "hhh\n", {}, "Ошибка в data.dat, строка - 1, \"hhh\" не является числом"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFileReader, BlockHeadersTakeTheValueIndex)
{
    // A header's position is the number of values on the lines before it, wherever it stands in
    // its own line: Data_Stanz comes after 4 and 5 in the text but gets 3, the count after 1,2,3.
    // The unknown name stores nothing, and the 7 behind it is still read.
    auto r = read("1,2,3\n[Data_Sekz]\n4,5 ; [Data_Stanz] is seen inside a comment\n6\n[Unknown] 7\n[Data_Sekz]8\n");
    ASSERT_TRUE(r->ok);
    EXPECT_EQ(r->d.ind(Block::Sekz), 7u);       // given twice: the last position counts
    EXPECT_EQ(r->d.ind(Block::Stanz), 3u);      // a header after ";" still counts
    EXPECT_EQ(r->values(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(DataFileReader, HeaderBeforeTheFirstNumberIsMissing)
{
    RecordingMessageBoxes boxes;
    ScopedMessageBoxes guard(boxes);
    DataFile d;
    uint8_t flag = 0;
    ASSERT_TRUE(readDataText("[Data_Graph_Fragm]\n1,2\n", d, flag));
    // Position 0 doubles as the mark for a block not found, so a header with no number before it
    // looks the same as no header.
    EXPECT_EQ(d.ind(Block::Graph_Fragm), 0u);
    EXPECT_FALSE(checkBlocksPresent(d, flag));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Не найден блок данных Data_Graph_Fragm в data.dat");
    EXPECT_EQ(boxes.shown[0].caption, "Ошибка!");
}

TEST(DataFileReader, ABlockEndsAtTheNextHeaderInTheFile)
{
    // Data_Sekz is empty; Data_Put, given twice, counts from its second header and ends at Data_Mig_Lamp;
    // its first header, which holds no position, ends no block: Data_Stanz runs on to Data_Gr_Str.
    auto r = read("1,2\n[Data_Sekz]\n[Data_Stanz] 3,4\n[Data_Put] 5\n[Data_Gr_Str] 6,7\n[Data_Put] 8,9,10\n"
                  "[Data_Mig_Lamp] 11\n");
    ASSERT_TRUE(r->ok);
    struct Case { Block b; uint32_t begin, end; };
    // Value indices, end exclusive. The numbers 1 and 2 fill 0 and 1, so Data_Sekz and Data_Stanz
    // both start at 2 and the first is empty. Data_Stanz holds 3, 4 and 5 at 2 to 4. Data_Mig_Lamp
    // has no header behind it and ends at the count of values, 11.
    const Case cases[] = {
        {Block::Sekz, 2, 2}, {Block::Stanz, 2, 5}, {Block::Gr_Str, 5, 7}, {Block::Put, 7, 10}, {Block::Mig_Lamp, 10, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r->d.ind(c.b), c.begin) << blockName(c.b);
        EXPECT_EQ(r->d.blockEnd(c.b), c.end) << blockName(c.b);
    }
    // An empty block has no word 0: the view goes by the block's end, although Data goes on and
    // holds the 3 of Data_Stanz at that index.
    EXPECT_THROW(BlockView(r->d, Block::Sekz).word(0), DataError);
}

TEST(DataFileReader, NamesHeaderBeforeTheFirstNumberLeavesTheNumbersNumbers)
{
    // The header inside the first comment line stands at value index 0: the names have not begun, so
    // the letters of a later line are still refused and the numbers are read as numbers.
    auto r = read("; [Data_Stanz_Name] written in a remark\n1,2,3\n");
    ASSERT_TRUE(r->ok);
    EXPECT_EQ(r->values(), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(r->d.ind(Block::Stanz_Name), 0u);
    EXPECT_EQ(r->d.Kod_Uchastka, 1);
    EXPECT_EQ(r->d.Nazv_Stanz, std::vector<std::string>(10));

    auto refused = read("; [Data_Stanz_Name]\n1,2\nМегион\n");
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->boxes.texts(), std::vector<std::string>{"Ошибка в data.dat, строка - 3, недопустимый символ"});
}

TEST(DataFileReader, ReversedBracketsNameNoBlock)
{
    // Both brackets are there but in the wrong order, so no name is taken from between them; the
    // text is refused and the position stays 0.
    auto r = read("1\n]Data_Sekz[\n");
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->d.ind(Block::Sekz), 0u);
}

TEST(DataFileReader, NamesAreCp866AndTakeTheRestOfTheFile)
{
    // "Мегион" and "Сургут" in code page 866, with a comma inside a later line and blanks around.
    const std::string megion = "\x8C\xA5\xA3\xA8\xAE\xAD";
    // The escapes are the raw bytes of the file. This name needs both runs of small letters: г is
    // 0xA3, while р, у and т lie from 0xE0 up.
    const std::string surgut = "\x91\xE3\xE0\xA3\xE3\xE2";
    // The fourth name holds the edges of the converted ranges: 0x80 А, 0xAF п, 0xE0 р, 0xEF я, 0xF0 Ё,
    // 0xF1 ё.
    auto r = read("1,2\n[Data_Stanz_Name] " + megion + " ,  " + surgut + "(f0/f1/f2)\nx y!, \x80\xAF\xE0\xEF\xF0\xF1\n");
    ASSERT_TRUE(r->ok) << (r->boxes.shown.empty() ? "" : r->boxes.shown[0].text);
    // Commas and line ends both part names, and blanks around a name go while those inside stay,
    // as in x y!. The last line end starts no fifth name.
    ASSERT_EQ(r->d.Nazv_Stanz.size(), 4u);
    EXPECT_EQ(r->d.Nazv_Stanz[0], "Мегион");
    EXPECT_EQ(r->d.Nazv_Stanz[1], "Сургут(f0/f1/f2)");
    EXPECT_EQ(r->d.Nazv_Stanz[2], "x y!");
    EXPECT_EQ(r->d.Nazv_Stanz[3], "АпряЁё");
    EXPECT_EQ(r->d.Kod_Uchastka, 1);
}

TEST(DataFileReader, DataGrowsPastItsFirstThousandWords)
{
    std::string text;
    // Each value equals its index, so a misplaced one would show at 2499. The comma after the last
    // number adds no value.
    for (int i = 0; i < 2500; ++i) text += std::to_string(i % 60000) + ",";
    auto r = read(text + "\n");
    ASSERT_TRUE(r->ok);
    EXPECT_EQ(r->d.valueCount, 2500u);
    EXPECT_EQ(r->d.Data[2499], 2499);
    // One word past the last value must exist and be 0.
    EXPECT_GE(r->d.Data.size(), 2501u);
    EXPECT_EQ(r->d.Data[2500], 0);
}

TEST(DataFileReader, MoreValuesThanIndicesCanAddressIsReported)
{
    std::string text;
    for (int i = 0; i < 65536; ++i) text += "1,";
    auto r = read(text + "\n");
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->flag, 1);
    ASSERT_EQ(r->boxes.shown.size(), 1u);
    EXPECT_EQ(r->boxes.shown[0].text, "Ошибка в data.dat, строка - 1, в файле больше 65535 чисел");
}

TEST(DataFileReader, UnreadableFileIsReported)
{
    // A missing file, a folder of that name, and an existing file whose reading fails (the process's
    // own memory file gives an input/output error at offset 0).
    const char* paths[] = {"/nonexistent/Data.dat", "/tmp", "/proc/self/mem"};
    for (const char* path : paths) {
        RecordingMessageBoxes boxes;
        ScopedMessageBoxes guard(boxes);
        DataFile d;
        uint8_t flag = 0;
        bool ok = true;
        EXPECT_NO_THROW(ok = readDataFile(path, d, flag)) << path;
        EXPECT_FALSE(ok) << path;
        EXPECT_EQ(flag, 1) << path;
        ASSERT_EQ(boxes.shown.size(), 1u) << path;
        EXPECT_EQ(boxes.shown[0].text, "Ошибка в data.dat, строка - 0, файл не читается") << path;
        EXPECT_EQ(boxes.shown[0].caption, "Error") << path;
    }
}

TEST(DataFileReader, PresenceCheckReportsOnlyTheFirstMissingInCheckOrder)
{
    // These numbers keep the first header off position 0, which would count as missing.
    std::string text = "1,2,3\n";
    // Everything but Data_Put and Data_Mig_Lamp, written in reverse order.
    for (int b = kBlockCount - 1; b >= 0; --b) {
        auto blk = static_cast<Block>(b);
        if (blk == Block::Put || blk == Block::Mig_Lamp) continue;
        // After this header the rest of the text is read as names, so it has to come last and is
        // added below the loop.
        if (blk == Block::Stanz_Name) continue;
        text += std::string("[") + blockName(blk) + "] 1\n";
    }
    text += "[Data_Stanz_Name] A\n";
    auto r = read(text);
    ASSERT_TRUE(r->ok);
    RecordingMessageBoxes boxes;
    ScopedMessageBoxes guard(boxes);
    uint8_t flag = 0;
    EXPECT_FALSE(checkBlocksPresent(r->d, flag));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Не найден блок данных Data_Put в data.dat"});
}
