// Track phrases and the track-to-section look-up.
#include "line_model/model_fixture.h"
#include "line_model/track_codes.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// Checks the wording of track numbers and the search for the section belonging to a station's
// track. A phrase comes from a number and a pattern that must match a known one exactly; otherwise
// the result is empty and an error box appears. The search reads a small data file built in memory
// and answers 0 when nothing matches.
TEST(TrackPhrase, EveryPatternAndCode)
{
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard(boxes);
    struct Case { int put; const char* pattern; const char* want; };
    // Above 100 the number is shown less 100 with an "А", so 102 reads "2А" and loses its ending;
    // 100 itself stays plain. Track 1 is written "I", and track 2 turns "с" into "со", though 12
    // does not.
    const Case cases[] = {
        {3, "с *-го", "с 3-го пути"},      {2, "с *-го", "со 2-го пути"},    {102, "с *-го", "со 2А пути"},
        {12, "с *-го", "с 12-го пути"},    {1, "с *-го", "с I-го пути"},     {101, "с *-го", "с IА пути"},
        {1, "на *-й", "на I-й путь"},      {3, "на *-й", "на 3-й путь"},     {2, "на *-й", "на 2-й путь"},
        {101, "на *-й", "на IА путь"},     {105, "*-й", "5А путь"},          {0, "*-й", "0-й путь"},
        {100, "*-й", "100-й путь"},        {101, "по *-му", "по IА пути"},   {4, "по *-му", "по 4-му пути"},
        {117, "", "17А"},                  {1, "", "I"},                     {7, "", "7"},
        {101, "", "IА"},
    };
    for (const Case& c : cases) EXPECT_EQ(Put_Str(c.put, c.pattern), c.want) << c.put << " " << c.pattern;
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(TrackPhrase, AnyOtherPatternIsRefused)
{
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard(boxes);
    // A trailing line break or space is enough for a refusal.
    for (const char* p : {"на *-й\r\n", "в *-м", "*", "с *-го "}) {
        EXPECT_EQ(Put_Str(3, p), "") << p;
        // Stops the test here, since the next lines read element 0.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, std::string("Неверный параметр \"") + p + "\"");
        EXPECT_EQ(boxes.shown[0].caption, "Ошибка");
        EXPECT_EQ(boxes.shown[0].icon, platform::BoxIcon::Error);
        EXPECT_EQ(boxes.shown[0].buttons, platform::BoxButtons::Ok);
        boxes.shown.clear();
    }
}

TEST(TrackSection, FirstRecordOfStationAndTrack)
{
    test::LineFixture f = test::smallLine();
    // Appended behind the line's own record, so the search must still answer 4, not 7.
    f.put.push_back({.sekz = 7, .stanz = 1, .code = 2, .use = 3});  // a second record for station 1 track 2
    const DataFile d = f.build();
    EXPECT_EQ(Vspom2(d, 1, 1), 3);
    EXPECT_EQ(Vspom2(d, 1, 9), 3);  // every record counts, the hidden one too
    EXPECT_EQ(Vspom2(d, 1, 2), 4);  // the first of two
    EXPECT_EQ(Vspom2(d, 2, 1), 6);
    EXPECT_EQ(Vspom2(d, 2, 2), 0);
    EXPECT_EQ(Vspom2(d, 3, 1), 0);
    EXPECT_EQ(Vspom2(d, 1, 0), 0);
}

}  // namespace
