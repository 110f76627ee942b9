// The player loop's own cost: one frame of a runtime on the manual clock with 1000 behaviours
// whose Update does almost nothing and 1000 tweens moving their objects, with the task scheduler
// and the timer service in place; the same frame with only the behaviours and with only the
// tweens, to tell their shares apart; and beside them the anchor, a plain loop that moves 1000
// transforms along the same curves and calls 1000 virtual Updates, the floor no player loop can
// beat. Run with repetitions; the medians are the numbers to watch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/rx/TimerService.h"
#include "engine/tween/Tweening.h"

namespace {

constexpr int kCount = 1000;

class Counter : public Engine::MonoBehaviour {
public:
    void Update() override { benchmark::DoNotOptimize(++updates); }
    long updates = 0;
};

Engine::Vec3 EndOf(int i) { return {1.0f + static_cast<float>(i % 7), 2, 0}; }
double DurationOf(int i) { return 0.5 + (i % 10) * 0.1; }

void RunFrames(benchmark::State& state, bool behaviours, bool tweens) {
    Engine::Runtime rt;
    Engine::Scheduler::Current();
    Engine::TimerService::Current();
    for (int i = 0; i < kCount; ++i) {
        Engine::GameObject& go = Engine::GameObject::Create("piece");
        if (behaviours) go.AddComponent<Counter>();
        // Endless yoyo loops keep all of them running however long the benchmark runs.
        if (tweens)
            Engine::DOLocalMove(go.transform(), EndOf(i), DurationOf(i))
                .SetLoops(-1, Engine::LoopType::Yoyo)
                .SetLink(go);
    }
    rt.RunFrames(2); // Start runs, tweens read their start values
    if (tweens && Engine::TweenManager::Current().ActiveCount() != kCount)
        state.SkipWithError("tweens did not all run");
    for (auto _ : state) rt.RunFrames(1, 1.0 / 60.0);
}

void BM_FrameWith1000BehavioursAnd1000Tweens(benchmark::State& state) {
    RunFrames(state, true, true);
}
void BM_FrameWith1000Behaviours(benchmark::State& state) { RunFrames(state, true, false); }
void BM_FrameWith1000Tweens(benchmark::State& state) { RunFrames(state, false, true); }

// The anchor: the same moves without a player loop. Each entry eases its transform along an
// OutQuad yoyo from its start to its end, and each behaviour's Update is called virtually.
struct PlainMove {
    Engine::Transform* transform;
    Engine::Vec3 from, to;
    double duration, elapsed = 0;
};

void BM_PlainLoopAnchor(benchmark::State& state) {
    Engine::Runtime rt;
    std::vector<PlainMove> moves;
    std::vector<Engine::MonoBehaviour*> behaviours;
    for (int i = 0; i < kCount; ++i) {
        Engine::GameObject& go = Engine::GameObject::Create("piece");
        behaviours.push_back(&go.AddComponent<Counter>());
        moves.push_back({&go.transform(), go.transform().localPosition(), EndOf(i), DurationOf(i)});
    }
    for (auto _ : state) {
        for (Engine::MonoBehaviour* b : behaviours) b->Update();
        for (PlainMove& m : moves) {
            m.elapsed += 1.0 / 60.0;
            const double cycles = m.elapsed / m.duration;
            const auto whole = static_cast<long>(cycles);
            double t = cycles - static_cast<double>(whole);
            if (whole % 2 == 1) t = 1 - t;
            const auto k = static_cast<float>(Engine::Evaluate(Engine::Ease::OutQuad, t));
            m.transform->SetLocalPosition(m.from + (m.to - m.from) * k);
        }
    }
}

// The fastest repetition beside the median: on a shared machine it shows a change that the
// other processes' noise hides in the median.
double Fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

void Configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", Fastest);
}

BENCHMARK(BM_FrameWith1000BehavioursAnd1000Tweens)->Apply(Configure);
BENCHMARK(BM_FrameWith1000Behaviours)->Apply(Configure);
BENCHMARK(BM_FrameWith1000Tweens)->Apply(Configure);
BENCHMARK(BM_PlainLoopAnchor)->Apply(Configure);

} // namespace
