#pragma once
// SkeletalAnimationHelper: play-once calls on a skeletal animation's state: the named animation on
// track 0 without looping, with optional completion and first-event handlers. Main thread only.
#include <functional>
#include <string>

#include "engine/render/AnimationState.h"

class SkeletalAnimationHelper {
public:
    // callback runs when the animation completes.
    static void PlayOnce(Engine::AnimationState& state, const std::string& animName,
                         std::function<void()> callback = {});
    // onEvent gets the name of the first event the state raises from then on (the handler then
    // removes itself); onFinish runs when the animation completes.
    static void PlayOnce(Engine::AnimationState& state, const std::string& animName,
                         std::function<void(const std::string&)> onEvent,
                         std::function<void()> onFinish);
};
