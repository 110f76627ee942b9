#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include "TweenTestSupport.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

using testing_support::LinearTo;
using testing_support::Log;

constexpr double kDt = 0.1;

class TweenTest : public ::testing::Test {
protected:
    Runtime rt;
};

// Runs an action in its first Update.
class RunInUpdate : public MonoBehaviour {
public:
    std::function<void()> action;
    void Update() override {
        if (auto a = std::move(action)) {
            action = nullptr;
            a();
        }
    }
};

TEST_F(TweenTest, TweenMadeDuringUpdateStartsInThatFrameAndEndsExactly) {
    float v = 2;
    Log log;
    auto& runner = GameObject::Create("runner").AddComponent<RunInUpdate>();
    runner.action = [&] {
        LinearTo(v, 4, 0.5).OnStart(log.Add("start")).OnComplete(log.Add("complete"));
    };

    rt.RunFrames(1,
                 kDt); // made in Update, first update in the Tweens phase of the same frame, at 0 s
    EXPECT_EQ(log.Take(), std::vector<std::string>{"start"});
    EXPECT_FLOAT_EQ(v, 2);
    rt.RunFrames(1, kDt);
    EXPECT_FLOAT_EQ(v, 2.4f);
    rt.RunFrames(3, kDt);
    EXPECT_TRUE(log.Take().empty());
    rt.RunFrames(1, kDt); // 0.5 s after the frame it was made in
    EXPECT_EQ(v, 4.0f);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"complete"});
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Vec2 v{0, 0};
    Tween t = Tween::To([&] { return v; }, [&](Vec2 x) { v = x; }, Vec2{2, 4}, 1.0);
    rt.RunFor(0.5, kDt);
    EXPECT_NEAR(v.x, 1.5, 1e-5); // OutQuad(0.5) = 0.75
    EXPECT_NEAR(v.y, 3.0, 1e-5);
    EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelay) {
    float v = 0;
    Log log;
    LinearTo(v, 1, 1.0).SetDelay(0.5).OnStart(log.Add("start"));
    rt.RunFor(0.3, kDt);
    EXPECT_FLOAT_EQ(v, 0); // untouched during the delay
    v = 0.6f;              // changed by someone else before the tween starts
    rt.RunFor(0.2, kDt);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"start"});
    EXPECT_FLOAT_EQ(v, 0.6f);
    rt.RunFor(0.5, kDt);
    EXPECT_NEAR(v, 0.8, 1e-5);
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndRunsOnlyOnKill) {
    float v = 0;
    int updates = 0;
    Log log;
    Tween t = LinearTo(v, 1, 1.0)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete(log.Add("complete"))
                  .OnKill(log.Add("kill"));
    rt.RunFor(0.5, kDt);
    int updatesBefore = updates;
    t.Kill();
    EXPECT_EQ(log.Take(), std::vector<std::string>{"kill"});
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());

    rt.RunFor(1.0, kDt);
    t.Complete(); // the handle is inert now
    t.Kill(true);
    t.Play();
    rt.RunFor(0.5, kDt);
    EXPECT_NEAR(v, 0.5, 1e-5);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(TweenTest, KillWithCompletingJumpsToTheEndAndRunsOnCompleteThenOnKill) {
    float v = 0;
    Log log;
    Tween t = LinearTo(v, 1, 1.0)
                  .SetDelay(0.5)
                  .OnStart(log.Add("start"))
                  .OnComplete(log.Add("complete"))
                  .OnKill(log.Add("kill"));
    rt.RunFor(0.2, kDt); // still in its delay: completing reads the start value first
    t.Kill(true);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"start", "complete", "kill"}));
    EXPECT_FALSE(t.IsActive());
    rt.RunFor(1.0, kDt);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(TweenTest, GameTimeTweenStopsAtTimeScaleZeroWhileUnscaledGoesOn) {
    float game = 0, unscaled = 0;
    LinearTo(game, 1, 1.0);
    LinearTo(unscaled, 1, 1.0).SetUpdate(true);
    rt.RunFor(0.3, kDt);
    Time::SetTimeScale(0);
    rt.RunFor(0.4, kDt);
    EXPECT_NEAR(game, 0.3, 1e-5);
    EXPECT_NEAR(unscaled, 0.7, 1e-5);
    Time::SetTimeScale(1);
    rt.RunFor(0.3, kDt);
    EXPECT_NEAR(game, 0.6, 1e-5);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, TweensBoundToADestroyedObjectStopWithoutTouchingIt) {
    GameObject& linked = GameObject::Create("linked");
    GameObject& moved = GameObject::Create("moved");
    float v = 0;
    int sets = 0;
    Log log;
    Tween bound = Tween::To<float>([&] { return v; },
                                   [&](float x) {
                                       v = x;
                                       ++sets;
                                   },
                                   1.0f, 1.0)
                      .SetLink(linked)
                      .OnComplete(log.Add("complete"))
                      .OnKill(log.Add("kill"));
    Tween move = DOLocalMove(moved.transform(), {10, 0, 0}, 1.0).OnKill(log.Add("move kill"));
    rt.RunFor(0.5, kDt);
    int setsBefore = sets;

    Destroy(linked);
    Destroy(moved);
    EXPECT_FALSE(bound.IsActive()); // at once, though the objects go only at the end of the frame
    EXPECT_FALSE(move.IsActive());
    // The moved object's memory is released at the end of this frame; a tween that still wrote to
    // it would be caught by the address sanitizer.
    rt.RunFor(1.0, kDt);
    EXPECT_EQ(sets, setsBefore);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 0u);
}

// Runs an action in its first LateUpdate: after the frame's tweens.
class RunInLateUpdate : public MonoBehaviour {
public:
    std::function<void()> action;
    void LateUpdate() override {
        if (auto a = std::move(action)) {
            action = nullptr;
            a();
        }
    }
};

// A playing tween has been found alive in earlier passes; each way its life can end afterwards
// must still stop it before its next write: a destroy from inside the same pass (an earlier
// tween's setter), or a new link or target that was destroyed before the tween's last pass.
TEST_F(TweenTest, TweensFoundAliveBeforeStillStopWhenTheirLifeEnds) {
    enum class Ending {
        DestroyedInThePass,
        RelinkedToADestroyedObject,
        RetargetedToADestroyedObject
    };
    for (Ending ending : {Ending::DestroyedInThePass, Ending::RelinkedToADestroyedObject,
                          Ending::RetargetedToADestroyedObject}) {
        SCOPED_TRACE(static_cast<int>(ending));
        GameObject& linked = GameObject::Create("linked");
        GameObject& gone = GameObject::Create("gone");
        bool destroyInPass = false;
        float first = 0, v = 0;
        int sets = 0;
        Log log;
        // Made first, so that it runs before the watched tween in every pass.
        Tween earlier = Tween::To<float>([&] { return first; },
                                         [&](float x) {
                                             first = x;
                                             if (std::exchange(destroyInPass, false))
                                                 Destroy(linked);
                                         },
                                         1.0f, 10.0);
        Tween watched = Tween::To<float>([&] { return v; },
                                         [&](float x) {
                                             v = x;
                                             ++sets;
                                         },
                                         1.0f, 10.0)
                            .SetLink(linked)
                            .OnKill(log.Add("kill"));
        rt.RunFrames(2, kDt);
        const int setsBefore =
            sets + 1; // the frame below writes once more, except in the pass case

        if (ending == Ending::DestroyedInThePass) {
            destroyInPass = true;
        } else {
            // `gone` is destroyed in Update, before the frame's tweens run (and find the watched
            // one alive); it is taken as link or target after them, while it is not yet freed.
            GameObject::Create("destroyer").AddComponent<RunInUpdate>().action = [&] {
                Destroy(gone);
            };
            GameObject::Create("relinker").AddComponent<RunInLateUpdate>().action = [&] {
                if (ending == Ending::RelinkedToADestroyedObject)
                    watched.SetLink(gone);
                else
                    watched.SetTarget(gone);
            };
        }
        rt.RunFrames(3, kDt);

        EXPECT_EQ(sets, ending == Ending::DestroyedInThePass ? setsBefore - 1 : setsBefore);
        EXPECT_FALSE(watched.IsActive());
        EXPECT_TRUE(log.Take().empty()); // a tween whose object died runs no callback
        earlier.Kill();
        // Whichever of the two is still there (the other one was destroyed and freed above).
        Destroy(ending == Ending::DestroyedInThePass ? gone : linked);
        rt.RunFrames(1, kDt);
    }
}

TEST_F(TweenTest, KillByTargetOrIdKillsTheMatchingTopLevelTweens) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    float linkedToA = 0, other = 0;
    Tween scaleA = DOScale(a.transform(), 2.0f, 1.0);
    Tween moveA = DOLocalMoveX(a.transform(), 3, 1.0);
    Tween scaleB = DOScale(b.transform(), 2.0f, 1.0);
    Tween linked = LinearTo(linkedToA, 1, 1.0).SetLink(a.transform());
    Tween named = LinearTo(other, 1, 1.0).SetId("fade");
    rt.RunFor(0.5, kDt);

    EXPECT_EQ(Tween::Kill(a.transform()), 3);
    EXPECT_FALSE(scaleA.IsActive() || moveA.IsActive() || linked.IsActive());
    EXPECT_TRUE(scaleB.IsActive());
    EXPECT_EQ(Tween::Kill("fade", true), 1);
    EXPECT_EQ(other, 1.0f);
    EXPECT_EQ(Tween::Kill("fade"), 0);
    EXPECT_EQ(Tween::Kill(a.transform()), 0);
}

TEST_F(TweenTest, TransformShortcuts) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.transform());
    parent.transform().SetLocalPosition({1, 0, 0});
    child.transform().SetLocalPosition({0, 5, 2});

    DOLocalMoveX(child.transform(), 4, 1.0).SetEase(Ease::Linear);
    DOMove(parent.transform(), {3, 0, 0}, 1.0).SetEase(Ease::Linear);
    DOLocalRotateZ(child.transform(), -365, 1.0).SetEase(Ease::Linear);
    DOScale(child.transform(), 0.0f, 1.0);
    rt.RunFor(0.5, kDt);
    EXPECT_NEAR(child.transform().localPosition().x, 2, 1e-5);
    EXPECT_FLOAT_EQ(child.transform().localPosition().y, 5); // the other axes are kept
    EXPECT_FLOAT_EQ(child.transform().localPosition().z, 2);
    EXPECT_NEAR(child.transform().localRotationZ(), -182.5,
                1e-3); // past a half turn, not the short way
    rt.RunFor(0.5, kDt);
    EXPECT_EQ(parent.transform().position(), (Vec3{3, 0, 0}));
    EXPECT_EQ(child.transform().position(), (Vec3{7, 5, 2}));
    EXPECT_EQ(child.transform().localRotationZ(), -365);
    EXPECT_EQ(child.transform().localScale(), Vec3::Zero());
}

// One tween of 0 to 1 in 1 s, three cycles, looked at every 0.25 s.
struct LoopCase {
    LoopType type;
    int loops;
    std::vector<float> expected; // at 0.25, 1.25, 2.25 and after the end
};

TEST_F(TweenTest, LoopTypes) {
    const LoopCase cases[] = {
        {LoopType::Restart, 3, {0.25f, 0.25f, 0.25f, 1}},
        {LoopType::Yoyo, 3, {0.25f, 0.75f, 0.25f, 1}},
        {LoopType::Yoyo,
         2,
         {0.25f, 0.75f, 0, 0}}, // an even number of yoyo cycles ends where it began
        {LoopType::Incremental, 3, {0.25f, 1.25f, 2.25f, 3}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << static_cast<int>(c.type) << ", loops " << c.loops);
        float v = 0;
        int completions = 0;
        Tween t = LinearTo(v, 1, 1.0).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        std::vector<float> seen;
        rt.RunFor(0.25, 0.25);
        seen.push_back(v);
        rt.RunFor(1.0, 0.25);
        seen.push_back(v);
        rt.RunFor(1.0, 0.25);
        seen.push_back(v);
        rt.RunFor(1.0, 0.25);
        seen.push_back(v);
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], c.expected[i], 1e-5) << "sample " << i;
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, EndlessLoopsPlayOnUntilKilledAndCompleteEndsTheCurrentCycle) {
    float v = 0;
    Tween t = LinearTo(v, 1, 1.0).SetLoops(-1);
    rt.RunFor(10.5, kDt);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_NEAR(v, 0.5, 1e-4);
    t.Complete();
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

// Playing a tween in short frames lands where long frames to the same time land, for every loop
// type, with and without a delay and an ease: the frame-by-frame path keeps the cycle it is in
// between frames instead of finding it again, and must find the same cycle and place. (Frames
// of 1/256 s and 1/4 s add up exactly; a frame longer than a third of a second would be cut.)
TEST(TweenFramesTest, ShortFramesLandWhereLongFramesLand) {
    struct Case {
        LoopType type;
        int loops;
        double delay;
        Ease ease;
    };
    const Case cases[] = {
        {LoopType::Restart, -1, 0, Ease::Linear},    {LoopType::Yoyo, -1, 0.3, Ease::OutQuad},
        {LoopType::Yoyo, 5, 0, Ease::InOutSine},     {LoopType::Incremental, 4, 0.1, Ease::Linear},
        {LoopType::Restart, 3, 0.45, Ease::OutBack},
    };
    const double stops[] = {0.25, 0.5, 1.0, 1.25, 2.0, 2.75, 3.5};
    for (const Case& c : cases) {
        for (double stop : stops) {
            SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << ", loops "
                                            << c.loops << ", delay " << c.delay << ", at " << stop);
            auto play = [&](double dt) {
                Runtime rt;
                float v = 0;
                Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.6)
                    .SetLoops(c.loops, c.type)
                    .SetDelay(c.delay)
                    .SetEase(c.ease);
                rt.RunFrames(static_cast<int>(stop / dt + 0.5), dt);
                return v;
            };
            EXPECT_NEAR(play(1.0 / 256.0), play(0.25), 1e-5);
        }
    }
}

TEST_F(TweenTest, LoopsChangedWhilePlayingTakeEffectAtTheNextFrame) {
    float v = 0;
    Log log;
    Tween t = LinearTo(v, 1, 1.0).SetLoops(-1).OnComplete(log.Add("complete"));
    rt.RunFor(2.5, 0.05); // in the third cycle
    EXPECT_NEAR(v, 0.5, 1e-4);
    t.SetLoops(2); // the cycle it is in is past the new end
    rt.RunFrames(1, 0.05);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"complete"});
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, PausedTimeIsNotPlayed) {
    float v = 0;
    Tween t = LinearTo(v, 1, 1.0);
    rt.RunFor(0.5, kDt);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    rt.RunFor(2.0, kDt);
    EXPECT_NEAR(v, 0.5, 1e-5);
    t.Play();
    rt.RunFor(0.3, kDt);
    EXPECT_NEAR(v, 0.8, 1e-5);
}

TEST_F(TweenTest, CallbacksMayKillOrReplaceTheirOwnTween) {
    float v = 0, w = 0;
    Tween t;
    int updates = 0;
    t = LinearTo(v, 1, 1.0).OnUpdate([&] {
        if (++updates == 3) t.Kill();
    });
    Tween u;
    u = LinearTo(w, 1, 0.2).OnComplete([&] { u.OnComplete(nullptr); });
    rt.RunFor(1.0, kDt);
    EXPECT_EQ(updates, 3);
    EXPECT_NEAR(v, 0.3, 1e-5);
    EXPECT_EQ(w, 1.0f);
}

TEST(TweenWithoutRuntimeTest, MakingATweenNeedsARuntimeAndAnEmptyHandleIsInert) {
    float v = 0;
    EXPECT_THROW(LinearTo(v, 1, 1.0), std::logic_error);
    EXPECT_THROW(Sequence::Create(), std::logic_error);
    Tween inert;
    inert.SetEase(Ease::OutBack).OnComplete([] {}).Kill(true);
    inert.Pause();
    EXPECT_FALSE(inert.IsActive());
    EXPECT_EQ(Tween::Kill("any"), 0);
}

} // namespace
} // namespace Engine
