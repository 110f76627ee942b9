#pragma once
// Engine::AnimatorState: one named state an Animator can play, defined in code: a length in seconds
// and a function of normalised time (0 at the start, 1 at the end) applied to the animated object.
// Plain value; the functions run on the main thread.
#include <functional>
#include <string>

namespace Engine {

class GameObject;

struct AnimatorState {
    std::string name;
    float length = 1.0f; // seconds, > 0
    bool loop = false;
    // Called when the state starts playing, before the first sample (e.g. to remember a position).
    std::function<void(GameObject&)> onEnter;
    // Called every frame while the state plays, with t in 0..1 (exactly 1 on the last frame of a pass).
    std::function<void(GameObject&, float t)> sample;
    // Called when the state stops: it completed (not looping), or another state replaced it.
    std::function<void(GameObject&)> onExit;
};

// A state that shakes the object's local position around where it stood when the state started and
// puts it back at the end: offsets of up to amplitude world units, fading out over the length,
// frequency full swings per second.
AnimatorState MakeShakeState(std::string name, float length, float amplitude,
                             float frequency = 20.0f);

} // namespace Engine
