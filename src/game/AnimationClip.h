#pragma once
// AnimationClip: a keyframed animation of one object from the game's content, such as the camera's
// "ShakeAnim". Each curve drives one property of the object it plays on through keys of (time,
// value), interpolated linearly; before the first key a curve holds its first value and after the
// last its last. Values are absolute: a position curve sets the local coordinate itself. Plain value;
// the state it makes samples on the main thread.
#include <string>
#include <vector>

#include "engine/render/AnimatorState.h"

namespace Game {

struct AnimationClip {
    enum class Property {
        PositionX, // local position
        PositionY,
        PositionZ,
        OrthographicSize, // of the Camera on the object; nothing when it has none
    };
    struct Key {
        float time = 0; // seconds from the start of the clip
        float value = 0;
    };
    struct Curve {
        Property property = Property::PositionX;
        std::vector<Key> keys; // ordered by time
        float Evaluate(float time) const;
    };

    std::string name;
    float length = 1.0f; // seconds
    bool loop = false;
    std::vector<Curve> curves;

    // Sets every curve's property on the object to its value at time seconds.
    void Sample(Engine::GameObject& target, float time) const;
    // A state of that name that plays the clip on the animator's object.
    Engine::AnimatorState ToAnimatorState(std::string stateName) const;
};

} // namespace Game
