#include "src/ui/LoadingIndicator.h"

#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"

void LoadingIndicator::Awake() {
    // The engine turns objects about z only; the rotation is tweened as a plain number, so the turn
    // goes all the way past 360 degrees rather than the short way.
    rotateTween = Engine::DOLocalRotateZ(transform(), rotateVector3.z, duration);
    rotateTween.SetEase(Engine::Ease::Linear).SetLoops(-1, Engine::LoopType::Restart);
    // Tweens play as soon as they are made; a spinner that is not meant to play from the start stays
    // still until its first Play.
    if (!autoPlay) rotateTween.Pause();
}

void LoadingIndicator::Start() {
    if (autoPlay) rotateTween.Play();
}

void LoadingIndicator::Play() { rotateTween.Play(); }

void LoadingIndicator::Pause() { rotateTween.Pause(); }

void LoadingIndicator::OnDestroy() {
    rotateTween.Kill();
    rotateTween = Engine::Tween();
}
