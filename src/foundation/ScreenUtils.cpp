/*
 * Measures the strips above and below the safe area in screen pixels and sends both through one
 * shared conversion to canvas units.
 */
#include "src/foundation/ScreenUtils.h"

#include "engine/app/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace Pelk::Utility {

namespace {
float Scaled(float pixels, const Engine::CanvasScaler* canvasScaler) {
    // Without a scaler, or with a screen height that cannot be a divisor, the pixels come back
    // unchanged. With reference height 1920 on a 2400 pixel screen, 100 pixels give 80.
    if (!canvasScaler || Engine::Screen::height() <= 0) return pixels;
    return pixels * canvasScaler->referenceResolution().y /
           static_cast<float>(Engine::Screen::height());
}
} // namespace

float ScreenUtils::GetCanvasOutsideTop(const Engine::CanvasScaler* canvasScaler) {
    return Scaled(static_cast<float>(Engine::Screen::height()) - Engine::Screen::safeArea().yMax(),
                  canvasScaler);
}

float ScreenUtils::GetCanvasOutsideBottom(const Engine::CanvasScaler* canvasScaler) {
    return Scaled(Engine::Screen::safeArea().yMin(), canvasScaler);
}

} // namespace Pelk::Utility
