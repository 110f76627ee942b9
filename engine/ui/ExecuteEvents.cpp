/*
 * Decides which components take part in event delivery and which go first; a component that is not
 * a Behaviour needs only to be undestroyed.
 */
#include "engine/ui/ExecuteEvents.h"

#include "engine/ui/Selectable.h"

namespace Engine {

bool ExecuteEvents::Receives(const Component& component) {
    if (component.IsDestroyed()) return false;
    if (auto* behaviour = dynamic_cast<const Behaviour*>(&component))
        return behaviour->isActiveAndEnabled();
    return true;
}

bool ExecuteEvents::IsSelectable(const Component& component) {
    return dynamic_cast<const Selectable*>(&component) != nullptr;
}

} // namespace Engine
