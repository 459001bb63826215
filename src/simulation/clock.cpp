/*
 * Changes the clock state for pause, speed and start, then tells the world's port that the timer
 * changed. Speed keys pressed during a pause return early and notify nobody.
 */
#include "simulation/clock.h"

#include "simulation/world.h"
#include "platform/ticks.h"

namespace vorn {

int daysInMonth(int monthNumber)
{
    switch (monthNumber) {
    case 2: return 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
    }
}

int Sled_Den(int dayNumber, int monthNumber)
{
    // For 30 April, 31 exceeds 30, so the result is 100 + 5 = 105, the first of May.
    if (dayNumber + 1 <= daysInMonth(monthNumber)) return (dayNumber + 1) * 100 + monthNumber;
    return 100 + (monthNumber >= 12 ? 1 : monthNumber + 1);
}

// 3112 becomes 12 * 100 + 31 = 1231.
int DDMM_V_MMDD(int d) { return (d % 100) * 100 + d / 100; }

namespace {

void changed(World& w)
{
    w.port().timerChanged();
}

}  // namespace

void ActionPExecute(World& w)
{
    Clock& c = w.clock;
    if (c.Timer1) {
        c.Timer1 = false;
        c.Label_pause = "Пауза";
        c.Uskor_Vrem = 0;
    } else {
        c.Timer1 = true;
        // Rebasing to now keeps the time spent paused from counting as steps due.
        c.Tik_Baza = platform::tickCount();
        c.Label_pause.clear();
    }
    changed(w);
}

void ActionPlusExecute(World& w)
{
    Clock& c = w.clock;
    if (!c.Timer1) return;
    if (c.Uskor_Vrem < kMaxSpeedUp) ++c.Uskor_Vrem;
    // The stored value is one less than the factor shown, so 499 reads "x 500".
    c.Label_pause = "x " + std::to_string(c.Uskor_Vrem + 1);
    changed(w);
}

void ActionMinusExecute(World& w)
{
    Clock& c = w.clock;
    if (!c.Timer1) return;
    c.Uskor_Vrem = 0;
    c.Tik_Baza = c.Tik_Posl = platform::tickCount();
    c.Label_pause.clear();
    changed(w);
}

void startSimulation(World& w)
{
    Clock& c = w.clock;
    c.Tik_Baza = c.Tik_Posl = platform::tickCount();
    c.Timer1 = true;
    changed(w);
}

}  // namespace vorn
