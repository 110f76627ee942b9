/*
 * Passes changes of the enabled flag to the component life cycle and on to the world, skipping
 * behaviours that have no world.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/World.h"

namespace Engine {

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    RefreshEnabledState();
}

MonoBehaviour::~MonoBehaviour() = default;

void MonoBehaviour::ActiveAndEnabledChanged(bool now) {
    if (!world_) return;
    if (now)
        world_->BehaviourEnabled(*this);
    else
        world_->BehaviourDisabled(*this);
}

} // namespace Engine
