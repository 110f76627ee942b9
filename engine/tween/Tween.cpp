/*
 * Implements the handle as a weak reference that is locked anew for each call. Settings and
 * callbacks go through Live and also reach steps inside a sequence; Kill, Complete, Pause and Play
 * go through LiveTopLevel and ignore them. The static Kill overloads use no handle and search the
 * current manager's tweens instead.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenManager.h"

namespace Engine {

detail::TweenPool& detail::CurrentTweenPool() { return TweenManager::Current().Pool(); }

Tween Tween::Make(std::shared_ptr<detail::TweenCore> core) {
    Tween handle(core);
    TweenManager::Current().Add(std::move(core));
    return handle;
}

// The returned shared_ptr keeps the core in memory while the caller uses it. IsAlive also asks the
// parents, so a step counts as dead once its sequence is.
std::shared_ptr<detail::TweenCore> Tween::Live() const {
    auto core = core_.lock();
    if (!core || !core->IsAlive()) return nullptr;
    core->LeaveLane(); // what the handle reads or changes is the tween's own state again
    return core;
}

std::shared_ptr<detail::TweenCore> Tween::LiveTopLevel() const {
    auto core = Live();
    return core && !core->IsNested() ? core : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto c = Live()) c->settings.ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto c = Live()) {
        // Any negative count is stored as -1. Zero is kept, but EffectiveLoops plays it as one
        // cycle; it also plays an endless step inside a sequence once.
        c->settings.loops = loops < 0 ? -1 : loops;
        c->settings.loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    // Each move subtracts the delay from the elapsed time, so it is not counted from this call:
    // with 1 s already elapsed, a delay of 3 leaves 2 s to wait.
    if (auto c = Live()) c->settings.delay = std::max(0.0, seconds);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    return SetUpdate(unscaled ? TimeKind::Unscaled : TimeKind::Game);
}

Tween& Tween::SetUpdate(TimeKind kind) {
    if (auto c = Live()) {
        c->settings.timeKind = kind;
        // A frame adds the clock's reading minus lastClock. Going from a clock at 40 to one at 100
        // with the old reading kept would jump the tween 60 s ahead.
        c->lastClock = Now(kind); // from now on it follows the new clock
    }
    return *this;
}

Tween& Tween::SetLink(Object& object) {
    if (auto c = Live()) c->SetLink(Ref<Object>(object));
    return *this;
}

Tween& Tween::SetTarget(Object& object) {
    if (auto c = Live()) c->SetTarget(Ref<Object>(object));
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (auto c = Live()) c->extras().id = std::move(id);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto c = Live()) c->extras().onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto c = Live()) c->extras().onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto c = Live()) c->extras().onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (auto c = Live()) c->extras().onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto c = LiveTopLevel()) TweenManager::Kill(*c, complete);
}

void Tween::Complete() { Kill(true); }

void Tween::Pause() {
    if (auto c = LiveTopLevel()) c->playing = false;
}

void Tween::Play() {
    auto c = LiveTopLevel();
    // A tween that is already playing must keep its lastClock, or the time since its last move
    // would be lost.
    if (!c || c->playing) return;
    c->playing = true;
    c->lastClock = Now(c->settings.timeKind); // the paused time is not played
}

// The queries read nothing that the manager's lane holds, so they leave a tween in it.
bool Tween::IsActive() const {
    auto core = core_.lock();
    return core && core->IsAlive();
}

bool Tween::IsPlaying() const {
    auto c = core_.lock();
    if (!c || !c->IsAlive()) return false;
    // Pausing a sequence clears only its own flag, so a step has to ask every owner above it.
    for (auto owner = c; owner; owner = owner->Parent())
        if (!owner->playing) return false;
    return true;
}

int Tween::Kill(Object& object, bool complete) {
    TweenManager* manager = TweenManager::CurrentOrNull();
    if (!manager) return 0;
    return manager->KillWhere(
        [&object](const detail::TweenCore& t) {
            // A tween that has the object as both target and link still matches once.
            return (t.target && t.target.Raw() == &object) || (t.link && t.link.Raw() == &object);
        },
        complete);
}

int Tween::Kill(std::string_view id, bool complete) {
    TweenManager* manager = TweenManager::CurrentOrNull();
    // Extras made only for a callback hold an empty id, so searching for an empty one would match
    // tweens that were never given an id.
    if (!manager || id.empty()) return 0;
    return manager->KillWhere(
        [id](const detail::TweenCore& t) {
            const detail::TweenExtras* extras = t.extrasOrNull();
            return extras && extras->id == id;
        },
        complete);
}

} // namespace Engine
