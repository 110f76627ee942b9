/*
 * Passes a pointer click on to onClick, dropping it while the button is disabled or not
 * interactable.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
}

} // namespace Engine
