#pragma once
// The simulated clock and date, the speed-up and the pause: the state the step scheduler paces and
// advances, the date helpers, and the three operations of the pause and speed keys.
#include <cstdint>
#include <string>

namespace vorn {

struct World;

struct Clock {
    // `Timer1` enabled: the simulation runs exactly while this is set.
    bool Timer1 = false;
    uint32_t Tik_Baza = 0;   // the next series of steps is due 100 ms after this tick
    uint32_t Tik_Posl = 0;   // tick of the last timer call that passed the catch-up test
    int32_t Uskor_Vrem = 0;  // 0..499: model steps per timer call minus one

    int32_t Vrem_Chas = 0, Vrem_Min = 0, Vrem_Sek = 0;
    int32_t Vrem_Des = 0;  // tenths 0..9: the phase of the model step
    int32_t Den = 1, Mes = 1;
    int32_t Schet_Mig = 0;       // blink step counter 0..10
    int32_t Sek_Posle_Sohr = 0;  // simulated seconds since the last disk save

    // The text of the main window's `Label_pause`: "Пауза", "x N" or empty.
    std::string Label_pause;
};

constexpr int32_t kMaxSpeedUp = 499;

// Days of month 1..12: 28 for February in every year, 30 for April, June, September, November,
// 31 for the others (and for a number that is no month).
int daysInMonth(int monthNumber);
// The following day as day·100 + month; 31 December gives 101.
int Sled_Den(int dayNumber, int monthNumber);
// day·100 + month into month·100 + day, so that dates compare in calendar order.
int DDMM_V_MMDD(int d);

// The pause key P: stops a running simulation ("Пауза", speed-up 0) or resumes a stopped one at real
// time. Callers that only want to stop test `Timer1` first.
void ActionPExecute(World& w);
// The "=" key: one step faster while running, up to x 500.
void ActionPlusExecute(World& w);
// The "-" key and every operator message: back to real time while running.
void ActionMinusExecute(World& w);
// Sets both tick bases to now and switches `Timer1` on (the start-date dialog, a loaded snapshot).
void startSimulation(World& w);

}  // namespace vorn
