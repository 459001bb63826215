#pragma once
// The checks of the start-date dialog `TForm_Date` and the start of the simulation when it closes.
#include <string>

namespace vorn {

struct World;

// The twelve month names of the dialog's month box, in the genitive ("января" ...).
extern const char* const kMonthNames[12];

struct StartDate {
    std::string dayText;  // the day field as the dialog leaves it
    int Den = 1;
    int Mes = 1;
    int monthIndex = 0;   // the month box's selection 0..11
};

// The dialog's checks of its day text and month selection (−1 for none), with their warning boxes
// ("Предупреждение"): a character that is not a digit resets the day to 1, a day beyond the month's
// last becomes that day, 0 (also an empty field) becomes 1, no month selected means January.
StartDate checkStartDate(std::string dayText, int monthIndex);

// Closing the dialog: the date takes the checked values, the blank executed-movement sheet is drawn
// (when that window exists) and the simulation starts at 00:00:00 of that date.
void applyStartDate(World& w, const StartDate& d);

}  // namespace vorn
