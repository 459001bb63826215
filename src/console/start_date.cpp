#include "console/start_date.h"

#include "simulation/world.h"
#include "platform/message_box.h"

namespace vorn {

const char* const kMonthNames[12] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                  "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

namespace {

void warn(const std::string& text)
{
    platform::messageBoxes().show({text, "Предупреждение", platform::BoxIcon::Warning, platform::BoxButtons::Ok,
                                   platform::BoxModality::System});
}

// The day a refused or empty entry falls back to. Assigned as a string rather than a literal: GCC 12's
// inlined literal assignment raises false -Wrestrict warnings at -O2.
const std::string kFirstDay = "1";

}  // namespace

StartDate checkStartDate(std::string dayText, int monthIndex)
{
    for (char c : dayText)
        if (c < '0' || c > '9') {
            warn("Введено нецифровое значение в настройках");
            dayText = kFirstDay;
            break;
        }
    const bool selected = monthIndex >= 0 && monthIndex < 12;
    const int maxDay = selected ? daysInMonth(monthIndex + 1) : 31;

    // Digits only now; a long run of them is simply a number above any month's last day.
    size_t first = dayText.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? std::string() : dayText.substr(first);
    int day = digits.size() > 2 ? maxDay + 1 : (digits.empty() ? 0 : std::stoi(digits));
    if (day > maxDay) {
        warn("Дата не должна быть больше " + std::to_string(maxDay));
        day = maxDay;
        dayText = std::to_string(maxDay);
    }
    if (day == 0) {
        day = 1;
        dayText = kFirstDay;
    }
    StartDate d;
    d.dayText = dayText;
    d.monthIndex = selected ? monthIndex : 0;
    d.Mes = d.monthIndex + 1;
    d.Den = day;
    return d;
}

void applyStartDate(World& w, const StartDate& d)
{
    w.clock.Den = d.Den;
    w.clock.Mes = d.Mes;
    // The blank executed-movement sheet is drawn here once the graph window exists.
    startSimulation(w);
}

}  // namespace vorn
