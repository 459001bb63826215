// The look-ahead of one train step against `Vich_Signal` it stands for: on the demo line, from every
// section in both directions, for every kind, under lamps dark, lit and mixed and sections occupied,
// each section asked on the way ahead (and again) gives exactly what `Vich_Signal` gives.
#include "simulation/trains/braking.h"

#include "simulation/duty_officers/demo_world.h"

#include <string>

namespace vorn::test {
namespace {

TEST(SignalLookAhead, EveryAnswerIsVichSignal)
{
    DemoWorld d;
    World& w = d.w;
    w.tracks.rebuild(w.data, w.model);
    w.model.Gorl_Put.fill(1);  // every switch group set, so that every walk finds its way
    struct State {
        const char* what;
        int lampEvery;     // every n-th lamp green, the others red (0: all dark)
        int occupiedEvery; // every n-th section occupied (0: none)
    };
    const State states[] = {
        {"lamps dark, sections free", 0, 0},
        {"lamps green, sections free", 1, 0},
        {"every second lamp green, every fifth section occupied", 2, 5},
        {"every third lamp green, every seventh section occupied", 3, 7},
    };
    int compared = 0, nonZero = 0;
    for (const State& st : states) {
        for (int i = 0; i < w.model.Lamp.Count(); ++i)
            w.model.Lamp.GetItem(i).sost = uint8_t(st.lampEvery == 0 ? 0 : i % st.lampEvery == 0 ? 3 : 1);
        for (int s = 0; s < w.model.Sekzii.Count(); ++s)
            w.model.Sekzii.GetItem(s).sost = uint8_t(st.occupiedEvery != 0 && s % st.occupiedEvery == 0 ? 1 : 0);
        for (int vid = 1; vid <= 4; ++vid)
            for (int napr = 0; napr < 2; ++napr) {
                TRec_Poezd p;
                p.vid_dvij = uint8_t(vid);
                p.napr = uint8_t(napr);
                for (int head = 1; head < w.model.Kol_Sekz; ++head) {
                    SignalLookAhead ahead(w, p, head, Vich_Signal(w, p, head));
                    // The sections ahead as the control law meets them, each asked twice.
                    int s = head;
                    for (int k = 0; k < 30 && s != 0; ++k, s = Sled_Sekz(w, s, napr))
                        for (int again = 0; again < 2; ++again) {
                            const int expected = Vich_Signal(w, p, s);
                            ASSERT_EQ(ahead(s), expected) << st.what << ", kind " << vid << ", direction " << napr
                                                          << ", from " << head << ", at " << s;
                            ++compared;
                            nonZero += expected != 0;
                        }
                }
            }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_GT(nonZero, 1000);  // the open signals were met, not only closed ones
    EXPECT_TRUE(d.said().empty());
}

}  // namespace
}  // namespace vorn::test
