#pragma once
// Pelk::Utility::InputExtension: whether the top interface element at a touch or at the mouse is an
// element of the interface, optionally not counting elements whose object name begins with a prefix.
// Without an event system nothing is over the interface. Main thread only.
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Touch.h"

namespace Pelk::Utility {

class InputExtension {
public:
    static bool IsTouchRaycastUI(const Engine::Touch& touch, const std::string& filter = {});
    static bool IsMouseRaycastUI(const std::string& filter = {});
    static bool IsRaycastUI(Engine::Vec2 screenPosition, const std::string& filter = {});
};

} // namespace Pelk::Utility
