#pragma once
// Engine::Button: a selectable that raises onClick when it is pressed and released with the pointer
// over it (not dragged away) while interactable. Handlers that outlive their owner should check a
// Ref to it. Main thread only.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
};

} // namespace Engine
