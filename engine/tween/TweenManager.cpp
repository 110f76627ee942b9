#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace Engine {

TweenManager::TweenManager(Runtime& runtime)
    : runtime_(runtime), pool_(detail::TweenPool::Create()) {
    hook_ = runtime_.AddHook(Phase::Tweens, [this] { Tick(); });
}

TweenManager::~TweenManager() {
    runtime_.RemoveHook(hook_);
    for (auto& e : tweens_) {
        e.core->active = false;
        e.core->lane_ = nullptr;
    }
    pool_->Release();
}

TweenManager& TweenManager::Current() { return Runtime::Current().Service<TweenManager>(); }

TweenManager* TweenManager::CurrentOrNull() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->FindService<TweenManager>() : nullptr;
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
    tween->lastClock = Now(tween->settings.timeKind);
    tweens_.push_back({std::move(tween), {}});
}

void TweenManager::Kill(detail::TweenCore& tween, bool complete) {
    tween.LeaveLane();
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

void TweenManager::EnterLane(size_t index) {
    Entry& e = tweens_[index];
    if (!e.core->EnterLane(e.lane)) return;
    e.core->lane_ = this;
    e.core->laneIndex_ = index;
}

void TweenManager::LeaveLane(size_t index) {
    Entry& e = tweens_[index];
    detail::TweenCore& t = *e.core;
    t.elapsed = e.lane.elapsed;
    t.lastClock = e.lane.lastClock;
    t.lane_ = nullptr;
    e.lane.move = nullptr;
}

void TweenManager::Tick() {
    const double clocks[] = {Now(TimeKind::Game), Now(TimeKind::Unscaled), Now(TimeKind::Realtime)};
    // Tweens added while this runs (by callbacks) are appended and wait for the next frame. The
    // list may grow meanwhile, so entries are found by index after anything has run.
    const size_t n = tweens_.size();
    // Finished tweens are skipped wherever the list is read, so the list is compacted only when
    // this pass saw one (a tween killed by a callback behind the pass goes on the next frame).
    bool finished = false;
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < n; ++i) {
        if (detail::SteadyLane& lane = tweens_[i].lane; lane.move) {
            if (lane.move(lane, clocks)) {
                // Its setter may have killed it, which took it out of the lane.
                if (!tweens_[i].lane.move) finished = finished || Finished(*tweens_[i].core);
                continue;
            }
            LeaveLane(i); // and the tween makes this frame's move itself
        }
        // The objects' life states are scattered over the heap: fetch those of a later tween
        // while this one is advanced. (They are not read at all while no object has been
        // destroyed since they were last found alive.)
        if (i + kAhead < n && !tweens_[i + kAhead].lane.move)
            if (detail::TweenCore* next = tweens_[i + kAhead].core.get(); next->LifeUnchecked())
                next->PrefetchLife();
        detail::TweenCore* t = tweens_[i].core.get();
        if (Finished(*t)) {
            finished = true;
            continue;
        }
        if (t->GoneNow()) {
            t->Kill(false); // its object died: no callback may run
            finished = true;
            continue;
        }
        const double now = clocks[static_cast<int>(t->settings.timeKind)];
        const double dt = Elapsed(t->settings.timeKind, now, t->lastClock);
        t->lastClock = now;
        if (!t->playing) continue;
        t->Advance(t->elapsed + dt);
        if (t->active && t->completed) t->Kill(true);
        if (Finished(*t)) {
            finished = true;
            continue;
        }
        EnterLane(i);
    }
    if (finished) RemoveFinished();
}

void TweenManager::RemoveFinished() {
    // A tween in the lane is active and top level; one that moves down keeps its index current.
    size_t kept = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (!tweens_[i].lane.move && Finished(*tweens_[i].core)) continue;
        if (kept != i) {
            tweens_[kept] = std::move(tweens_[i]);
            if (tweens_[kept].lane.move) tweens_[kept].core->laneIndex_ = kept;
        }
        ++kept;
    }
    tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(kept), tweens_.end());
}

int TweenManager::KillWhere(const std::function<bool(const detail::TweenCore&)>& match,
                            bool complete) {
    int killed = 0;
    // Index loop: completing may run callbacks that make new tweens.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto t = tweens_[i].core;
        if (!t->active || t->IsNested() || !match(*t)) continue;
        Kill(*t, complete);
        ++killed;
    }
    return killed;
}

size_t TweenManager::ActiveCount() const {
    return std::count_if(tweens_.begin(), tweens_.end(), [](const Entry& e) {
        return e.core->active && !e.core->IsNested() && !e.core->Gone();
    });
}

} // namespace Engine

namespace Engine::detail {

void TweenCore::LeaveLaneNow() { lane_->LeaveLane(laneIndex_); }

} // namespace Engine::detail
