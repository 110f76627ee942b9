#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"
#include "engine/rx/Rx.h"

namespace Engine {
namespace {

constexpr double kDt = 0.1;

class TimerTest : public ::testing::Test {
protected:
    Runtime rt;
};

// Each timer is subscribed at time 0; frames are 0.1 s of real time. The time scale is 1 for
// frames 1-4, 0 for frames 5-7 and 1 again from frame 8, so game time stands at 0.4 s from
// frame 4 to frame 7. The expected values are the unscaled times of the frames that fire.
struct TimerCase {
    const char* name;
    std::function<TimerObservable()> make;
    std::vector<double> firesAt;
};

TEST_F(TimerTest, FiringTimesInGameAndUnscaledTime) {
    const TimerCase cases[] = {
        {"one-shot 0.3 s game", [] { return Observable::Timer(0.3); }, {0.3}},
        {"one-shot 0.5 s game", [] { return Observable::Timer(0.5, TimeKind::Game); }, {0.8}},
        {"one-shot 0.5 s unscaled",
         [] { return Observable::Timer(0.5, TimeKind::Unscaled); },
         {0.5}},
        {"interval 0.2 s game", [] { return Observable::Interval(0.2); }, {0.2, 0.4, 0.9, 1.1}},
        {"interval 0.2 s unscaled",
         [] { return Observable::Interval(0.2, TimeKind::Unscaled); },
         {0.2, 0.4, 0.6, 0.8, 1.0, 1.2}},
        {"first 0.1 s then every 0.3 s unscaled",
         [] { return Observable::Timer(0.1, 0.3, TimeKind::Unscaled); },
         {0.1, 0.4, 0.7, 1.0}},
    };
    std::vector<std::vector<double>> fired(std::size(cases));
    std::vector<std::vector<long>> ticks(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        cases[i].make().Subscribe([&, i](long tick) {
            fired[i].push_back(Time::unscaledTime());
            ticks[i].push_back(tick);
        });
    for (int frame = 1; frame <= 12; ++frame) {
        Time::SetTimeScale(frame >= 5 && frame <= 7 ? 0 : 1);
        rt.RunFrames(1, kDt);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(fired[i].size(), cases[i].firesAt.size());
        for (size_t k = 0; k < fired[i].size(); ++k) {
            EXPECT_NEAR(fired[i][k], cases[i].firesAt[k], 1e-9) << "firing " << k;
            EXPECT_EQ(ticks[i][k], static_cast<long>(k));
        }
    }
}

TEST_F(TimerTest, OneShotTimerIsDisposedOnceItFiredAndADisposedOneNeverFires) {
    int fired = 0, cancelled = 0;
    Disposable once = Observable::Timer(0.2).Subscribe([&] { ++fired; });
    Disposable stopped = Observable::Timer(0.2).Subscribe([&] { ++cancelled; });
    EXPECT_FALSE(once.IsDisposed());
    stopped.Dispose();
    stopped.Dispose();
    rt.RunFor(1.0, kDt);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(once.IsDisposed());
    EXPECT_EQ(TimerService::Current().PendingCount(), 0u);
}

TEST_F(TimerTest, DisposingInsideACallbackIsSafe) {
    std::vector<long> selfTicks;
    Disposable self;
    self = Observable::Interval(0.1).Subscribe([&](long tick) {
        selfTicks.push_back(tick);
        if (tick == 2) self.Dispose();
    });
    // Two timers due in the same frame: the first stops the second before it fires.
    int victimFired = 0;
    Disposable victim;
    Observable::Timer(0.3).Subscribe([&] { victim.Dispose(); });
    victim = Observable::Timer(0.3).Subscribe([&] { ++victimFired; });
    // A timer started by a callback is looked at from the next frame on.
    std::vector<double> nested;
    Observable::Timer(0.5).Subscribe(
        [&] { Observable::Timer(0).Subscribe([&] { nested.push_back(Time::time()); }); });

    rt.RunFor(1.0, kDt);
    EXPECT_EQ(selfTicks, (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(victimFired, 0);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_NEAR(nested[0], 0.6, 1e-9);
}

TEST_F(TimerTest, ALongFrameFiresOnceAndKeepsTheRhythm) {
    std::vector<double> fired;
    Observable::Interval(0.1, TimeKind::Unscaled).Subscribe([&] {
        fired.push_back(Time::unscaledTime());
    });
    rt.RunFrames(1, 1.05); // the app came back from the background, say
    rt.RunFrames(3, 0.05); // 1.1, 1.15, 1.2: the missed periods are dropped, not made up
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_NEAR(fired[0], 1.05, 1e-9);
    EXPECT_NEAR(fired[1], 1.1, 1e-9);
    EXPECT_NEAR(fired[2], 1.2, 1e-9);
}

TEST_F(TimerTest, BadPeriodsAreRejectedAndALateDueTimeFiresAtOnce) {
    EXPECT_THROW(Observable::Interval(0), std::invalid_argument);
    EXPECT_THROW(Observable::Timer(1, -2), std::invalid_argument);
    int fired = 0;
    Observable::Timer(-1).Subscribe([&] { ++fired; });
    rt.RunFrames(1, kDt);
    EXPECT_EQ(fired, 1);
}

class Holder : public MonoBehaviour {};

TEST_F(TimerTest, AddToBindsATimerToAnObjectsLife) {
    GameObject& dialog = GameObject::Create("dialog");
    Holder& presenter = GameObject::Create("presenter").AddComponent<Holder>();
    int dialogTicks = 0, presenterTicks = 0, lateTicks = 0;
    Disposable byObject = Observable::Interval(0.1).Subscribe([&] { ++dialogTicks; }).AddTo(dialog);
    Disposable byComponent =
        Observable::Interval(0.1).Subscribe([&] { ++presenterTicks; }).AddTo(presenter);
    rt.RunFor(0.3, kDt);

    Destroy(dialog);
    Destroy(presenter); // the component alone; its object lives on
    EXPECT_TRUE(byObject.IsDisposed());
    EXPECT_TRUE(byComponent.IsDisposed());
    // Bound to an object that is already gone: disposed at once.
    Disposable late = Observable::Interval(0.1).Subscribe([&] { ++lateTicks; }).AddTo(dialog);
    EXPECT_TRUE(late.IsDisposed());

    rt.RunFor(0.5, kDt);
    EXPECT_EQ(dialogTicks, 3);
    EXPECT_EQ(presenterTicks, 3);
    EXPECT_EQ(lateTicks, 0);
}

TEST(TimerWithoutRuntimeTest, SubscribingNeedsARuntime) {
    EXPECT_THROW(Observable::Timer(1).Subscribe([] {}), std::logic_error);
}

} // namespace
} // namespace Engine
