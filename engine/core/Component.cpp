/*
 * Guards the life-cycle callbacks with three flags, so that Awake and OnDestroy run at most once
 * and OnEnable and OnDisable alternate. Each flag changes before its callback runs, so a
 * re-entrant call finds the new state and a callback that throws still counts as done.
 */
#include "engine/core/Component.h"

#include "engine/core/CallbackErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name(); }

bool Component::isActiveAndEnabled() const {
    return !IsDestroyed() && gameObject_->activeInHierarchy() && enabledSelf();
}

void Component::RefreshEnabledState() {
    if (IsDestroyed() || !awoken_ || !gameObject_->activeInHierarchy()) return;
    if (enabledSelf())
        CallEnable();
    else
        CallDisable();
}

void Component::CallAwake() {
    if (awoken_ || IsDestroyed()) return;
    awoken_ = true;
    RunContained([this] { Awake(); });
}

void Component::CallEnable() {
    if (enableCalled_ || IsDestroyed() || !enabledSelf()) return;
    enableCalled_ = true;
    ActiveAndEnabledChanged(true);
    RunContained([this] { OnEnable(); });
}

void Component::CallDisable() {
    // No IsDestroyed test here, unlike CallEnable: a component already marked destroyed still gets
    // the OnDisable that pairs with its OnEnable.
    if (!enableCalled_) return;
    enableCalled_ = false;
    ActiveAndEnabledChanged(false);
    RunContained([this] { OnDisable(); });
}

void Component::CallDestroy() {
    if (!awoken_ || destroyCalled_) return;
    destroyCalled_ = true;
    RunContained([this] { OnDestroy(); });
}

} // namespace Engine
