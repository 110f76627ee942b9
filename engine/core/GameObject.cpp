/*
 * Builds game objects, attaches components and runs their callbacks as objects switch on and off.
 * A change of active state takes two walks: RefreshActiveInHierarchy first rewrites the cached
 * flags of the whole subtree, then PropagateActivation calls the components, so callbacks read
 * flags that are already up to date. While the world suspends construction, Attach and
 * PropagateActivation both leave the callbacks out.
 */
#include "engine/core/GameObject.h"

#include <cassert>
#include <stdexcept>

#include "engine/core/World.h"

namespace Engine {

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return World::Current().CreateObject(std::move(name), parent);
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    // The Transform is wired by hand instead of through Attach, so this step neither registers it
    // with the world nor wakes it.
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go first, in reverse order of addition; the Transform is the last to go.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->parent();
    // Reads the parent's cached flag, so a parent must be refreshed before its children; the
    // recursion below keeps that order.
    activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    for (Transform* child : transform_->children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || IsDestroyed()) return;
    bool wasActive = activeInHierarchy_;
    activeSelf_ = value;
    RefreshActiveInHierarchy();
    bool nowActive = activeInHierarchy_;
    // Switching on an object under an inactive parent leaves the hierarchy state false, so no
    // callback runs.
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

Scene& GameObject::scene() const {
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    return *t->gameObject().scene_;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    if (IsDestroyed()) throw std::logic_error("AddComponent on a destroyed object: " + name_);
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    World& world = World::Current();
    world.RegisterComponent(c);
    // The component is already owned and registered here; a later PropagateActivation(true) will
    // wake it.
    if (world.ConstructionSuspended() || !activeInHierarchy()) return;
    c.CallAwake();
    // Awake may have deactivated the object, so the flag is read again.
    if (activeInHierarchy()) c.CallEnable();
}

void GameObject::PropagateActivation(bool nowActive) {
    World* world = World::CurrentOrNull();
    if (IsDestroyed() || (world && world->ConstructionSuspended())) return;
    if (nowActive) {
        // Index loop: Awake may add components to this object.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!activeInHierarchy()) return;
            c->CallAwake();
            if (activeInHierarchy()) c->CallEnable();
        }
        // A copy, because callbacks may change the child list during the walk.
        auto children = transform_->children();
        for (Transform* child : children) {
            GameObject& go = child->gameObject();
            if (go.activeSelf_ && activeInHierarchy()) go.PropagateActivation(true);
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->CallDisable();
        auto children = transform_->children();
        for (Transform* child : children) {
            GameObject& go = child->gameObject();
            if (go.activeSelf_) go.PropagateActivation(false);
        }
    }
}

} // namespace Engine
