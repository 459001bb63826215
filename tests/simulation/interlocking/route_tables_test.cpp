// The load-time check of the route tables and of the switch and haul data the interlocking indexes by.
#include "simulation/interlocking/route_tables.h"

#include "simulation/interlocking/interlocking_fixture.h"

#include <functional>

namespace vorn {
namespace {

using test::LineFixture;
using test::route;
using test::routeTable;

// Runs damaged and sound copies of one small line through the load-time check, and through route
// lookup without that check. Each test builds its own LineFixture, alters it, loads it into the
// shared world w, and then reads the result from the return value, from w and from the recorded
// message boxes. The alteration has to come before load.
class RouteTables : public test::InterlockingTest {
protected:
    // Left empty so that nothing is loaded ahead of the test, which calls load itself once its
    // line has been altered.
    void SetUp() override {}
};

TEST_F(RouteTables, LoadCheckReportsWhatTheInterlockingWouldIndexOutOfRange)
{
    struct Case {
        const char* what;
        std::function<void(LineFixture&)> change;
        const char* found;  // part of the box's text; "" when the data is sound
    };
    // Each change touches one block or field, so the expected text can name the bad value: route's
    // last argument 3 gives "неверная стрелка 3", its third argument 40 gives "мигающей лампы 40".
    // Hauls are counted from 1 in the text, so pereg[1] is reported as haul 2.
    const Case cases[] = {
        {"the small line", [](LineFixture&) {}, ""},
        {"a table ending before a station's group: no routes there", [](LineFixture& f) { f[Block::Marsh_M] = {2, 0}; }, ""},
        {"a switch that does not exist",
         [](LineFixture& f) { f[Block::Marsh_P] = routeTable({route(11, 21, 0, 11, 21, 3)}); }, "неверная стрелка 3"},
        {"a switch position other than 0 and 1",
         [](LineFixture& f) { f[Block::Marsh_P] = routeTable({route(11, 21, 0, 11, 21, 201)}); }, "неверная стрелка 201"},
        {"a blink entry beyond Data_Mig_Lamp",
         [](LineFixture& f) { f[Block::Marsh_M] = routeTable({route(11, 21, 40, 11, 21, 1)}); }, "мигающей лампы 40"},
        {"a last section 0", [](LineFixture& f) { f[Block::Marsh_P] = routeTable({route(11, 21, 0, 11, 0, 1)}); },
         "неверная секция 0000h"},
        {"a group whose records run past the block",
         [](LineFixture& f) { f[Block::Marsh_P] = {2, 0, 2, 2, 11, 21, 0, 1, 11, 21, 1, 0}; }, "выходят за конец блока"},
        {"a haul whose last block lamp lies below the first",
         [](LineFixture& f) { f.pereg[1][10] = 85; }, "у перегона 2 последняя лампа блок-участков меньше первой"},
        {"a switch without a switch section", [](LineFixture& f) { f.header[2] = 3; }, "нет секции стрелки 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineFixture f = test::interlockingLine();
        c.change(f);
        // World and recorded boxes start anew, so the flag and the single box checked below belong
        // to this case alone.
        w = ConsoleState{};
        boxes.shown.clear();
        load(f);
        const bool ok = checkRouteTables(w);
        // Wrapping found in a std::string compares its characters; comparing the bare pointer with
        // "" would not.
        EXPECT_EQ(ok, std::string(c.found).empty());
        EXPECT_EQ(w.Flag_Oshibki_Dannyh, ok ? 0 : 1);
        if (ok) {
            EXPECT_TRUE(boxes.shown.empty());
            continue;
        }
        // A fatal check, because the next lines index shown[0].
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, "Ошибка данных");
        EXPECT_NE(boxes.shown[0].text.find(c.found), std::string::npos) << boxes.shown[0].text;
    }
}

// At run time a record with a bad number is refused when it is looked up, and said once.
TEST_F(RouteTables, BadRecordIsRefusedAndReportedOnce)
{
    LineFixture f = test::interlockingLine();
    // checkRouteTables is not called in this test, so the lookup itself has to notice switch 3.
    f[Block::Marsh_P] = routeTable({route(11, 21, 0, 11, 21, 3)});
    load(f);
    EXPECT_FALSE(Nayti_Marsh(w, 2, 11, 21, 0));
    EXPECT_EQ(w.interlocking.Kol_Strel_Marsh, 2);
    EXPECT_FALSE(findRoute(w, 2, 11, 21, false));
    // Both Nayti_Marsh and findRoute have met the bad record by now, yet one text is expected.
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_TRUE(Nayti_Marsh(w, 2, 11, 22, 1));
    // The bad record in Marsh_P does not stop a lookup in Marsh_M. The result is an index into the
    // whole data, hence the block's start plus 4.
    EXPECT_EQ(w.interlocking.Ind_Marsh, w.data.ind(Block::Marsh_M) + 4);
    EXPECT_FALSE(Nayti_Marsh(w, 3, 11, 21, 0));  // a group without records
    EXPECT_EQ(w.interlocking.Kol_Strel_Marsh, 2);
}

}  // namespace
}  // namespace vorn
