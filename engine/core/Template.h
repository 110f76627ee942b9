#pragma once
// Engine::Template: an object template is a builder that makes a new tree of objects; the asset
// service registers templates under string keys. Instantiate runs the builder so that Awake and
// OnEnable of the new tree run once it is complete. Main thread only.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"

namespace Engine {

struct Template {
    std::string key;
    // Makes the tree's root under parent (nullptr: at the root of the active scene) and returns it.
    std::function<GameObject&(Transform* parent)> build;
};

// A new tree from the template; throws std::invalid_argument when the template has no builder.
GameObject& Instantiate(const Template& source, Transform* parent = nullptr);

} // namespace Engine
