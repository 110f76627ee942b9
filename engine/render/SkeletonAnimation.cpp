/*
 * Advances an animation state by game time and hands its current frame to the sprite renderer on
 * the same object. Setting a name also ends in ShowFrame, so the change shows without waiting for
 * the next Update.
 */
#include "engine/render/SkeletonAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/render/SpriteRenderer.h"

namespace Engine {

void SkeletonAnimation::Awake() { gameObject().GetOrAddComponent<SpriteRenderer>(); }

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    // Tracks are emptied first so that nothing started from the old data plays on with the new.
    state_.ClearTracks();
    state_.SetData(std::move(data));
}

std::string SkeletonAnimation::AnimationName() const {
    auto entry = state_.GetCurrent(0);
    return entry ? entry->animationName() : std::string();
}

void SkeletonAnimation::SetAnimationName(const std::string& name) {
    if (name.empty()) {
        state_.ClearTrack(0);
    } else {
        state_.SetAnimation(0, name, loop_);
    }
    ShowFrame();
}

void SkeletonAnimation::Update() {
    state_.Update(static_cast<float>(Time::deltaTime()));
    ShowFrame();
}

void SkeletonAnimation::ShowFrame() {
    auto* renderer = GetComponent<SpriteRenderer>();
    if (!renderer) return;
    // With no current frame the renderer keeps the sprite it had.
    if (auto frame = state_.CurrentFrame()) renderer->SetSprite(std::move(frame));
}

} // namespace Engine
