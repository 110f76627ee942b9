#pragma once
// Pelk::Utility::ScreenUtils: the screen strips outside the safe area (notches, home indicator), in
// screen pixels, or in the canvas's reference units when a canvas scaler is given. Main thread only.
namespace Engine {
class CanvasScaler;
}

namespace Pelk::Utility {

class ScreenUtils {
public:
    // The height above the safe area.
    static float GetCanvasOutsideTop(const Engine::CanvasScaler* canvasScaler = nullptr);
    // The height below the safe area.
    static float GetCanvasOutsideBottom(const Engine::CanvasScaler* canvasScaler = nullptr);
};

} // namespace Pelk::Utility
