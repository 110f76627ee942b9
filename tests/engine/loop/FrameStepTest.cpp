// A game plays the same whenever it starts: frames of a fixed rate each last that rate's step
// exactly, however long the clock has run before, and the span a tween moves by in a frame is that
// step, not the difference of two rounded clock readings (which carries how long the clock ran).
#include <gtest/gtest.h>

#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"

namespace Engine {
namespace {

TEST(FrameStepTest, EveryFrameOfAFixedRateLastsItsStepWheneverItRuns) {
    for (double before : {0.0, 1.7, 3.3, 57.1, 1000.05}) {
        SCOPED_TRACE(before);
        Runtime rt;
        rt.RunFor(before);
        for (int frame = 0; frame < 30; ++frame) {
            const double game = Now(TimeKind::Game), unscaled = Now(TimeKind::Unscaled);
            rt.RunFrames(1);
            ASSERT_EQ(Time::deltaTime(), 1.0 / 60.0);
            ASSERT_EQ(Elapsed(TimeKind::Game, Now(TimeKind::Game), game), 1.0 / 60.0);
            ASSERT_EQ(Elapsed(TimeKind::Unscaled, Now(TimeKind::Unscaled), unscaled), 1.0 / 60.0);
        }
        // A span that is not one frame's step is the clocks' difference.
        EXPECT_DOUBLE_EQ(Elapsed(TimeKind::Game, Now(TimeKind::Game), Now(TimeKind::Game) - 0.5),
                         0.5);
    }
}

} // namespace
} // namespace Engine
