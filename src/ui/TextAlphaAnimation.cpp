/*
 * Blinks a text by driving its alpha through one looping sequence, built once in Awake; the enable
 * and disable hooks then merely resume or hold it.
 */
#include "src/ui/TextAlphaAnimation.h"

#include "engine/core/GameObject.h"

void TextAlphaAnimation::Awake() {
    textMeshProUGUI = &gameObject().GetOrAddComponent<Engine::Text>();
    // The text must be resolved before this point, since FadeTo reads it and returns an empty
    // tween without one. With the default durations one cycle lasts 1 + 1 + 1 = 3 s.
    sequence = Engine::Sequence::Create();
    sequence.Append(FadeTo(0, fadeOutDuration))
        .AppendInterval(showDuration)
        .Append(FadeTo(1, fadeInDuration));
    sequence.SetLink(gameObject());
    if (isLooping) sequence.SetLoops(-1, Engine::LoopType::Restart);
    sequence.Pause();
}

Engine::Tween TextAlphaAnimation::FadeTo(float alpha, float duration) {
    if (!textMeshProUGUI) return Engine::Tween();
    return Engine::Tween::To<Engine::Text, float>(
        *textMeshProUGUI, [](Engine::Text& t) { return t.color().a; },
        [](Engine::Text& t, float a) { t.SetColor(t.color().WithAlpha(a)); }, alpha, duration);
}

void TextAlphaAnimation::OnEnable() {
    if (playOnAwake) sequence.Play();
}

void TextAlphaAnimation::OnDisable() { sequence.Pause(); }

void TextAlphaAnimation::OnDestroy() { sequence.Kill(); }
