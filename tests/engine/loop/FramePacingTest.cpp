// The real-clock loop sleeps between frames at any target frame rate, the "no target" values
// included: a quarter of a second holds about a quarter of a second's frames, never the thousands
// a loop running frames back to back would make.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/loop/Clock.h"
#include "engine/loop/Runtime.h"

using namespace Engine;

TEST(FramePacing, TheLoopSleepsUntilTheNextFrameIsDue) {
    struct Case {
        int targetFrameRate;
        int mostFrames; // in 0.25 s, with room for a slow machine's late wake-ups
    };
    const Case cases[] = {{60, 30}, {30, 15}, {0, 30}, {-1, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetFrameRate);
        Runtime runtime(RuntimeOptions{.clock = std::make_shared<RealClock>()});
        runtime.SetTargetFrameRate(c.targetFrameRate);
        int frames = 0;
        auto start = std::chrono::steady_clock::now();
        runtime.AddHook(Phase::EndOfFrame, [&] {
            ++frames;
            if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(250))
                runtime.RequestQuit();
        });
        runtime.Run();
        EXPECT_GE(frames, 2);
        EXPECT_LE(frames, c.mostFrames);
    }
}
