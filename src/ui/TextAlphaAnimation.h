#pragma once
// TextAlphaAnimation: a blinking text: its alpha fades to 0, stays hidden for showDuration, and fades
// back to 1, endlessly with isLooping. The sequence is made paused when the object wakes, plays while
// the component is enabled (with playOnAwake) and pauses while it is disabled. Game time; it dies
// with the object. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Text.h"

class TextAlphaAnimation : public Engine::MonoBehaviour {
public:
    // Template values, seconds.
    float fadeInDuration = 1;
    float fadeOutDuration = 1;
    float showDuration = 1;
    bool isLooping = true;
    bool playOnAwake = true;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Tween FadeTo(float alpha, float duration);

    Engine::Text* textMeshProUGUI = nullptr;
    Engine::Sequence sequence;
};
