/*
 * Runs a template's builder inside World::Construct, after rejecting a template without a builder
 * before any object is made.
 */
#include "engine/core/Template.h"

#include <stdexcept>

#include "engine/core/World.h"

namespace Engine {

GameObject& Instantiate(const Template& source, Transform* parent) {
    if (!source.build) throw std::invalid_argument("template without a builder: " + source.key);
    GameObject* root = nullptr;
    World::Current().Construct([&] { root = &source.build(parent); });
    return *root;
}

} // namespace Engine
