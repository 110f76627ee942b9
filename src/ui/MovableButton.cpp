/*
 * Moves and tints the face objects on pointer down and up, after the base button has handled the
 * event; PlaceFaces does the work for both states.
 */
#include "src/ui/MovableButton.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void MovableButton::Start() {
    Button::Start();
    for (const auto& ref : foregroundObjects) {
        Engine::GameObject* face = ref.Get();
        if (!face || !needFill) continue;
        Engine::RectTransform& rect = Engine::RectTransform::Of(*face);
        // Anchors at the parent's corners with no extra size make the face fill its parent.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
    }
    PlaceFaces(originalOffset, normalColor);
}

void MovableButton::OnPointerDown(Engine::PointerEventData& data) {
    Button::OnPointerDown(data);
    PlaceFaces(0, clickedColor);
}

void MovableButton::OnPointerUp(Engine::PointerEventData& data) {
    Button::OnPointerUp(data);
    PlaceFaces(originalOffset, normalColor);
}

void MovableButton::PlaceFaces(float y, Engine::Color c) {
    for (const auto& ref : foregroundObjects) {
        Engine::GameObject* face = ref.Get();
        if (!face) continue;
        Engine::RectTransform& rect = Engine::RectTransform::Of(*face);
        // Only the height changes; a face keeps its own x. Faces without an Image are moved but
        // not tinted.
        rect.SetAnchoredPosition({rect.anchoredPosition().x, y});
        if (auto* image = face->GetComponent<Engine::Image>()) image->SetColor(c);
    }
}
