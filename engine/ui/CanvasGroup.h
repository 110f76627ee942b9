#pragma once
// Engine::CanvasGroup: settings shared by a subtree of interface elements. Alpha multiplies down the
// hierarchy (a group's alpha times the alphas of the enabled groups above it, up to and including the
// first that ignores its parents' groups); interactable turns off the selectables below it; a group
// that does not block raycasts lets pointer presses through to whatever lies behind. Disabled groups
// count for nothing. Alpha does not change hit tests. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace Engine {

class Transform;

class CanvasGroup final : public Behaviour, public ICanvasRaycastFilter {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = Mathf::Clamp01(alpha); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

    bool IsRaycastLocationValid(Vec2) const override { return blocksRaycasts_; }

    // The product of the group alphas that apply to an object (1 without groups).
    static float AlphaFor(const Transform& transform);
    // False when a group that applies to the object is not interactable.
    static bool InteractableFor(const Transform& transform);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

} // namespace Engine
