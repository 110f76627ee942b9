#pragma once
// The interface demo: over a white world background, a canvas with a blue button, an English text
// and a Japanese text, rendered offscreen. Positions are canvas units from the centre (1080 x 1920
// reference on a 540 x 960 surface).
#include "engine/loop/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace UiDemoScene {

inline const Engine::Color kButtonColor{0.2f, 0.6f, 0.9f, 1.0f};

struct Scene {
    Engine::Canvas* canvas = nullptr;
    Engine::Button* button = nullptr; // 300 x 120 at (0, -300)
    Engine::Text* english = nullptr;  // 800 x 150 at (0, 300)
    Engine::Text* japanese = nullptr; // 800 x 150 at (0, 0)
    Engine::Image* banner =
        nullptr; // stretched across the bottom, 300 units past both screen edges
};

// Opens the offscreen back end (output outputWidth x outputHeight) and builds the scene.
Scene Build(Engine::Runtime& runtime, int outputWidth = 540, int outputHeight = 960);

} // namespace UiDemoScene
