// The choice of a free receiving track at stations 1, 7 and 12 of the built-in line.
#include "line_model/free_track.h"
#include "line_model/model_fixture.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

class FreeTrack : public test::ModelTest {
protected:
    void SetUp() override { load(test::junctionLine(1)); }
    void occupy(int sekz) { w.model.Sekzii.GetItem(sekz).sost = 1; }
    void task(int throat, int put) { w.model.Zadan_DSP.GetItem(throat).put = static_cast<uint8_t>(put); }
    // R(n) answers `pick`, and the n asked is kept.
    void randomAnswers(int pick)
    {
        platform::setRandomSource([this, pick](int n) {
            asked = n;
            return pick < 0 ? n - 1 : pick;
        });
    }
    int asked = 0;
};

// Station 1: 24 hidden (4), then 20 (1, both), 21 (2, passenger), 22 (3, freight), 23 (101, freight).
// Station 7: 185..192, tracks 8 6 4 2 1 5 3 7 with uses 1 2 3 2 3 1 2 1.
// Station 12: 30 (1, both), 31 (2, passenger), 33 (5, hidden), 32 (3, freight).
TEST_F(FreeTrack, PassengerTrains)
{
    EXPECT_EQ(Vibor_Put(w, 1, 2, 0), 1);   // the first passenger track
    EXPECT_EQ(Vibor_Put(w, 7, 2, 0), 3);   // the last one at station 7
    EXPECT_EQ(Vibor_Put(w, 12, 2, 0), 1);
    occupy(191);
    EXPECT_EQ(Vibor_Put(w, 7, 2, 0), 1);
    occupy(20);
    EXPECT_EQ(Vibor_Put(w, 1, 2, 0), 2);
    EXPECT_EQ(Vibor_Put(w, 1, 2, 1), 0);   // no passenger track in the second park
    EXPECT_EQ(Vibor_Put(w, 12, 2, 2), 1);
}

TEST_F(FreeTrack, OtherKindsTakeARandomOne)
{
    randomAnswers(-1);
    EXPECT_EQ(Vibor_Put(w, 1, 1, 0), 101);  // freight: 1, 3, 101
    EXPECT_EQ(asked, 3);
    randomAnswers(0);
    EXPECT_EQ(Vibor_Put(w, 1, 1, 0), 1);
    EXPECT_EQ(Vibor_Put(w, 1, 1, 2), 1);
    randomAnswers(-1);
    EXPECT_EQ(Vibor_Put(w, 1, 1, 2), 3);    // first park only: 1, 3
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Vibor_Put(w, 1, 1, 1), 101);  // second park only
    EXPECT_EQ(asked, 1);

    // Kinds 3 and 4 take any use, the hidden track 5 inside station 12's run too; not the hidden
    // record before station 1's run.
    EXPECT_EQ(Vibor_Put(w, 12, 3, 0), 3);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(Vibor_Put(w, 1, 4, 0), 101);
    EXPECT_EQ(asked, 4);
}

TEST_F(FreeTrack, TracksClaimedByATaskAreLeftOut)
{
    task(2, 3);  // a throat of station 7
    EXPECT_EQ(Vibor_Put(w, 7, 2, 0), 1);
    task(4, 1);  // station 12
    EXPECT_EQ(Vibor_Put(w, 12, 2, 0), 2);
    task(7, 1);  // station 1, throat 7
    EXPECT_EQ(Vibor_Put(w, 1, 2, 0), 2);
    task(7, 0);
    task(0, 102);  // throat 0 holds a second-park track: track 1 is not offered
    EXPECT_EQ(Vibor_Put(w, 1, 2, 0), 2);
    task(0, 100);
    EXPECT_EQ(Vibor_Put(w, 1, 2, 0), 1);
    task(3, 1);  // a station 7 throat does not claim station 1's tracks
    EXPECT_EQ(Vibor_Put(w, 1, 2, 0), 1);
}

TEST_F(FreeTrack, NoneOrNoSuchStation)
{
    EXPECT_EQ(Vibor_Put(w, 5, 1, 0), 0);
    for (int s : {20, 21, 22, 23}) occupy(s);
    EXPECT_EQ(Vibor_Put(w, 1, 3, 0), 0);
    load(test::junctionLine(2));
    EXPECT_EQ(Vibor_Put(w, 1, 2, 0), 0);
    EXPECT_EQ(Vibor_Put(w, 7, 1, 0), 0);
}

}  // namespace
