#include "engine/core/Behaviour.h"

namespace Engine {

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    RefreshEnabledState();
}

MonoBehaviour::~MonoBehaviour() = default;

} // namespace Engine
