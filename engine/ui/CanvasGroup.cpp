/*
 * Works out which group settings apply to an object by walking from it up to the root. Both
 * queries share that walk and differ in what they gather: alpha multiplies over all applying
 * groups, while interactable ends at the first group that says no.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace Engine {

namespace {
// Calls visit(group) for each enabled group that applies to the object, nearest first; visit returns
// false to stop.
template <class Visit> void ForEachApplyingGroup(const Transform& transform, Visit visit) {
    for (const Transform* t = &transform; t; t = t->parent()) {
        // Stopping waits until the object's remaining groups are visited, so ignoreParentGroups
        // cuts off the objects above but not groups beside it.
        bool stop = false;
        for (CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!visit(*group)) return;
            if (group->ignoreParentGroups()) stop = true;
        }
        if (stop) return;
    }
}
} // namespace

float CanvasGroup::AlphaFor(const Transform& transform) {
    float alpha = 1.0f;
    ForEachApplyingGroup(transform, [&](const CanvasGroup& g) {
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableFor(const Transform& transform) {
    bool interactable = true;
    ForEachApplyingGroup(transform, [&](const CanvasGroup& g) {
        // Overwriting is enough, because the walk continues only while the value is true.
        interactable = g.interactable();
        return interactable;
    });
    return interactable;
}

} // namespace Engine
