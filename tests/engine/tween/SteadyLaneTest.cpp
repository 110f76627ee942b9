// The manager moves a tween that only moves on within its cycle from a record of its own (its
// steady lane) instead of through the tween. These tests hold the lane to the tween's own moves:
// the same values to the last bit, the same order of writes, and every way out of the lane (a
// cycle end, a handle, a kill or a destroy from inside the pass) seen before the next write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"

namespace Engine {
namespace {

using testing_support::LinearTo;

// Irregular frames, so that cycle ends fall inside frames, at the frame, or a rounding off it.
double FrameLength(int frame) {
    const double lengths[] = {1.0 / 60, 1.0 / 30, 0.1, 1.0 / 60, 0.05, 0.2, 1.0 / 144};
    return lengths[frame % 7];
}

// A tween with an update callback always makes its own moves; its twin without one moves in the
// lane between cycle ends. Each kind of setter the lane writes through is played both ways, for
// every loop type, with and without a delay and on either clock while the time scale changes.
TEST(SteadyLaneTest, TweensInTheLaneLandExactlyWhereTheirOwnMovesLand) {
    struct Case {
        Ease ease;
        LoopType type;
        int loops;
        double delay;
        bool unscaled;
    };
    const Case cases[] = {
        {Ease::OutQuad, LoopType::Yoyo, -1, 0, false},
        {Ease::Linear, LoopType::Restart, 4, 0.15, false},
        {Ease::OutBack, LoopType::Incremental, 3, 0, true},
        {Ease::InOutSine, LoopType::Yoyo, 5, 0.3, true},
        {Ease::OutBounce, LoopType::Restart, -1, 0.05, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << ", type "
                                        << static_cast<int>(c.type) << ", loops " << c.loops);
        Runtime rt;
        auto setUp = [&](Tween tween, bool ownMoves) {
            tween.SetEase(c.ease).SetLoops(c.loops, c.type).SetDelay(c.delay).SetUpdate(c.unscaled);
            if (ownMoves) tween.OnUpdate([] {});
        };
        Transform* moved[2];
        Transform* scaled[2];
        float plain[2] = {0.5f, 0.5f};
        for (int own = 0; own < 2; ++own) {
            moved[own] = &GameObject::Create("moved").transform();
            moved[own]->SetLocalPosition({1, -2, 0.5f});
            scaled[own] = &GameObject::Create("scaled").transform();
            // A setter without state, one with state, and a value of its own.
            setUp(DOLocalMove(*moved[own], {4, 3, -1}, 0.7), own);
            const float factor = 2;
            setUp(Tween::To<Transform, float>(
                      *scaled[own], [](Transform& t) { return t.localScale().x; },
                      [factor](Transform& t, float s) {
                          t.SetLocalScale({s, s * factor, 1});
                      },
                      3.0f, 0.45),
                  own);
            float& v = plain[own];
            setUp(Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, -1.0f, 1.1), own);
        }
        for (int frame = 0; frame < 400; ++frame) {
            if (frame % 50 == 25) Time::SetTimeScale(frame % 100 == 25 ? 0.5 : 1.5);
            rt.RunFrames(1, FrameLength(frame));
            ASSERT_EQ(moved[0]->localPosition(), moved[1]->localPosition()) << "frame " << frame;
            ASSERT_EQ(scaled[0]->localScale(), scaled[1]->localScale()) << "frame " << frame;
            ASSERT_EQ(plain[0], plain[1]) << "frame " << frame;
        }
        Time::SetTimeScale(1);
    }
}

// Where two tweens write one value, the one made later wins in every frame, whichever of the two
// moves in the lane.
TEST(SteadyLaneTest, TheLaterTweenOfOneValueWinsWhicheverMovesInTheLane) {
    for (bool laterInLane : {true, false}) {
        SCOPED_TRACE(laterInLane);
        Runtime rt;
        Transform& t = GameObject::Create("moved").transform();
        float laterX = 0;
        Tween earlier = DOLocalMoveX(t, -5, 2.0).SetLoops(-1, LoopType::Yoyo);
        // The later tween's twin: it reads the same start (after the earlier tween's first move)
        // and moves alike, but writes elsewhere.
        Tween::To<float>([&] { return t.localPosition().x; }, [&](float x) { laterX = x; }, 5.0f,
                         0.7)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::Linear);
        Tween later = DOLocalMoveX(t, 5, 0.7).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
        // An update callback keeps one of the two out of the lane.
        (laterInLane ? earlier : later).OnUpdate([] {});
        for (int frame = 0; frame < 120; ++frame) {
            rt.RunFrames(1, FrameLength(frame));
            ASSERT_EQ(t.localPosition().x, laterX) << "frame " << frame;
        }
    }
}

// What a handle changes while its tween moves in the lane applies from the next frame on, and
// what it reads (the played time, for Complete and Play) is the time played in the lane.
TEST(SteadyLaneTest, HandlesReachTheTweenWhileItMovesInTheLane) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> change; // at 0.5 s of a linear 0..1 tween of 1 s
        double expectedNextFrame;           // after one more frame of 0.1 s
    };
    const Case cases[] = {
        {"ease", [](Tween& t) { t.SetEase(Ease::InQuad); }, 0.36},
        {"delay", [](Tween& t) { t.SetDelay(0.2); }, 0.4},
        {"loops", [](Tween& t) { t.SetLoops(3); }, 0.6},
        {"clock", [](Tween& t) { t.SetUpdate(true); }, 0.6}, // the time scale is 0 below
        {"pause", [](Tween& t) { t.Pause(); }, 0.5},
        {"complete", [](Tween& t) { t.Complete(); }, 1},
        {"kill", [](Tween& t) { t.Kill(); }, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        float v = 0;
        Tween t = LinearTo(v, 1, 1.0).SetLoops(-1);
        rt.RunFor(1.5, 0.1);
        ASSERT_NEAR(v, 0.5, 1e-5);
        c.change(t);
        if (std::string(c.name) == "clock") Time::SetTimeScale(0);
        rt.RunFrames(1, 0.1);
        EXPECT_NEAR(v, c.expectedNextFrame, 1e-5);
        Time::SetTimeScale(1);
    }
}

// A setter may kill tweens that move in the lane, before or behind it in the pass, and make new
// ones (the list grows under the pass); the killed ones write nothing more, the new ones wait
// for the next frame.
TEST(SteadyLaneTest, ASetterMayKillAndMakeTweensDuringThePass) {
    Runtime rt;
    float before = 0, behind = 0, fresh = 0, driver = 0;
    int made = 0;
    bool act = false;
    Tween tweenBefore = LinearTo(before, 1, 10.0);
    Tween tweenBehind;
    Tween::To<float>([&] { return driver; },
                     [&](float x) {
                         driver = x;
                         if (!act) return;
                         act = false;
                         tweenBefore.Kill();
                         tweenBehind.Kill();
                         for (int i = 0; i < 200; ++i, ++made) LinearTo(fresh, 1, 1.0);
                     },
                     1.0f, 10.0);
    tweenBehind = LinearTo(behind, 1, 10.0);
    rt.RunFor(1.0, 0.1);
    const float beforeAtKill = before, behindAtKill = behind;
    act = true;
    rt.RunFrames(1, 0.1);
    EXPECT_EQ(made, 200);
    EXPECT_EQ(fresh, 0);             // they read their start in the next frame
    EXPECT_GT(before, beforeAtKill); // it moved in that frame, before the setter ran
    const float beforeKilled = before;
    EXPECT_EQ(behind, behindAtKill);
    rt.RunFor(2.0, 0.1);
    EXPECT_EQ(before, beforeKilled);
    EXPECT_EQ(behind, behindAtKill);
    EXPECT_FALSE(tweenBefore.IsActive());
    EXPECT_FALSE(tweenBehind.IsActive());
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 1u);
}

// Tweens live in their manager's memory; a handle may outlive the manager and its runtime.
TEST(SteadyLaneTest, AHandleOutlivesItsRuntime) {
    Tween kept;
    {
        Runtime rt;
        float v = 0;
        kept = LinearTo(v, 1, 1.0);
        Sequence::Create().Append(LinearTo(v, 2, 1.0));
        rt.RunFrames(3, 0.1);
    }
    EXPECT_FALSE(kept.IsActive());
    kept.SetEase(Ease::Linear).Kill(true);
}

} // namespace
} // namespace Engine
