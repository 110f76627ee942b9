#pragma once
// Engine::SkeletonAnimation: plays animations of a SkeletonData on its object and shows the current
// frame through the SpriteRenderer on the same object (added when missing). Set an animation by name
// (AnimationName / loop, or state().SetAnimation for completion and event handlers). Advances on game
// time in Update. Main thread only.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/AnimationState.h"
#include "engine/render/SkeletonData.h"

namespace Engine {

class SpriteRenderer;

class SkeletonAnimation final : public MonoBehaviour {
public:
    const std::shared_ptr<const SkeletonData>& skeletonData() const { return state_.data(); }
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);

    AnimationState& state() { return state_; }

    // The animation on track 0 (empty when none); setting a name starts it with the current loop flag.
    std::string AnimationName() const;
    void SetAnimationName(const std::string& name);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float timeScale() const { return state_.timeScale(); }
    void SetTimeScale(float scale) { state_.SetTimeScale(scale); }

    void Update() override;

protected:
    void Awake() override;

private:
    void ShowFrame();

    AnimationState state_;
    bool loop_ = false;
};

} // namespace Engine
