#pragma once
// Engine::Runtime: the player loop. It owns the world (objects and scenes), the time state and the
// engine services, and runs one frame in a fixed order:
//   1. clock advance; Input hooks; main-thread queue (posted work, network replies); Network hooks
//   2. fixed steps of fixedDeltaTime game time: FixedUpdate, then FixedStep hooks (physics, contacts)
//   3. Start of behaviours not yet started; Update
//   4. Tasks hooks (due continuations), Timers hooks
//   5. Tweens hooks
//   6. LateUpdate; Render hooks
//   7. objects destroyed this frame are removed; EndOfFrame hooks
// One runtime is current at a time; everything runs on the thread that made it, except Post.
// An exception thrown by anything the frame runs goes to the runtime's error sink, and the frame
// goes on (see engine/core/CallbackErrors.h).
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <typeindex>
#include <vector>

#include "engine/core/CallbackErrors.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/IdleWaiter.h"
#include "engine/loop/Time.h"

namespace Engine {

enum class Phase { Input, Network, FixedStep, Tasks, Timers, Tweens, Render, EndOfFrame, Count };

// The declared order of hooks that share a phase, so that it never depends on which service
// happened to be made first. Network: web-request replies, then web-socket events. Input: the
// window's event pump feeds the input queue, input takes the frame's snapshot of it, the
// interface's pointer events read that snapshot; playback moves on after them.
namespace HookOrder {
constexpr int WebRequests = 100;
constexpr int WebSockets = 200;
constexpr int WindowEvents = 100;
constexpr int InputSnapshot = 200;
constexpr int PointerEvents = 300;
constexpr int Audio = 400;
} // namespace HookOrder

struct RuntimeOptions {
    // Null: a manual clock (tests). Use std::make_shared<RealClock>() for play.
    std::shared_ptr<Clock> clock;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    int targetFrameRate = 60;
    bool playing = true;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* CurrentOrNull();

    World& world() { return world_; }
    TimeState& time() { return time_; }
    Clock& clock() { return *clock_; }
    // The manual clock, or nullptr when the runtime runs on another clock.
    ManualClock* manualClock() { return manual_; }

    // One frame at the clock's current time.
    void Frame() { RunFrame(std::nullopt); }
    // Manual clock: advance by dt and run a frame, n times / until seconds have passed / until done() or the limit.
    void RunFrames(int n, double dt = 1.0 / 60.0);
    void RunFor(double seconds, double dt = 1.0 / 60.0);
    bool RunUntil(const std::function<bool()>& done, double maxSeconds, double dt = 1.0 / 60.0);
    // Real clock: frames paced to the target frame rate until Quit is requested; each frame sleeps
    // until the next is due. A target of 0 or less paces at the default rate.
    void Run();
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // A hook runs in its phase every frame (FixedStep hooks every fixed step): by ascending order
    // (HookOrder), hooks of equal order in order of registration.
    using HookId = unsigned long;
    HookId AddHook(Phase phase, std::function<void()> hook, int order = 0);
    void RemoveHook(HookId id);

    // Thread-safe: the action runs on the main thread in step 1 of the next frame. It ends an idle
    // wait in progress. A thread that posts must be done posting before the runtime ends (the
    // engine's own threads are joined by their services as the runtime ends).
    void Post(std::function<void()> action);
    // Blocks at most maxSeconds until there is work for a frame: posted work, or news of the idle
    // waiter's service (transfers in flight; without any it waits for posted work alone). Returns
    // at once when work is already posted. For loops without a frame pace, such as tests on the
    // manual clock and benchmarks.
    void WaitForWork(double maxSeconds);
    // The service the idle wait blocks in (null: it waits for posted work only). Main thread; the
    // service clears it before it goes.
    void SetIdleWaiter(IdleWaiter* waiter);

    // Engine services: one instance of S per runtime, made on first use (S(Runtime&) or S()),
    // destroyed in reverse order of creation when the runtime ends, after the objects.
    template <class S> S& Service() {
        auto it = services_.find(std::type_index(typeid(S)));
        if (it != services_.end()) return *static_cast<S*>(it->second.get());
        std::shared_ptr<S> made;
        if constexpr (std::is_constructible_v<S, Runtime&>)
            made = std::make_shared<S>(*this);
        else
            made = std::make_shared<S>();
        S& ref = *made;
        services_.emplace(std::type_index(typeid(S)), made);
        serviceOrder_.push_back(made);
        return ref;
    }
    template <class S> S* FindService() {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // Application events, delivered to every active behaviour.
    void SendApplicationPause(bool paused) { world_.SendApplicationPause(paused); }
    void SendApplicationFocus(bool focused) { world_.SendApplicationFocus(focused); }
    void SendApplicationQuit() { world_.SendApplicationQuit(); }

    // Where exceptions thrown by the callbacks this runtime runs are reported while it is current:
    // the system installs its error funnel here. Empty: a line on standard error. Set it on the
    // main thread before other threads may report.
    void SetErrorSink(CallbackErrorSink sink) { *errorSink_ = std::move(sink); }

    // Actions run when the runtime shuts down, before the world and services go (e.g. ending
    // suspended coroutines). Run in reverse order of registration.
    void AtShutdown(std::function<void()> action) { shutdownActions_.push_back(std::move(action)); }

private:
    // One frame. A frame that follows an advance of the manual clock by dt lasts dt exactly, not
    // the difference of two rounded clock readings, so that every frame of a fixed rate has the
    // same delta however far the clock has run, and a run repeats whenever it started.
    void RunFrame(std::optional<double> advanced);
    void RunHooks(Phase phase);
    void DrainPosted();
    void RunFixedSteps();

    std::shared_ptr<Clock> clock_;
    ManualClock* manual_ = nullptr;
    TimeState time_;
    World world_;
    double lastClock_ = 0;
    double startClock_ = 0;
    double fixedAccumulator_ = 0;
    int targetFrameRate_ = 60;
    bool quitRequested_ = false;

    struct Hook {
        HookId id;
        int order;
        std::function<void()> fn;
        unsigned long ranInPass = 0;
    };
    std::vector<Hook> hooks_[static_cast<int>(Phase::Count)];
    HookId nextHookId_ = 0;
    unsigned long hookPass_ = 0;

    std::mutex postedMutex_;
    std::condition_variable postedArrived_;
    std::vector<std::function<void()>> posted_;
    IdleWaiter* idleWaiter_ = nullptr; // written under postedMutex_
    // Where the main thread's idle wait blocks now, so that Post wakes that wait alone; under
    // postedMutex_.
    enum class IdleWait { None, ForPosted, InService };
    IdleWait idleWait_ = IdleWait::None;

    std::map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
    std::vector<std::function<void()>> shutdownActions_;
    Runtime* previous_ = nullptr;
    // Its address is what the engine's error reporting holds while this runtime is current.
    std::unique_ptr<CallbackErrorSink> errorSink_ = std::make_unique<CallbackErrorSink>();
    const CallbackErrorSink* previousErrorSink_ = nullptr;
};

} // namespace Engine
