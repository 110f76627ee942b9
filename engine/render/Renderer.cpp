/*
 * Keeps enabled renderers listed in their runtime's registry and turns that list into a draw
 * order. Enabling joins the current registry; disabling or destruction leaves the one that was
 * joined, even if another is current by then. Sorting indexes the world's roots, writes one key
 * with a hierarchy path per visible renderer, sorts the keys and copies out the pointers. Its
 * working vectors are one static set shared by all calls, so a sort must not start while another
 * is running.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace Engine {
namespace {

// What sorting the renderers needs, kept from frame to frame so that a frame allocates nothing.
// Main thread only, like the renderers.
struct SortScratch {
    struct Entry {
        Renderer* renderer;
        int layer, order;
        std::size_t pathStart, pathLength; // in paths: root's creation index, then sibling indices
        std::size_t arrival;               // keeps equal keys in registration order
    };
    std::vector<std::pair<const GameObject*, int>> roots; // sorted by address
    std::vector<int> paths;
    std::vector<Entry> entries;
};

SortScratch& Scratch() {
    static SortScratch scratch;
    return scratch;
}

// Binary search, so roots must already be sorted with the same comparison. A root the world did
// not list, or a missing world, gives 0.
int RootIndex(const SortScratch& scratch, const GameObject& root) {
    auto it = std::lower_bound(scratch.roots.begin(), scratch.roots.end(),
                               std::pair<const GameObject*, int>{&root, 0},
                               [](const auto& a, const auto& b) {
                                   // std::less orders pointers to unrelated objects consistently,
                                   // which a plain < does not promise.
                                   return std::less<const GameObject*>{}(a.first, b.first);
                               });
    return it != scratch.roots.end() && it->first == &root ? it->second : 0;
}

// Appends the path from the root to the object: the root's creation index, then sibling indices.
void AppendHierarchyPath(SortScratch& scratch, const Transform& transform) {
    std::size_t start = scratch.paths.size();
    const Transform* t = &transform;
    // Climbing yields the deepest index first, hence the reversal at the end: child 2 of child 0
    // of root 5 is pushed as 2, 0, 5 and stored as 5, 0, 2.
    for (; t->parent(); t = t->parent()) scratch.paths.push_back(t->GetSiblingIndex());
    scratch.paths.push_back(RootIndex(scratch, t->gameObject()));
    std::reverse(scratch.paths.begin() + static_cast<long>(start), scratch.paths.end());
}

} // namespace

Renderer::~Renderer() { Leave(); }

void Renderer::OnEnable() {
    // Enabling twice must not list the renderer twice.
    Leave();
    registry_ = &RenderRegistry::Current();
    registry_->Add(*this);
}

void Renderer::OnDisable() { Leave(); }

void Renderer::Leave() {
    if (registry_) registry_->Remove(*this);
    // With the pointer cleared, a second call does nothing, as when destruction follows OnDisable.
    registry_ = nullptr;
}

std::vector<Renderer*> Renderer::SortedForDrawing() {
    RenderRegistry* registry = RenderRegistry::Find();
    return registry ? SortedForDrawing(*registry) : std::vector<Renderer*>{};
}

std::vector<Renderer*> Renderer::SortedForDrawing(const RenderRegistry& registry) {
    std::vector<Renderer*> out;
    SortedForDrawing(registry, out);
    return out;
}

void Renderer::SortedForDrawing(const RenderRegistry& registry, std::vector<Renderer*>& out) {
    SortScratch& scratch = Scratch();
    scratch.roots.clear();
    scratch.paths.clear();
    scratch.entries.clear();
    if (World* world = World::CurrentOrNull()) {
        int index = 0;
        // Every object counts for the creation order; only roots are ever looked up.
        world->ForEachObject([&](const GameObject& go) {
            if (!go.transform().parent()) scratch.roots.push_back({&go, index});
            ++index;
        });
        std::sort(scratch.roots.begin(), scratch.roots.end(), [](const auto& a, const auto& b) {
            return std::less<const GameObject*>{}(a.first, b.first);
        });
    }
    for (Renderer* r : registry.renderers()) {
        if (r->IsDestroyed() || !r->isVisible()) continue;
        std::size_t start = scratch.paths.size();
        AppendHierarchyPath(scratch, r->transform());
        // The path is kept as an offset and a length because paths may move its storage while it
        // grows.
        scratch.entries.push_back({r, r->sortingLayer(), r->sortingOrder(), start,
                                   scratch.paths.size() - start, scratch.entries.size()});
    }
    const std::vector<int>& paths = scratch.paths;
    std::sort(scratch.entries.begin(), scratch.entries.end(),
              [&paths](const SortScratch::Entry& a, const SortScratch::Entry& b) {
                  if (a.layer != b.layer) return a.layer < b.layer;
                  if (a.order != b.order) return a.order < b.order;
                  auto pa = paths.begin() + static_cast<long>(a.pathStart);
                  auto pb = paths.begin() + static_cast<long>(b.pathStart);
                  auto ea = pa + static_cast<long>(a.pathLength);
                  auto eb = pb + static_cast<long>(b.pathLength);
                  // A parent's path is a prefix of its child's and so sorts first: 5, then 5 0,
                  // then 5 0 2, then 5 1.
                  if (std::lexicographical_compare(pa, ea, pb, eb)) return true;
                  if (std::lexicographical_compare(pb, eb, pa, ea)) return false;
                  // Renderers on one object have equal paths, and std::sort alone would leave
                  // their order open.
                  return a.arrival < b.arrival;
              });
    out.clear();
    for (const SortScratch::Entry& e : scratch.entries) out.push_back(e.renderer);
}

} // namespace Engine
