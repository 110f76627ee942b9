/*
 * Searches below a parent recursively; the parent itself is not tested, and a destroyed child is
 * skipped together with everything under it.
 */
#include "src/foundation/TransformExtensions.h"

#include "engine/core/GameObject.h"

Engine::Transform* TransformExtensions::FindDeep(const Engine::Transform* parent,
                                                 std::string_view name) {
    if (!parent) return nullptr;
    for (Engine::Transform* child : parent->children()) {
        if (child->gameObject().IsDestroyed()) continue;
        if (child->gameObject().name() == name) return child;
        if (Engine::Transform* found = FindDeep(child, name)) return found;
    }
    return nullptr;
}
