/*
 * Plays code-defined states by index, with current_ at -1 while nothing plays. Play leaves the old
 * state through Exit, enters the new one and samples it at once; Update then moves normalised time
 * and samples until a non-looping state ends or Exit is called.
 */
#include "engine/render/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"

namespace Engine {

void Animator::AddState(AnimatorState state) {
    if (int i = IndexOf(state.name); i >= 0)
        states_[i] = std::move(state);
    else
        states_.push_back(std::move(state));
}

bool Animator::HasState(std::string_view name) const { return IndexOf(name) >= 0; }

int Animator::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    int index = IndexOf(stateName);
    if (index < 0) return false;
    // Leaving comes first, even when the same state restarts: a shake puts the object back before
    // onEnter records its origin again.
    Exit();
    onComplete_ = nullptr;
    current_ = index;
    normalizedTime_ = Mathf::Clamp01(normalizedTime);
    AnimatorState& state = states_[index];
    if (state.onEnter) state.onEnter(gameObject());
    if (state.sample) state.sample(gameObject(), normalizedTime_);
    return true;
}

bool Animator::Play(std::string_view stateName, std::function<void()> onComplete) {
    if (!Play(stateName)) return false;
    // Stored after Play, which clears the replaced state's callback.
    onComplete_ = std::move(onComplete);
    return true;
}

void Animator::Stop() { Exit(); }

std::string Animator::currentStateName() const {
    return current_ >= 0 ? states_[current_].name : std::string();
}

void Animator::Exit() {
    if (current_ < 0) return;
    AnimatorState& state = states_[current_];
    // Cleared before onExit runs, so the callback finds nothing playing and a nested Stop does
    // nothing.
    current_ = -1;
    if (state.onExit) state.onExit(gameObject());
}

void Animator::Update() {
    if (current_ < 0) return;
    double dt = updateMode_ == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                : Time::deltaTime();
    AnimatorState& state = states_[current_];
    // A 0.1 s frame at speed 1 moves a 0.5 s state by 0.2; a length of zero or less steps a whole
    // pass.
    float step = state.length > 0 ? static_cast<float>(dt) * speed_ / state.length : 1.0f;
    float t = normalizedTime_ + step;
    if (state.loop) {
        // Keeps the fraction past the end: 0.9 + 0.25 becomes 0.15.
        normalizedTime_ = t - static_cast<float>(static_cast<int>(t));
        if (state.sample) state.sample(gameObject(), normalizedTime_);
        return;
    }
    if (t < 1.0f) {
        normalizedTime_ = t;
        if (state.sample) state.sample(gameObject(), t);
        return;
    }
    // The last frame of the state: sample its end, leave it, then tell the listeners (which may play another).
    normalizedTime_ = 1.0f;
    if (state.sample) state.sample(gameObject(), 1.0f);
    // Name and callback are taken out first, because handlers may replace states or play another.
    std::string name = state.name;
    auto onComplete = std::move(onComplete_);
    onComplete_ = nullptr;
    Exit();
    if (onComplete) onComplete();
    stateCompleted.Raise(name);
}

void Animator::OnDisable() { Exit(); }

} // namespace Engine
