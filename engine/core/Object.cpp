#include "engine/core/Object.h"

namespace Engine {

Object::Object() : state_(std::make_shared<detail::ObjectState>()) {}

Object::~Object() {
    // Freed without Destroy (the world's last sweep): handles read null, but the destroy actions
    // are dropped, not run, since what they capture may already be gone.
    if (!state_->destroyed) {
        state_->destroyed = true;
        detail::g_destroyCount.fetch_add(1, std::memory_order_relaxed);
    }
    state_->onDestroyed.clear();
    // The subscriptions bound to the object still end with it (a timer bound to it must not fire
    // into freed memory); the state itself may live on in weak handles.
    auto bindings = std::move(state_->lifeBindings);
}

void Object::OnDestroyed(std::function<void()> action) {
    if (!action) return;
    if (state_->destroyed) {
        action();
        return;
    }
    state_->onDestroyed.push_back(std::move(action));
}

void Object::MarkDestroyed() {
    if (state_->destroyed) return;
    state_->destroyed = true;
    detail::g_destroyCount.fetch_add(1, std::memory_order_relaxed);
    auto actions = std::move(state_->onDestroyed);
    state_->onDestroyed.clear();
    for (auto& a : actions) a();
}

} // namespace Engine
