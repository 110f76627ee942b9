#include "engine/loop/Runtime.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "engine/loop/Time.h"

namespace Engine {

namespace {
Runtime* g_runtime = nullptr;
}

Runtime::Runtime(RuntimeOptions options) : previous_(g_runtime) {
    if (options.clock) {
        clock_ = std::move(options.clock);
    } else {
        auto manual = std::make_shared<ManualClock>();
        manual_ = manual.get();
        clock_ = std::move(manual);
    }
    manual_ = dynamic_cast<ManualClock*>(clock_.get());
    time_.fixedDeltaTime = options.fixedDeltaTime;
    time_.maximumDeltaTime = options.maximumDeltaTime;
    targetFrameRate_ = options.targetFrameRate;
    world_.SetPlaying(options.playing);
    startClock_ = lastClock_ = clock_->Now();
    g_runtime = this;
    previousErrorSink_ = detail::ExchangeCallbackErrorSink(errorSink_.get());
}

Runtime::~Runtime() {
    for (auto it = shutdownActions_.rbegin(); it != shutdownActions_.rend(); ++it) (*it)();
    shutdownActions_.clear();
    world_.DestroyAll();
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.clear();
    }
    for (auto& h : hooks_) h.clear();
    // The map only indexes; the order list owns. Empty the index first so that a service going
    // away finds no half-destroyed neighbour, then destroy in reverse order of creation.
    services_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    detail::ExchangeCallbackErrorSink(previousErrorSink_);
    g_runtime = previous_;
}

Runtime& Runtime::Current() {
    if (!g_runtime) throw std::logic_error("no engine runtime is running");
    return *g_runtime;
}

Runtime* Runtime::CurrentOrNull() { return g_runtime; }

Runtime::HookId Runtime::AddHook(Phase phase, std::function<void()> hook, int order) {
    HookId id = ++nextHookId_;
    auto& list = hooks_[static_cast<int>(phase)];
    // After every hook of the same or a lower order: equal orders keep registration order.
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const Hook& h) { return o < h.order; });
    list.insert(at, {id, order, std::move(hook)});
    return id;
}

void Runtime::RemoveHook(HookId id) {
    for (auto& list : hooks_)
        for (auto& h : list)
            if (h.id == id) h.fn = nullptr;
}

void Runtime::RunHooks(Phase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    // Each hook runs once per pass, in list order, also one added during the pass; a hook may add
    // hooks before or after itself, or remove any, so the next one is looked up afresh each time.
    // Each hook is stamped with the pass it ran in, so finding the next costs no allocation.
    const unsigned long pass = ++hookPass_;
    for (;;) {
        auto next = std::find_if(list.begin(), list.end(),
                                 [pass](const Hook& h) { return h.fn && h.ranInPass != pass; });
        if (next == list.end()) break;
        next->ranInPass = pass;
        auto fn = next->fn; // a copy: the hook may add or remove hooks
        RunContained(fn);
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const Hook& h) { return !h.fn; }),
               list.end());
}

void Runtime::Post(std::function<void()> action) {
    bool notify = false;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        const bool first = posted_.empty();
        posted_.push_back(std::move(action));
        // Only the first action of a batch needs to wake the wait: until the batch is drained the
        // idle wait returns at once. Only the wait in progress is woken, so no wake is left
        // pending in one that is not running. The service is woken under the lock, so it cannot
        // go while it is woken.
        if (!first) return;
        if (idleWait_ == IdleWait::InService)
            idleWaiter_->Wake();
        else
            notify = idleWait_ == IdleWait::ForPosted;
    }
    // Outside the lock, so the main thread does not wake only to wait for it.
    if (notify) postedArrived_.notify_one();
}

void Runtime::WaitForWork(double maxSeconds) {
    if (maxSeconds <= 0) return;
    std::unique_lock<std::mutex> lock(postedMutex_);
    if (!posted_.empty()) return;
    if (IdleWaiter* waiter = idleWaiter_; waiter && waiter->HasActivity()) {
        // A Post between here and the waiter's wait still ends it: the wake is kept until then.
        idleWait_ = IdleWait::InService;
        lock.unlock();
        waiter->WaitIdle(maxSeconds);
        lock.lock();
        idleWait_ = IdleWait::None;
        return;
    }
    idleWait_ = IdleWait::ForPosted;
    postedArrived_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                            [this] { return !posted_.empty(); });
    idleWait_ = IdleWait::None;
}

void Runtime::SetIdleWaiter(IdleWaiter* waiter) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    idleWaiter_ = waiter;
}

void Runtime::DrainPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        batch.swap(posted_);
    }
    for (auto& a : batch) RunContained(a);
}

void Runtime::RunFixedSteps() {
    const double step = time_.fixedDeltaTime;
    if (step <= 0) return;
    // A small tolerance keeps 50 steps per second of 1/60 s frames from drifting by one.
    while (fixedAccumulator_ + kTimeEpsilon >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedTimeStep = true;
        world_.RunFixedUpdate();
        RunHooks(Phase::FixedStep);
        time_.inFixedTimeStep = false;
    }
}

void Runtime::RunFrame(std::optional<double> advanced) {
    // 1. clock, input, posted work and network
    double now = clock_->Now();
    double unscaled = advanced ? std::max(0.0, *advanced) : std::max(0.0, now - lastClock_);
    lastClock_ = now;
    double capped = std::min(unscaled, time_.maximumDeltaTime);
    time_.frameCount += 1;
    time_.unscaledDeltaTime = unscaled;
    time_.unscaledTime += unscaled;
    time_.realtimeSinceStartup = now - startClock_;
    time_.deltaTime = capped * time_.timeScale;
    time_.time += time_.deltaTime;
    fixedAccumulator_ += time_.deltaTime;

    RunHooks(Phase::Input);
    DrainPosted();
    RunHooks(Phase::Network);
    // 2. fixed steps
    RunFixedSteps();
    // 3. Start, Update
    world_.RunStart();
    world_.RunUpdate();
    // 4. tasks and timers
    RunHooks(Phase::Tasks);
    RunHooks(Phase::Timers);
    // 5. tweens
    RunHooks(Phase::Tweens);
    // 6. LateUpdate, render
    world_.RunLateUpdate();
    RunHooks(Phase::Render);
    // 7. end of frame
    world_.FlushDestroyed();
    RunHooks(Phase::EndOfFrame);
}

void Runtime::RunFrames(int n, double dt) {
    if (!manual_) throw std::logic_error("RunFrames needs the manual clock");
    for (int i = 0; i < n && !quitRequested_; ++i) {
        manual_->Advance(dt);
        RunFrame(dt);
    }
}

void Runtime::RunFor(double seconds, double dt) {
    if (!manual_) throw std::logic_error("RunFor needs the manual clock");
    double end = manual_->Now() + seconds - kTimeEpsilon;
    while (manual_->Now() < end && !quitRequested_) {
        manual_->Advance(dt);
        RunFrame(dt);
    }
}

bool Runtime::RunUntil(const std::function<bool()>& done, double maxSeconds, double dt) {
    if (!manual_) throw std::logic_error("RunUntil needs the manual clock");
    double end = manual_->Now() + maxSeconds;
    while (!done()) {
        if (manual_->Now() >= end || quitRequested_) return false;
        manual_->Advance(dt);
        RunFrame(dt);
    }
    return true;
}

void Runtime::Run() {
    using clock = std::chrono::steady_clock;
    while (!quitRequested_) {
        auto start = clock::now();
        Frame();
        // A frame sleeps until the next is due. No target (0 or less) means the platform's
        // default rate, never frames back to back: a loop that spins keeps a core busy for
        // frames nobody sees.
        int rate = targetFrameRate_ > 0 ? targetFrameRate_ : RuntimeOptions{}.targetFrameRate;
        auto budget = std::chrono::duration<double>(1.0 / rate);
        std::this_thread::sleep_until(start + std::chrono::duration_cast<clock::duration>(budget));
    }
}

} // namespace Engine
