#include "engine/core/Object.h"

namespace Engine {

Object::Object() : state_(std::make_shared<detail::ObjectState>()) {}

Object::~Object() { MarkDestroyed(); }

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
    auto actions = std::move(state_->onDestroyed);
    state_->onDestroyed.clear();
    for (auto& a : actions) a();
}

}  // namespace Engine
