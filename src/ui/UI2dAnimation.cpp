/*
 * Steps through a list of sprites from Update, with the playing flag as the single switch that
 * Play, StopPlay and the enable hooks set.
 */
#include "src/ui/UI2dAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"

void UI2dAnimation::Awake() { imageSource = &gameObject().GetOrAddComponent<Engine::Image>(); }

void UI2dAnimation::OnEnable() {
    if (autoPlayOnEnable)
        Play();
    else
        isPlaying_ = false;
}

void UI2dAnimation::OnDisable() { isPlaying_ = false; }

void UI2dAnimation::StopPlay() { isPlaying_ = false; }

void UI2dAnimation::Play() {
    isPlaying_ = true;
    // With no frames a backward start gives -1, which is harmless because Update returns before
    // using the index.
    curFrame_ = forward ? 0 : FrameCount() - 1;
    OnComplete = nullptr;
}

void UI2dAnimation::Play(std::function<void()> onComplete) {
    // Play() clears OnComplete, so the handler has to be stored after it.
    Play();
    OnComplete = std::move(onComplete);
}

void UI2dAnimation::Update() {
    if (!isPlaying_ || spriteFrames.empty()) return;
    // At 20 fps the period is 0.05 s: two updates of 0.03 s gather 0.06 and make one step.
    delta += static_cast<float>(Engine::Time::deltaTime());
    if (!(delta > 1.0f / fps)) return;
    // One step per period; what is left over of the period is dropped.
    delta = 0;
    curFrame_ += forward ? 1 : -1;
    const int count = FrameCount();
    if (loop) {
        if (curFrame_ >= count) curFrame_ = 0;
        if (curFrame_ < 0) curFrame_ = count - 1;
    } else if (curFrame_ >= count || curFrame_ < 0) {
        isPlaying_ = false;
        if (OnComplete) OnComplete();
        // Here curFrame_ lies outside the list, so it must not reach the lookup below.
        return;
    }
    if (imageSource) imageSource->SetSprite(spriteFrames[static_cast<size_t>(curFrame_)]);
}
