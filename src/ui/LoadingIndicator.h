#pragma once
// LoadingIndicator: a spinner. From the moment its object wakes, a tween turns the object's local
// rotation to rotateVector3 (by default a full turn clockwise) in `duration` seconds, linearly,
// restarting endlessly, on game time. With autoPlay it runs from the start; Pause and Play hold and
// resume it. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class LoadingIndicator : public Engine::MonoBehaviour {
public:
    // Template values.
    bool autoPlay = true;
    Engine::Vec3 rotateVector3{0, 0, -360};
    float duration = 1;

    void Start() override;
    // Resume and pause the spinner (nothing happens before it exists or after the object is gone).
    void Play();
    void Pause();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Tween rotateTween;
};
