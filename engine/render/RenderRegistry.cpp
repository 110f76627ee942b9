/*
 * Keeps lists of plain pointers that cameras and renderers join and leave, owning none of them.
 * Current makes the registry when there is none yet, while Find only looks.
 */
#include "engine/render/RenderRegistry.h"

#include <algorithm>

#include "engine/loop/Runtime.h"

namespace Engine {
namespace {

// Adding twice changes nothing: the object keeps its first place, so the list stays in joining
// order without duplicates.
template <class T> void AddOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T> void RemoveAll(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

} // namespace

RenderRegistry& RenderRegistry::Current() { return Runtime::Current().Service<RenderRegistry>(); }

RenderRegistry* RenderRegistry::Find() {
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime ? runtime->FindService<RenderRegistry>() : nullptr;
}

void RenderRegistry::Add(Camera& camera) { AddOnce(cameras_, camera); }
void RenderRegistry::Remove(Camera& camera) { RemoveAll(cameras_, camera); }
void RenderRegistry::Add(Renderer& renderer) { AddOnce(renderers_, renderer); }
void RenderRegistry::Remove(Renderer& renderer) { RemoveAll(renderers_, renderer); }

} // namespace Engine
