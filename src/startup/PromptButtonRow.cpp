#include "src/startup/PromptButtonRow.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void PromptButtonRow::Arrange() {
    std::vector<Engine::RectTransform*> shown;
    float width = 0;
    for (Engine::Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        Engine::RectTransform& rect = Engine::RectTransform::Of(child->gameObject());
        if (!shown.empty()) width += spacing;
        width += rect.sizeDelta().x;
        shown.push_back(&rect);
    }
    float left = -width / 2;
    for (Engine::RectTransform* rect : shown) {
        const float size = rect->sizeDelta().x;
        // Each child hangs from the row's centre; its pivot is its centre. An unchanged place is
        // not set again, so a still row costs no new layout.
        const Engine::Vec2 place{left + size / 2, rect->anchoredPosition().y};
        if (rect->anchoredPosition().x != place.x) rect->SetAnchoredPosition(place);
        left += size + spacing;
    }
}
