// The player loop's own cost: one frame of a runtime on the manual clock with 1000 behaviours
// whose Update does almost nothing and 1000 tweens moving their objects, with the task scheduler
// and the timer service in place. Run with repetitions; the median is the number to watch.
#include <benchmark/benchmark.h>

#include "engine/async/Scheduler.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/rx/TimerService.h"
#include "engine/tween/Tweening.h"

namespace {

class Counter : public Engine::MonoBehaviour {
public:
    void Update() override { benchmark::DoNotOptimize(++updates); }
    long updates = 0;
};

void BM_FrameWith1000BehavioursAnd1000Tweens(benchmark::State& state) {
    Engine::Runtime rt;
    Engine::Scheduler::Current();
    Engine::TimerService::Current();
    for (int i = 0; i < 1000; ++i) {
        Engine::GameObject& go = Engine::GameObject::Create("piece");
        go.AddComponent<Counter>();
        // Endless yoyo loops keep all 1000 running however long the benchmark runs.
        Engine::DOLocalMove(go.transform(), {1.0f + i % 7, 2, 0}, 0.5 + (i % 10) * 0.1)
            .SetLoops(-1, Engine::LoopType::Yoyo)
            .SetLink(go);
    }
    rt.RunFrames(2); // Start runs, tweens read their start values
    if (Engine::TweenManager::Current().ActiveCount() != 1000)
        state.SkipWithError("tweens did not all run");
    for (auto _ : state) rt.RunFrames(1, 1.0 / 60.0);
}
BENCHMARK(BM_FrameWith1000BehavioursAnd1000Tweens)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
