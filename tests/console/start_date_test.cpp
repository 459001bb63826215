// The start-date dialog's checks and the start of the simulation.
#include "console/start_date.h"

#include "simulation/world.h"
#include "platform/message_box.h"
#include "platform/ticks.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Runs checkStartDate over a table of typed days and month indexes with message boxes recorded
// instead of shown, then passes a checked date to applyStartDate and reads the world's clock. A
// bad day is corrected rather than refused: one that is too large drops to the month's last day,
// while zero, empty or non-digit text becomes 1. The later checks rely on the corrected number and
// text agreeing.
TEST(StartDate, ChecksOfDayAndMonth)
{
    const std::string nonDigit = "Введено нецифровое значение в настройках";
    struct Case { std::string day; int month; std::vector<std::string> warnings; int dayNumber, monthNumber; std::string text; };
    // Month indexes start at 0, so "31" with index 1 is February and becomes 28. Text that needs
    // no correction stays as typed: "007" gives day 7 but keeps its zeros, while "00" has the
    // value 0 and turns into "1". Index -1 is taken as January.
    const std::vector<Case> cases = {
        {"1", 0, {}, 1, 1, "1"},
        {"31", 1, {"Дата не должна быть больше 28"}, 28, 2, "28"},
        {"29", 1, {"Дата не должна быть больше 28"}, 28, 2, "28"},
        {"28", 1, {}, 28, 2, "28"},
        {"31", 3, {"Дата не должна быть больше 30"}, 30, 4, "30"},
        {"31", 11, {}, 31, 12, "31"},
        {"0", 0, {}, 1, 1, "1"},
        {"00", 5, {}, 1, 6, "1"},
        {"007", 6, {}, 7, 7, "007"},
        {"1a", 0, {nonDigit}, 1, 1, "1"},
        {"-3", 2, {nonDigit}, 1, 3, "1"},
        {" 5", 2, {nonDigit}, 1, 3, "1"},
        {"29", -1, {}, 29, 1, "29"},
        {"32", -1, {"Дата не должна быть больше 31"}, 31, 1, "31"},
        // Left open by the dialog's rules: empty is 0, a long digit string is just too big.
        {"", 3, {}, 1, 4, "1"},
        {"99999999999999999999", 3, {"Дата не должна быть больше 30"}, 30, 4, "30"},
        {"000000000000000000031", 0, {}, 31, 1, "000000000000000000031"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.day + "\" month " + std::to_string(c.month));
        platform::RecordingMessageBoxes boxes;
        platform::ScopedMessageBoxes guard(boxes);
        const StartDate d = checkStartDate(c.day, c.month);
        // Comparing whole lists also proves that an accepted day, or a silent correction such as
        // "0" to 1, opens no box.
        EXPECT_EQ(boxes.texts(), c.warnings);
        for (const auto& b : boxes.shown) {
            EXPECT_EQ(b.caption, "Предупреждение");
            EXPECT_EQ(b.icon, platform::BoxIcon::Warning);
        }
        EXPECT_EQ(d.Den, c.dayNumber);
        EXPECT_EQ(d.Mes, c.monthNumber);
        EXPECT_EQ(d.monthIndex, c.monthNumber - 1);
        EXPECT_EQ(d.dayText, c.text);
    }
}

TEST(StartDate, ClosingStartsTheSimulationAtMidnightOfThatDate)
{
    // A fixed tick makes the start values of Tik_Baza and Tik_Posl predictable; it is removed
    // before the checks so that it does not outlive this test.
    platform::setTickSource([] { return 123456u; });
    World w;
    applyStartDate(w, checkStartDate("15", 9));
    platform::setTickSource(nullptr);
    EXPECT_EQ(w.clock.Den, 15);
    EXPECT_EQ(w.clock.Mes, 10);
    EXPECT_TRUE(w.clock.Timer1);
    EXPECT_EQ(w.clock.Tik_Baza, 123456u);
    EXPECT_EQ(w.clock.Tik_Posl, 123456u);
    EXPECT_EQ(w.clock.Vrem_Chas * 3600 + w.clock.Vrem_Min * 60 + w.clock.Vrem_Sek + w.clock.Vrem_Des, 0);
}

}  // namespace
}  // namespace vorn
