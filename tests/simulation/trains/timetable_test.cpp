// `Vrem_Stoyanki`: scheduled times, minutes to departure and dwells from the timetable threads and the
// stations' dwell bases.
#include "simulation/trains/timetable.h"

#include "simulation/trains/train_fixture.h"

namespace vorn::test {
namespace {

class VremStoyanki : public TrainTest {
protected:
    void SetUp() override
    {
        LineFixture f = straightLine();
        f.stanz[0].ost = {0, 0, 0, 0, 0, 45};  // station 1: no passenger base, freight base 45 min
        f.stanz[1].ost = {0, 0, 0, 0, 9, 0};   // station 2: passenger base 9 min, no freight base
        // Threads: numbers (4 words), end station, two label kinds, then (station, arrival, departure).
        f[Block::Graf_Gruz_Ch] = {2002, 0, 0, 0, 1, 0, 0, 2, 0, 900, 1, 930, 1000, 0xFFFF};
        f[Block::Graf_Gruz_N] = {2001, 2003, 0, 0, 2, 0, 0, 1, 0, 2350, 2, 10, 20, 0xFFFF};
        f[Block::Graf_Pass_N] = {951, 851, 0, 0, 2, 0, 0, 1, 755, 800, 2, 830, 835, 0xFFFF};
        f[Block::Graf_Pass_Ch] = {952, 0, 0, 0, 1, 0, 0, 2, 0, 900, 1, 930, 935, 0xFFFF};
        load(f);
    }
    void now(int h, int m)
    {
        w.clock.Vrem_Chas = h;
        w.clock.Vrem_Min = m;
    }
    TRec_Poezd gruz(int form, int nazn)
    {
        TRec_Poezd p;
        p.vid_dvij = 1;
        p.stanz_form = static_cast<uint8_t>(form);
        p.stanz_nazn = static_cast<uint8_t>(nazn);
        return p;
    }
};

TEST_F(VremStoyanki, ScheduledTimeAndMinutesToDeparture)
{
    now(8, 10);
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 2, 951, 1), 7 * 60 + 55);  // the arrival
    EXPECT_EQ(Vrem_Stoyanki(w, 2, 2, 952, 1), 9 * 60);       // passing: the departure
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 2, 953, 1), 0);            // no thread
    EXPECT_EQ(Vrem_Stoyanki(w, 2, 2, 951, 2), 25);
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 2, 951, 2), 0);            // departure passed
    // Over midnight: the departure 00:20 is 30 minutes ahead at 23:50; 23:50 is 20 minutes behind
    // at 00:10.
    now(23, 50);
    EXPECT_EQ(Vrem_Stoyanki(w, 2, 1, 2001, 2), 30);
    now(0, 10);
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 1, 2001, 2), 0);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

TEST_F(VremStoyanki, PassengerDwells)
{
    ScriptedDraws r;
    now(8, 10);
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 2, 951, 0), 1);  // suburban: still one minute after its time
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 2, 851, 0), 0);
    EXPECT_EQ(Vrem_Stoyanki(w, 2, 2, 951, 0), 25);  // the base 9 is below the 25 minutes left
    now(8, 30);
    r({2});
    EXPECT_EQ(Vrem_Stoyanki(w, 2, 2, 951, 0), 9 + 2);  // base 9 plus R(3)
    EXPECT_EQ(r.asked.back(), 3);
    EXPECT_EQ(Vrem_Stoyanki(w, 2, 2, 952, 0), 0);  // its thread passes station 2
    EXPECT_EQ(Vrem_Stoyanki(w, 2, 2, 953, 0), 0);  // no thread
}

TEST_F(VremStoyanki, FreightDwells)
{
    ScriptedDraws r;
    now(9, 20);
    TRec_Poezd through = gruz(19, 14);
    r({20, 5});
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 1, 2002, 0, &through), 75);  // 40 minutes left: at least 70 + R(6)
    r({20, 0});
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 1, 2002, 0, &through), 70);
    TRec_Poezd form = gruz(1, 14);
    r({59});
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 1, 2002, 0, &form), 179);  // at its origin 120 + R(60)
    TRec_Poezd nazn = gruz(19, 1);
    r({3, 100});
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 1, 2002, 0, &nazn), 45 + 3 + 100);  // at its destination
    now(8, 0);                                                          // 120 minutes left
    r({10});
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 1, 2002, 0, &through), 55);
    // Without a thread the dwell rules answer in every mode; without a base, no dwell.
    r({1});
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 1, 2005, 1, &through), 46);
    EXPECT_EQ(Vrem_Stoyanki(w, 2, 1, 2002, 0, &through), 0);
    // A light locomotive: 5 + R(6) where freight trains stop.
    r({4});
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 4, 4001, 0), 9);
    EXPECT_EQ(Vrem_Stoyanki(w, 2, 4, 4001, 0), 0);
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 3, 4001, 0), 0);
}

TEST_F(VremStoyanki, FreightUsesTheRecordItIsAskedAbout)
{
    ScriptedDraws r;
    now(9, 20);
    // Two trains with the same number on the line; the second is the one asked about.
    TRec_Poezd& a = poezd(1, 0, 3, 5000, 3, 8000, 3000);
    a.stanz_form = 1;
    TRec_Poezd& b = poezd(1, 0, 9, 5000, 9, 8000, 3000);
    b.nom = a.nom;
    b.stanz_form = 19;
    r({20, 5});
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 1, a.nom, 0, &b), 75);
    // Asked by number alone, the first train on the line with it counts.
    r({0});
    EXPECT_EQ(Vrem_Stoyanki(w, 1, 1, a.nom, 0), 120);
}

}  // namespace
}  // namespace vorn::test
