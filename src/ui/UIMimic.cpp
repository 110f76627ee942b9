/*
 * Copies the layout of one rectangle onto another, the fixed part once in Start and the changing
 * part in Update.
 */
#include "src/ui/UIMimic.h"

#include "engine/core/GameObject.h"

void UIMimic::Start() {
    rectTransform = &Engine::RectTransform::Of(gameObject());
    Engine::RectTransform* followed = target.Get();
    if (!followed) return;
    rectTransform->SetPivot(followed->pivot());
    rectTransform->SetAnchorMin(followed->anchorMin());
    rectTransform->SetAnchorMax(followed->anchorMax());
}

void UIMimic::Update() {
    Engine::RectTransform* followed = target.Get();
    if (!followed || !rectTransform) return;
    // Brings the target's layout up to date before its position and size are read.
    followed->ForceUpdate();
    transform().SetPosition(followed->transform().position());
    rectTransform->SetSizeDelta(followed->sizeDelta());
}
