#pragma once
// A fresh world with a fake tick count the test moves by hand.
#include "simulation/world.h"
#include "platform/ticks.h"

#include <gtest/gtest.h>

namespace vorn::test {

class SimTest : public ::testing::Test {
protected:
    SimTest()
    {
        platform::setTickSource([this] { return now; });
    }
    ~SimTest() override
    {
        platform::setTickSource(nullptr);
        platform::setRandomSource(nullptr);
    }

    // A call of the timer at tick t.
    int callAt(uint32_t t)
    {
        now = t;
        return Timer1Timer(w);
    }
    void setTime(int h, int m, int s, int tenth)
    {
        w.clock.Vrem_Chas = h;
        w.clock.Vrem_Min = m;
        w.clock.Vrem_Sek = s;
        w.clock.Vrem_Des = tenth;
    }
    // Seconds of the day, tenths dropped.
    int daySeconds() const { return (w.clock.Vrem_Chas * 60 + w.clock.Vrem_Min) * 60 + w.clock.Vrem_Sek; }

    uint32_t now = 1000;
    World w;
};

}  // namespace vorn::test
