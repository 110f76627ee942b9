/*
 * Ties each renderer to a registry while it is enabled and works out the draw order from that
 * registry. OnEnable remembers the registry it joined, and Leave takes the renderer out of that
 * same one, whichever runtime is current by then. SortedForDrawing works on a copy of the list,
 * building each visible renderer's path once before sorting.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace Engine {
namespace {

// The path from the root to the object: the root's creation index, then sibling indices.
std::vector<int> HierarchyPath(const Transform& transform,
                               const std::unordered_map<const GameObject*, int>& rootIndex) {
    std::vector<int> path;
    const Transform* t = &transform;
    // Indices are gathered from the object upwards and reversed at the end: sibling index 1 under
    // the root with index 3 gives 1, 3, then {3, 1}.
    for (; t->parent(); t = t->parent()) path.push_back(t->GetSiblingIndex());
    auto it = rootIndex.find(&t->gameObject());
    // A root that is not in the map, as when there is no world, counts as index 0.
    path.push_back(it == rootIndex.end() ? 0 : it->second);
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

Renderer::~Renderer() { Leave(); }

void Renderer::OnEnable() {
    // Enabling again must not leave an entry behind in a registry joined earlier.
    Leave();
    registry_ = &RenderRegistry::Current();
    registry_->Add(*this);
}

void Renderer::OnDisable() { Leave(); }

void Renderer::Leave() {
    if (registry_) registry_->Remove(*this);
    registry_ = nullptr;
}

std::vector<Renderer*> Renderer::SortedForDrawing() {
    RenderRegistry* registry = RenderRegistry::Find();
    return registry ? SortedForDrawing(*registry) : std::vector<Renderer*>{};
}

std::vector<Renderer*> Renderer::SortedForDrawing(const RenderRegistry& registry) {
    struct Entry {
        Renderer* renderer;
        std::vector<int> path;
    };
    std::unordered_map<const GameObject*, int> rootIndex;
    if (World* world = World::CurrentOrNull()) {
        int index = 0;
        for (GameObject* go : world->Objects()) rootIndex.emplace(go, index++);
    }
    std::vector<Entry> entries;
    for (Renderer* r : registry.renderers())
        if (!r->IsDestroyed() && r->isVisible())
            entries.push_back({r, HierarchyPath(r->transform(), rootIndex)});
    // Stable, so renderers that tie on everything, such as two on one object, keep their registry
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.renderer->sortingLayer() != b.renderer->sortingLayer())
            return a.renderer->sortingLayer() < b.renderer->sortingLayer();
        if (a.renderer->sortingOrder() != b.renderer->sortingOrder())
            return a.renderer->sortingOrder() < b.renderer->sortingOrder();
        // Vectors compare element by element and a prefix comes first: {3} < {3, 1} < {4}, so a
        // parent draws before its children and they before the next root.
        return a.path < b.path;
    });
    std::vector<Renderer*> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.renderer);
    return out;
}

} // namespace Engine
