// An exception thrown by anything the engine runs for the system (posted work, hooks, behaviour
// phases, event and pointer handlers, timers, tween callbacks, task continuations, forgotten tasks,
// pool jobs) reaches the runtime's error sink, the next callback of the same kind still runs, and
// the frame goes on to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/async/ThreadPool.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/rx/TimerService.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"

using namespace Engine;

namespace {

// Runs the action of its slot in the phase its kind names.
class Phased : public MonoBehaviour {
public:
    enum class Kind { Start, Update, LateUpdate, FixedUpdate, Disable };
    Phased(Kind kind, std::function<void()> action) : kind_(kind), action_(std::move(action)) {}
    void Start() override { Run(Kind::Start); }
    void Update() override { Run(Kind::Update); }
    void LateUpdate() override { Run(Kind::LateUpdate); }
    void FixedUpdate() override { Run(Kind::FixedUpdate); }
    void OnDisable() override { Run(Kind::Disable); }

private:
    // Each phase method comes through here and all but the chosen one do nothing, so an object
    // throws from one phase only. Update, LateUpdate and FixedUpdate objects act again whenever
    // their phase comes round.
    void Run(Kind kind) {
        if (kind == kind_) action_();
    }
    Kind kind_;
    std::function<void()> action_;
};

class Clicked : public MonoBehaviour, public IPointerClickHandler {
public:
    explicit Clicked(std::function<void()> action) : action_(std::move(action)) {}
    void OnPointerClick(PointerEventData&) override { action_(); }

private:
    std::function<void()> action_;
};

using Callback = std::function<void()>;

struct Case {
    const char* name;
    // Arranges two callbacks of one kind on the runtime, to run in its next frames: the first
    // throws, the second must still run.
    std::function<void(Runtime&, Callback thrower, Callback next)> arrange;
};

// The engine keeps the object; callers that need it later, such as the OnDisable case, hold on to
// its address.
GameObject& Holder(Phased::Kind kind, Callback action) {
    GameObject& go = GameObject::Create("phased");
    go.AddComponent<Phased>(kind, std::move(action));
    return go;
}

// The thrower is registered before the next callback in every row but the forgotten task, so the
// next one runs only if the engine carries on after the exception. The frames run after arrange
// has returned, which is why the lambdas stored here capture by value and never by reference.
const Case kCases[] = {
    {"posted work",
     [](Runtime& rt, Callback thrower, Callback next) {
         rt.Post(thrower);
         rt.Post(next);
     }},
    {"hook",
     [](Runtime& rt, Callback thrower, Callback next) {
         rt.AddHook(Phase::Tasks, thrower);
         rt.AddHook(Phase::Tasks, next);
     }},
    {"Start",
     [](Runtime&, Callback thrower, Callback next) {
         Holder(Phased::Kind::Start, thrower);
         Holder(Phased::Kind::Start, next);
     }},
    {"Update",
     [](Runtime&, Callback thrower, Callback next) {
         Holder(Phased::Kind::Update, thrower);
         Holder(Phased::Kind::Update, next);
     }},
    {"LateUpdate",
     [](Runtime&, Callback thrower, Callback next) {
         Holder(Phased::Kind::LateUpdate, thrower);
         Holder(Phased::Kind::LateUpdate, next);
     }},
    {"FixedUpdate",
     [](Runtime&, Callback thrower, Callback next) {
         Holder(Phased::Kind::FixedUpdate, thrower);
         Holder(Phased::Kind::FixedUpdate, next);
     }},
    {"OnDisable at the end of the frame",
     [](Runtime& rt, Callback thrower, Callback next) {
         GameObject* first = &Holder(Phased::Kind::Disable, thrower);
         GameObject* second = &Holder(Phased::Kind::Disable, next);
         // Destroy is called from posted work so that it happens inside a running frame, not while
         // the case is being set up.
         rt.Post([first, second] {
             Destroy(first);
             Destroy(second);
         });
     }},
    {"event handler",
     [](Runtime& rt, Callback thrower, Callback next) {
         // An Event cannot be copied and has to outlive arrange, so the posted lambda shares its
         // ownership.
         auto event = std::make_shared<Event<>>();
         event->Subscribe(thrower);
         event->Subscribe(next);
         rt.Post([event] { event->Raise(); });
     }},
    {"pointer handler",
     [](Runtime& rt, Callback thrower, Callback next) {
         GameObject* go = &GameObject::Create("button");
         // Both handlers sit on one object, so a single Execute call has to get past the first
         // handler's exception to reach the second.
         go->AddComponent<Clicked>(thrower);
         go->AddComponent<Clicked>(next);
         rt.Post([go] {
             ExecuteEvents::Execute<IPointerClickHandler>(go, [](IPointerClickHandler& h) {
                 PointerEventData data;
                 h.OnPointerClick(data);
             });
         });
     }},
    {"timer",
     [](Runtime& rt, Callback thrower, Callback next) {
         TimerService& timers = rt.Service<TimerService>();
         // Equal delays make both timers due together, so the second is waiting behind the first
         // when that one throws.
         timers.Start(0.05, 0, TimeKind::Game, [thrower](long) { thrower(); });
         timers.Start(0.05, 0, TimeKind::Game, [next](long) { next(); });
     }},
    {"tween callback",
     [](Runtime&, Callback thrower, Callback next) {
         // Both callbacks stand at 0.05 in the same sequence, so a throw must not cut off the rest
         // of that sequence.
         Sequence::Create().AppendInterval(0.05).AppendCallback(thrower).AppendCallback(next);
     }},
    {"task continuation",
     [](Runtime& rt, Callback thrower, Callback next) {
         TaskCompletionSource<void> source;
         // Both continuations are attached while the task is still open, so they run when the
         // posted work sets the result and not at registration.
         source.GetTask().ContinueWith(thrower);
         source.GetTask().ContinueWith(next);
         rt.Post([source]() mutable { source.TrySetResult(); });
     }},
    {"forgotten task",
     [](Runtime&, Callback thrower, Callback next) {
         // The callbacks are passed as parameters because a coroutine copies those into its own
         // frame. Captures would stay in the lambda object, which is gone before the coroutine
         // resumes.
         [](Callback fail, Callback after) -> Task<void> {
             co_await NextFrame();
             // The order is turned round here: the throw ends this coroutine, so nothing after it
             // could run. What this row checks is that the failure of a task nobody awaits still
             // reaches the sink.
             after();
             fail();
         }(thrower, next)
                                                 .Forget();
     }},
    {"pool job",
     [](Runtime& rt, Callback thrower, Callback next) {
         // These jobs run on the pool's threads, outside the frame, so the report and the next job
         // may come in either order.
         ThreadPool& pool = rt.Service<ThreadPool>();
         pool.Submit(thrower);
         pool.Submit(next);
     }},
};

TEST(CallbackErrorTest, AThrowingCallbackIsReportedAndTheNextOneAndTheFrameGoOn) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new runtime for each row keeps hooks added by an earlier row, which fire every frame,
        // from adding reports to this one.
        Runtime runtime;
        std::mutex mutex; // pool jobs report from their own thread
        std::vector<std::string> reported;
        bool nextRan = false;
        runtime.SetErrorSink([&](std::exception_ptr error) {
            std::lock_guard<std::mutex> lock(mutex);
            try {
                // An exception_ptr gives no access to its exception, so it is thrown again to read
                // the message.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                reported.push_back(e.what());
            }
        });
        int framesEnded = 0;
        // A frame that broke off before its EndOfFrame phase would not be counted here, and the
        // total would fall behind frameCount.
        runtime.AddHook(Phase::EndOfFrame, [&] { ++framesEnded; });
        // The row's name is part of the message, so an error from any other source fails the
        // comparison below.
        const std::string message = std::string("failed: ") + c.name;
        c.arrange(runtime, [message] { throw std::runtime_error(message); },
                  [&] {
                      std::lock_guard<std::mutex> lock(mutex);
                      nextRan = true;
                  });
        // Waits for both signs, since a pool job's report can come after the next job has run. It
        // also has to stop as soon as both are there: an Update thrower would report again in the
        // following frame, and exactly one report is expected.
        const bool settled = runtime.RunUntil(
            [&] {
                // Gives the pool's threads real time between checks. The sleep comes before the
                // lock, so a worker that wants to report is not held up by it.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                std::lock_guard<std::mutex> lock(mutex);
                return nextRan && !reported.empty();
            },
            2);
        EXPECT_TRUE(settled) << "the next callback or the report never came";
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(reported, std::vector<std::string>{message});
        EXPECT_EQ(framesEnded, runtime.time().frameCount) << "every frame ran to its end";
    }
}

TEST(CallbackErrorTest, AWaitConditionThatThrowsFailsItsOwnTaskAndIsAskedNoMore) {
    Runtime runtime;
    std::vector<std::string> reported;
    runtime.SetErrorSink([&](std::exception_ptr) { reported.push_back("reported"); });
    int asked = 0;
    // A named object, because the coroutine below takes the condition by reference and reads it
    // again in later frames; a temporary would be gone by then.
    const std::function<bool()> condition = [&]() -> bool {
        if (++asked == 3) throw std::runtime_error("the condition broke");
        return false;
    };
    Task<void> waiting = [](const std::function<bool()>& until) -> Task<void> {
        co_await WaitUntil(until);
    }(condition);
    ASSERT_FALSE(waiting.IsCompleted());
    // Five frames are more than the three questions need, so a condition still being polled after
    // its throw would push the count past 3.
    runtime.RunFrames(5);
    ASSERT_TRUE(waiting.IsCompleted());
    try {
        // Result throws the stored error again. If it returned normally, the next line would
        // record the failure, as no catch would be entered.
        waiting.Result();
        ADD_FAILURE() << "the waiting task must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the condition broke");
    }
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(reported.empty()) << "its awaiter has the error; nothing is left to report";
}

TEST(CallbackErrorTest, WithoutASinkTheErrorIsWrittenToStandardErrorAndTheFrameGoesOn) {
    Runtime runtime;
    bool after = false;
    runtime.Post([] { throw std::runtime_error("nobody listens"); });
    runtime.Post([&] { after = true; });
    // Only the frame itself is captured, so the text found must have been written while the posted
    // work ran.
    testing::internal::CaptureStderr();
    runtime.RunFrames(1);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(after);
    // Looks for the exception's message alone and leaves the wording around it open.
    EXPECT_NE(written.find("nobody listens"), std::string::npos) << written;
}

} // namespace
