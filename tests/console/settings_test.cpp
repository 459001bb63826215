// The settings file "Vorn.ini": defaults, tolerant reading, ranges, the written text, failures; the
// scenario settings in the snapshot header.
#include "console/settings.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder, the path of a settings file in it that does not exist yet, and
// a recorder that collects message boxes instead of showing them. Tests that only parse or format
// text do without it and use the plain SettingsText and ScenarioBytes suites.
class SettingsFile : public ::testing::Test {
protected:
    SettingsFile() : guard(boxes)
    {
        // The process number keeps test programs running at the same time out of each other's
        // folders. Tests within one process share the name, so the folder is emptied before use as
        // well as after.
        dir = fs::temp_directory_path() / ("vorn_ini_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "Vorn.ini").string();
    }
    ~SettingsFile() override { fs::remove_all(dir); }

    fs::path dir;
    std::string path;
    // Must stay declared before the guard: members are built in this order and destroyed in
    // reverse, so the recorder exists for as long as the guard refers to it.
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
};

// Compared byte for byte with the written file, so a new key, another default or another key order
// has to be repeated here. Flags are written as 1 or 0 and lines end in CR LF.
const char* const kDefaultText =
    "[Setting]\r\n"
    "Pokaz_Knopki=1\r\nPodskazki=1\r\nSohr_Kajd=1\r\nSohr_GID=1\r\nNe_skrivat_menu=1\r\nBez_Zagol=0\r\n"
    "Dokl=1\r\nGolos=1\r\nVse_Tochki=0\r\nSohr_Kajd_Min=10\r\nVsego_Zagr=10\r\nVsego_File=10\r\nVid=1\r\n"
    "Fon_Blue=80\r\nFon_Green=128\r\nFon_Red=80\r\nYarkost=100\r\n";

TEST_F(SettingsFile, MissingFileGivesTheDesignValuesAndClosingWritesAllKeysInOrder)
{
    Settings s;
    s.Vid = 2;  // a view chosen before the file is read still falls back to 1
    // With three views, 2 would be a valid choice, so the fall back to 1 comes from the missing
    // file and not from the range.
    s.viewCount = 3;
    readSettingsFile(s, path);
    EXPECT_EQ(s.Vid, 1);
    EXPECT_TRUE(s.Pokaz_Knopki && s.Golos && !s.Bez_Zagol && !s.Vse_Tochki);
    EXPECT_EQ(s.Yarkost, 100);
    ASSERT_TRUE(writeSettingsFile(s, path));
    std::string text;
    ASSERT_TRUE(platform::readWholeFile(path, text));
    EXPECT_EQ(text, kDefaultText);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SettingsFile, RoundTripOfChangedValues)
{
    Settings s;
    // Both objects need the same viewCount: it is not stored in the file, and with fewer views the
    // 4 in Vid would be cut down on reading. The other values also lie within their ranges, since
    // reading would otherwise change them.
    s.viewCount = 4;
    s.Pokaz_Knopki = false;
    s.Sohr_GID = false;
    s.Bez_Zagol = true;
    s.Golos = false;
    s.Vse_Tochki = true;
    s.Sohr_Kajd_Min = 240;
    s.Vsego_Zagr = 1;
    s.Vsego_File = 99;
    s.Vid = 4;
    s.Fon_Blue = 0;
    s.Fon_Green = 255;
    s.Fon_Red = 17;
    s.Yarkost = 50;
    ASSERT_TRUE(writeSettingsFile(s, path));
    Settings back;
    back.viewCount = 4;
    readSettingsFile(back, path);
    // Goes through the program's own key table, so a key added there is compared too, though only
    // with its default unless a value is set above. A key has either a flag or a number member.
    for (const SettingKey& k : settingKeys()) {
        if (k.flag) EXPECT_EQ(back.*k.flag, s.*k.flag) << k.key;
        else EXPECT_EQ(back.*k.number, s.*k.number) << k.key;
    }
}

TEST(SettingsText, TolerantReadingAndRanges)
{
    // Exactly one of the two member pointers is set in a case; a flag is compared as 0 or 1.
    struct Case { const char* what; const char* text; int Settings::*number; bool Settings::*flag; int expected; };
    // Two rules meet here. Text that is no number leaves the default, so 3x gives 80, and so does
    // 99999999999, which is too long and is not cut to the upper limit. A number that can be read
    // but is out of range goes to the nearest limit: -5 gives 0 and a brightness of 300 gives 150.
    const Case cases[] = {
        {"missing key", "[Setting]\nFon_Red=7\n", &Settings::Fon_Blue, nullptr, 80},
        {"a number", "[Setting]\nFon_Blue=33\n", &Settings::Fon_Blue, nullptr, 33},
        {"blanks around", "[Setting]\n  Fon_Blue =  33 \r\n", &Settings::Fon_Blue, nullptr, 33},
        {"not a number", "[Setting]\nFon_Blue=3x\n", &Settings::Fon_Blue, nullptr, 80},
        {"empty value", "[Setting]\nFon_Blue=\n", &Settings::Fon_Blue, nullptr, 80},
        {"too long to be a number", "[Setting]\nFon_Blue=99999999999\n", &Settings::Fon_Blue, nullptr, 80},
        {"below range", "[Setting]\nFon_Blue=-5\n", &Settings::Fon_Blue, nullptr, 0},
        {"brightness above", "[Setting]\nYarkost=300\n", &Settings::Yarkost, nullptr, 150},
        {"brightness below", "[Setting]\nYarkost=10\n", &Settings::Yarkost, nullptr, 50},
        {"autosave 0", "[Setting]\nSohr_Kajd_Min=0\n", &Settings::Sohr_Kajd_Min, nullptr, 1},
        {"copies 100", "[Setting]\nVsego_Zagr=100\n", &Settings::Vsego_Zagr, nullptr, 99},
        {"view above S", "[Setting]\nVid=7\n", &Settings::Vid, nullptr, 3},
        {"view not a number", "[Setting]\nVid=two\n", &Settings::Vid, nullptr, 1},
        {"names without case", "[SETTING]\nfon_blue=12\n", &Settings::Fon_Blue, nullptr, 12},
        {"byte-order mark", "\xEF\xBB\xBF[Setting]\r\nFon_Blue=12\r\n", &Settings::Fon_Blue, nullptr, 12},
        {"other section", "[Other]\nFon_Blue=12\n[Setting]\n", &Settings::Fon_Blue, nullptr, 80},
        {"first occurrence", "[Setting]\nFon_Blue=1\nFon_Blue=2\n", &Settings::Fon_Blue, nullptr, 1},
        {"comment line", "[Setting]\n;Fon_Blue=1\n", &Settings::Fon_Blue, nullptr, 80},
        {"no section", "Fon_Blue=1\n", &Settings::Fon_Blue, nullptr, 80},
        {"true is non-zero", "[Setting]\nBez_Zagol=2\n", nullptr, &Settings::Bez_Zagol, 1},
        {"false", "[Setting]\nGolos=0\n", nullptr, &Settings::Golos, 0},
        {"Boolean not a number", "[Setting]\nGolos=yes\n", nullptr, &Settings::Golos, 1},
        {"negative is true", "[Setting]\nVse_Tochki=-1\n", nullptr, &Settings::Vse_Tochki, 1},
    };
    for (const Case& c : cases) {
        Settings s;
        // This is the upper limit for Vid, so a stored 7 becomes 3.
        s.viewCount = 3;
        readSettingsText(s, c.text);
        if (c.number) EXPECT_EQ(s.*c.number, c.expected) << c.what;
        else EXPECT_EQ(s.*c.flag ? 1 : 0, c.expected) << c.what;
    }
    // With a single view every stored view is view 1.
    Settings one;
    readSettingsText(one, "[Setting]\nVid=5\n");
    EXPECT_EQ(one.Vid, 1);
}

TEST(SettingsText, OtherSectionsAndUnknownKeysAreKept)
{
    // The old text has bare LF line ends, a comment, foreign sections before and after, and one
    // known and one unknown key in its own section.
    const std::string old = "; mine\n[Window]\nLeft=5\n\n[Setting]\nYarkost=60\nMine=1\n[Tail]\nX=1\n";
    Settings s;
    readSettingsText(s, old);
    const std::string text = settingsText(s, old);
    EXPECT_EQ(text.rfind("; mine\r\n[Window]\r\nLeft=5\r\n\r\n[Setting]\r\nPokaz_Knopki=1\r\n", 0), 0u);
    // The known keys are written in table order, with Yarkost last, and the unknown Mine follows
    // them inside the section. The old line Yarkost=60 is replaced by the new one, not kept beside
    // it.
    EXPECT_NE(text.find("Yarkost=60\r\nMine=1\r\n[Tail]\r\nX=1\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Yarkost=60"), text.rfind("Yarkost="));  // written once
    Settings back;
    readSettingsText(back, text);
    EXPECT_EQ(back.Yarkost, 60);
}

TEST_F(SettingsFile, FailedWriteIsTold)
{
    // A folder that does not exist, and a folder standing where the file should be.
    const std::string paths[] = {(dir / "missing" / "Vorn.ini").string(), (dir / "Vorn.ini").string()};
    // Made only after the paths are listed but before the loop, so both obstacles stand when the
    // first write is tried.
    fs::create_directories(dir / "Vorn.ini");
    for (const std::string& p : paths) {
        // Each path has to produce one box of its own, so the box of the path before is dropped.
        boxes.shown.clear();
        EXPECT_FALSE(writeSettingsFile(Settings{}, p));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Не удалось записать файл Vorn.ini: настройки не сохранены.");
        EXPECT_EQ(boxes.shown[0].caption, "Ошибка!");
        EXPECT_EQ(boxes.shown[0].icon, platform::BoxIcon::Error);
    }
    EXPECT_TRUE(fs::is_directory(dir / "Vorn.ini"));
    // The one entry is the folder Vorn.ini itself, so the missing folder was not created either.
    // The empty braces are the end iterator.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);  // no temporary left behind
}

TEST(ScenarioBytes, FromAndToTheHeader)
{
    // A fresh start: the header is all zero.
    std::array<uint8_t, kSnapshotHeaderSize> header{};
    Settings s;
    // Zero is below the range of the two Max_Opozd values, which are raised to 1; the other
    // numbers accept 0.
    scenarioFromHeader(s, header);
    EXPECT_FALSE(s.Avtom_Formir);
    EXPECT_EQ(s.Max_Opozd_Pass, 1);
    EXPECT_EQ(s.Max_Opozd_Gruz, 1);
    EXPECT_EQ(s.Sr_Opozd_Pass, 0);
    EXPECT_EQ(s.Sr_Opozd_Gruz, 0);
    EXPECT_EQ(s.Avt_Form_Nij, 0);
    EXPECT_EQ(s.Avt_Form_Sever, 0);

    // A saved header, one value out of range each side.
    header.fill(0xEE);
    // These seven bytes fill the header from byte 19 to its end, in the order of the checks below.
    // Any non-zero first byte means true, and 200 is cut to the limit of 12.
    const uint8_t saved[] = {7, 3, 200, 4, 9, 0, 10};
    std::copy(std::begin(saved), std::end(saved), header.begin() + 19);
    scenarioFromHeader(s, header);
    EXPECT_TRUE(s.Avtom_Formir);
    EXPECT_EQ(s.Max_Opozd_Pass, 3);
    EXPECT_EQ(s.Max_Opozd_Gruz, 12);
    EXPECT_EQ(s.Sr_Opozd_Pass, 4);
    EXPECT_EQ(s.Sr_Opozd_Gruz, 9);
    EXPECT_EQ(s.Avt_Form_Nij, 0);
    EXPECT_EQ(s.Avt_Form_Sever, 10);

    std::array<uint8_t, kSnapshotHeaderSize> out{};
    out.fill(0x55);
    // Writes the values as held, not the bytes once read: 7 comes back as 1 and 200 as 12. The
    // filler 0x55 shows that the 19 bytes before them are left alone.
    scenarioToHeader(s, out);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 19, out.end()), (std::vector<uint8_t>{1, 3, 12, 4, 9, 0, 10}));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 19), std::vector<uint8_t>(19, 0x55));
}

TEST_F(SettingsFile, CreationTakesTheHeaderThenTheFile)
{
    ASSERT_TRUE(platform::writeFileAtomically(path, "[Setting]\nVid=9\nDokl=0\n"));
    std::array<uint8_t, kSnapshotHeaderSize> header{};
    header[19] = 1;
    header[24] = 6;
    Settings s;
    // The view count must be in place before the file is read, since it limits Vid: the stored 9
    // becomes 2. Bytes 19 and 24 of the header supply Avtom_Formir and Avt_Form_Nij, and the zero
    // in byte 20 becomes a Max_Opozd_Pass of 1.
    initSettings(s, 2, header, path);
    EXPECT_EQ(s.viewCount, 2);
    EXPECT_EQ(s.Vid, 2);
    EXPECT_FALSE(s.Dokl);
    EXPECT_TRUE(s.Avtom_Formir);
    EXPECT_EQ(s.Avt_Form_Nij, 6);
    EXPECT_EQ(s.Max_Opozd_Pass, 1);
}

}  // namespace
}  // namespace vorn
