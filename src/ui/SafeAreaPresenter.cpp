/*
 * Shifts an element upward, once on waking, by part of the strip above the safe area.
 */
#include "src/ui/SafeAreaPresenter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"

namespace Pelk::Module::Localization {

void SafeAreaPresenter::Awake() {
    const float screenHeight = Engine::Canvas::ScreenSize().y;
    // A screen 2400 high with yMax at 2300 leaves 100 uncovered, so the element rises by 30.
    const float uncoveredTop = screenHeight - Engine::SafeArea::Current().rect().yMax();
    Engine::RectTransform& rect = Engine::RectTransform::Of(gameObject());
    const Engine::Vec2 position = rect.anchoredPosition();
    rect.SetAnchoredPosition({position.x, position.y + 0.3f * uncoveredTop});
}

} // namespace Pelk::Module::Localization
