#include "simulation/step_scheduler.h"

#include "simulation/world.h"
#include "platform/arith.h"
#include "platform/ticks.h"
#include "simulation/snapshot.h"
#include "simulation/step_guard.h"
#include "simulation/step_routines.h"

namespace vorn {
namespace {

constexpr uint32_t kStepMs = 100;      // one series of steps per 100 ms of real time
constexpr uint32_t kLagLimitMs = 150;  // behind by more than this, the catch-up limiter acts
constexpr uint32_t kCatchUpMs = 70;    // at most one passing call per 70 ms while behind

void stepBlink(World& w)
{
    Clock& c = w.clock;
    if (++c.Schet_Mig >= 11) {
        c.Schet_Mig = 0;
        w.port().Mig_Faza(1);
    }
    if (c.Schet_Mig == 4) w.port().Mig_Faza(0);
}

void stepTimeLines(World& w)
{
    const Clock& c = w.clock;
    if (c.Vrem_Des != 0 || c.Vrem_Sek % 10 != 0) return;
    w.port().timeLines(timeLineX(c.Vrem_Chas, c.Vrem_Min));
    if (c.Vrem_Sek == 0 && c.Vrem_Min % 5 == 0) w.port().ClearPGD();
}

void stepSnapshot(World& w)
{
    Clock& c = w.clock;
    if (c.Vrem_Des != 0) return;
    ++c.Sek_Posle_Sohr;
    // Every change of the interval resets the count, so it meets the interval exactly; ">=" only
    // keeps a count that somehow went past it from never saving again. The second that reaches it
    // builds the snapshot once and writes it to disk as well.
    const bool toDisk = c.Sek_Posle_Sohr >= w.settings.Sohr_Kajd_Min * 60;
    Sohr_Modeli(w, toDisk);
    if (toDisk) c.Sek_Posle_Sohr = 0;
}

}  // namespace

// The fixed order of a model step. A routine of a later subsystem joins with one entry at its place.
std::vector<StepRoutine> stepRoutines()
{
    return {
        {"clock", stepClock},
        {"selection time-out", Taimer_Tek_Stanz},
        {"blink", stepBlink},
        {"route protection", protectRoutesAhead},
        {"switch throws", Perevod_Strel},
        {"route commands", Obrab_Komand},
        {"haul directions", Smena_Napr},
        {"approach bells", Zvonok_Podhod},
        {"route release", Razmik_Marsh},
        {"permission lamps", Taimer_Stanz},
        {"trains", Dvij_Poezd},
        {"duty-officer tasks", Zadan_DSP_Takt, true},
        {"simulated duty officers", Avtom_DSP, true},
        {"formation plan", Obrab_Plan_Form},
        {"unscheduled trains", Avtom_Formir},
        {"approach queues", runApproachQueues},
        {"time lines", stepTimeLines},
        {"snapshot", stepSnapshot},
    };
}

StepScheduler::StepScheduler() : routines_(stepRoutines()) {}

void stepClock(World& w)
{
    Clock& c = w.clock;
    Port& port = w.port();
    bool hours = false, minutes = false;
    if (++c.Vrem_Des >= 10) {
        port.clockColon(true);
        c.Vrem_Des = 0;
        if (++c.Vrem_Sek >= 60) {
            c.Vrem_Sek = 0;
            minutes = true;
            if (++c.Vrem_Min >= 60) {
                c.Vrem_Min = 0;
                hours = true;
                if (++c.Vrem_Chas >= 24) {
                    c.Vrem_Chas = 0;
                    const int d = Sled_Den(c.Den, c.Mes);
                    c.Den = d / 100;
                    c.Mes = d % 100;
                }
            }
        }
    }
    if (hours) {
        port.Ris_Cifra(0, c.Vrem_Chas / 10 == 0 ? 10 : c.Vrem_Chas / 10);
        port.Ris_Cifra(1, c.Vrem_Chas % 10);
    }
    if (minutes) {
        port.Ris_Cifra(2, c.Vrem_Min / 10);
        port.Ris_Cifra(3, c.Vrem_Min % 10);
    }
    if (c.Vrem_Des == 4) port.clockColon(false);
}

int timeLineX(int hour, int min)
{
    return static_cast<int>(divRoundHalfEven((hour * 60 + min) * 18, 10)) + 120;
}

void modelStep(World& w)
{
    const bool builtIn = w.data.Kod_Uchastka == 1;
    // Indexed, not iterated: a routine may run nested steps (a message box) but never changes the list.
    const auto& list = w.scheduler.routines();
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].builtInLineOnly || builtIn) guardStep(w, [&] { list[i].run(w); });
}

uint32_t msToNextSeries(const Clock& c, uint32_t now)
{
    if (!c.Timer1) return kStepMs;
    const uint32_t lag = now - c.Tik_Baza;
    if (lag > kLagLimitMs) {
        const uint32_t since = now - c.Tik_Posl;
        return since >= kCatchUpMs ? 0 : kCatchUpMs - since;
    }
    return lag >= kStepMs ? 0 : kStepMs - lag;
}

int Timer1Timer(World& w)
{
    Clock& c = w.clock;
    if (!c.Timer1) return 0;
    const uint32_t now = platform::tickCount();
    const uint32_t lag = now - c.Tik_Baza;
    if (lag > kLagLimitMs && now - c.Tik_Posl < kCatchUpMs) return 0;
    c.Tik_Posl = now;
    if (lag < kStepMs) return 0;
    c.Tik_Baza += kStepMs;
    int steps = 0;
    // The speed-up is read again after every step: a pause or an operator message inside a step
    // ends the series after it.
    do {
        modelStep(w);
        ++steps;
    } while (steps <= c.Uskor_Vrem);
    return steps;
}

}  // namespace vorn
