#include "console/ui/sim_timer.h"

#include "platform/ticks.h"
#include "simulation/step_scheduler.h"

namespace vorn {

SimulationTimer::SimulationTimer(World& world, QObject* parent) : QObject(parent), world_(world)
{
    timer1_.setTimerType(Qt::PreciseTimer);
    connect(&timer1_, &QTimer::timeout, this, &SimulationTimer::tick);
}

void SimulationTimer::sync()
{
    if (world_.clock.Timer1 && !timer1_.isActive()) {
        sleepUntilDue(timer1_);
        timer1_.start();
    }
    if (!world_.clock.Timer1 && timer1_.isActive()) timer1_.stop();
}

void SimulationTimer::boxOpenChanged(bool open)
{
    if (open) {
        auto t = std::make_unique<QTimer>();
        t->setTimerType(Qt::PreciseTimer);
        connect(t.get(), &QTimer::timeout, this, &SimulationTimer::tick);
        sleepUntilDue(*t);
        t->start();
        boxTimers_.push_back(std::move(t));
    } else if (!boxTimers_.empty()) {
        boxTimers_.back()->stop();
        // The box may close from inside this timer's own handler: delete it later.
        boxTimers_.back().release()->deleteLater();
        boxTimers_.pop_back();
    }
}

void SimulationTimer::sleepUntilDue(QTimer& t)
{
    t.setInterval(static_cast<int>(msToNextSeries(world_.clock, platform::tickCount())));
}

void SimulationTimer::tick()
{
    // A stopped simulation runs no steps, whichever timer calls.
    Timer1Timer(world_);
    // The timer that called sleeps until the next series; a box's timer may be gone after a box
    // closed inside the steps.
    if (auto* t = qobject_cast<QTimer*>(sender()); t && t->isActive()) sleepUntilDue(*t);
}

}  // namespace vorn
