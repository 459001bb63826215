#pragma once
// The main window's simulation timer `Timer1`: calls the step scheduler while the simulation runs.
// It does not poll: after every call it sleeps until the next series of steps is due by the pacing
// rules (`msToNextSeries`), and wakes at once when a series is due already (after a stall). Qt never
// delivers a timer's event again while its own handler is running, so a message box opened inside a
// step would freeze the clock under it; therefore every box that opens starts one more pacing timer
// driving the same handler, stopped when that box closes. The pacing by the tick count keeps the
// extra calls from running extra steps.
#include "simulation/world.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace vorn {

class SimulationTimer : public QObject {
    Q_OBJECT
public:
    explicit SimulationTimer(World& world, QObject* parent = nullptr);
    // Starts or stops `Timer1` as the clock says.
    void sync();
    // A message box opened (true) or closed (false); boxes close in the reverse order of opening.
    void boxOpenChanged(bool open);
    bool active() const { return timer1_.isActive(); }
    int boxTimers() const { return static_cast<int>(boxTimers_.size()); }

    // The interval the timer sleeps now (tests).
    int interval() const { return timer1_.interval(); }

private:
    void tick();
    // The timer sleeps until the next series is due.
    void sleepUntilDue(QTimer& t);

    World& world_;
    QTimer timer1_;
    std::vector<std::unique_ptr<QTimer>> boxTimers_;
};

}  // namespace vorn
