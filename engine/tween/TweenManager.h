#pragma once
// Engine::TweenManager: the per-runtime service that owns and advances top-level tweens and
// sequences, in the Tweens phase of every frame. Each tween follows its own clock (game,
// unscaled or real time): it advances by the change of that clock since it was made or last
// advanced, so a tween made during Update gets its first update (at time 0) in the same frame.
// Tweens made during the Tweens phase (in a callback) wait for the next frame.
// Made on first use (Runtime::Service); main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenPool.h"

namespace Engine {

class TweenManager {
public:
    explicit TweenManager(Runtime& runtime);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The service of the current runtime; throws std::logic_error when no runtime runs.
    static TweenManager& Current();
    // The same, or nullptr when no runtime runs or none has made the service yet.
    static TweenManager* CurrentOrNull();

    // Takes a new tween; it plays from the current value of its clock.
    void Add(std::shared_ptr<detail::TweenCore> tween);
    // Advances every playing top-level tween; runs in the Tweens phase.
    void Tick();
    // Kills the active top-level tweens for which `match` holds; returns how many.
    int KillWhere(const std::function<bool(const detail::TweenCore&)>& match, bool complete);
    // Top-level tweens that are active (playing or paused).
    size_t ActiveCount() const;

    // Where this manager's tweens and sequences are made (see detail::MakePooled).
    detail::TweenPool& Pool() { return *pool_; }

    // Kills a top-level tween: completing it first when asked, running OnKill.
    static void Kill(detail::TweenCore& tween, bool complete);

private:
    void RemoveFinished();

    Runtime& runtime_;
    Runtime::HookId hook_;
    detail::TweenPool* pool_; // released, not deleted: handles may hold its tweens a while
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

} // namespace Engine
