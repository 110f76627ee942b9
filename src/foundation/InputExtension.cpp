/*
 * Runs the engine's hit test at a screen point and judges by the first hit alone; the touch and
 * mouse forms just supply the point.
 */
#include "src/foundation/InputExtension.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace Pelk::Utility {

bool InputExtension::IsRaycastUI(Engine::Vec2 screenPosition, const std::string& filter) {
    Engine::EventSystem* events = Engine::EventSystem::Find();
    if (!events) return false;
    const std::vector<Engine::RaycastResult> hits = events->RaycastAll(screenPosition);
    // Every hit of the engine's hit test is a graphic of the interface.
    if (hits.empty() || !hits.front().graphic) return false;
    if (filter.empty()) return true;
    const Engine::GameObject* top = hits.front().gameObject;
    // rfind from position 0 can match only at the start, so a name with the prefix gives false,
    // even if other elements lie beneath.
    return top && top->name().rfind(filter, 0) != 0;
}

bool InputExtension::IsTouchRaycastUI(const Engine::Touch& touch, const std::string& filter) {
    return IsRaycastUI(touch.rawPosition, filter);
}

bool InputExtension::IsMouseRaycastUI(const std::string& filter) {
    return IsRaycastUI(Engine::Input::mousePosition(), filter);
}

} // namespace Pelk::Utility
