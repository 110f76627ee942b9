#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace Engine {

TweenManager::TweenManager(Runtime& runtime)
    : runtime_(runtime), pool_(detail::TweenPool::Create()) {
    hook_ = runtime_.AddHook(Phase::Tweens, [this] { Tick(); });
}

TweenManager::~TweenManager() {
    runtime_.RemoveHook(hook_);
    for (auto& t : tweens_) t->active = false;
    pool_->Release();
}

TweenManager& TweenManager::Current() { return Runtime::Current().Service<TweenManager>(); }

TweenManager* TweenManager::CurrentOrNull() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->FindService<TweenManager>() : nullptr;
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
    tween->lastClock = Now(tween->settings.timeKind);
    tweens_.push_back(std::move(tween));
}

void TweenManager::Kill(detail::TweenCore& tween, bool complete) {
    if (!tween.active) return;
    if (tween.Gone()) {
        tween.Kill(false); // its object died: no callback may run
        return;
    }
    if (complete) {
        tween.GotoEnd();
        if (!tween.active) return; // a callback killed it already
    }
    tween.Kill(true);
}

void TweenManager::Tick() {
    const double clocks[] = {Now(TimeKind::Game), Now(TimeKind::Unscaled), Now(TimeKind::Realtime)};
    // Tweens added while this runs (by callbacks) are appended and wait for the next frame.
    const size_t n = tweens_.size();
    // Finished tweens are skipped wherever the list is read, so the list is compacted only when
    // this pass saw one (a tween killed by a callback behind the pass goes on the next frame).
    bool finished = false;
    constexpr size_t kAhead = 4, kFarAhead = 8;
    for (size_t i = 0; i < n; ++i) {
        // The tweens and their objects' life states are scattered over the heap: fetch a later
        // tween, then (once it has arrived) its life states, while this one is advanced.
        // (The life states are not read at all while no object has been destroyed since.)
        if (i + kFarAhead < n) __builtin_prefetch(&tweens_[i + kFarAhead]->active);
        if (i + kAhead < n)
            if (detail::TweenCore* next = tweens_[i + kAhead].get(); next->LifeUnchecked())
                next->PrefetchLife();
        detail::TweenCore* t = tweens_[i].get();
        if (!t->active || t->IsNested()) {
            finished = true;
            continue;
        }
        if (t->GoneNow()) {
            t->Kill(false); // its object died: no callback may run
            finished = true;
            continue;
        }
        const double now = clocks[static_cast<int>(t->settings.timeKind)];
        const double dt = now - t->lastClock;
        t->lastClock = now;
        if (!t->playing) continue;
        t->Advance(t->elapsed + dt);
        if (t->active && t->completed) t->Kill(true);
        finished = finished || !t->active || t->IsNested();
    }
    if (finished) RemoveFinished();
}

void TweenManager::RemoveFinished() {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const std::shared_ptr<detail::TweenCore>& t) {
                                     return !t->active || t->IsNested();
                                 }),
                  tweens_.end());
}

int TweenManager::KillWhere(const std::function<bool(const detail::TweenCore&)>& match,
                            bool complete) {
    int killed = 0;
    // Index loop: completing may run callbacks that make new tweens.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto t = tweens_[i];
        if (!t->active || t->IsNested() || !match(*t)) continue;
        Kill(*t, complete);
        ++killed;
    }
    return killed;
}

size_t TweenManager::ActiveCount() const {
    return std::count_if(tweens_.begin(), tweens_.end(),
                         [](const std::shared_ptr<detail::TweenCore>& t) {
                             return t->active && !t->IsNested() && !t->Gone();
                         });
}

} // namespace Engine
