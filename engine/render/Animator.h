#pragma once
// Engine::Animator: plays one named state at a time on its object (states are defined in code, see
// AnimatorState). A non-looping state plays once and raises stateCompleted with its name; a looping
// one runs until another state plays or Stop. Advances in Update on game time, or on
// unscaled time with updateMode UnscaledTime. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/AnimatorState.h"

namespace Engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator final : public MonoBehaviour {
public:
    // Adds a state, replacing one of the same name.
    void AddState(AnimatorState state);
    bool HasState(std::string_view name) const;

    // Starts the state from normalizedTime (0..1). An unknown name is a programmer error: it is
    // ignored and returns false.
    bool Play(std::string_view stateName, float normalizedTime = 0.0f);
    // Plays the state and runs onComplete once when it completes (not when it is replaced).
    bool Play(std::string_view stateName, std::function<void()> onComplete);
    // Stops the current state where it stands (its onExit runs; no completion).
    void Stop();

    bool isPlaying() const { return current_ >= 0; }
    // The playing state's name, or empty.
    std::string currentStateName() const;
    float normalizedTime() const { return normalizedTime_; }
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

    // Raised when a non-looping state reaches its end, with the state's name.
    Event<const std::string&> stateCompleted;

    void Update() override;

protected:
    void OnDisable() override;

private:
    int IndexOf(std::string_view name) const;
    void Exit();

    std::vector<AnimatorState> states_;
    int current_ = -1;
    float normalizedTime_ = 0;
    float speed_ = 1;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    std::function<void()> onComplete_;
};

} // namespace Engine
