#pragma once
// Engine::RaycastResult: one interface element under a screen point, as the event system's hit test
// returns it (top-most first). Valid for the frame it was made in.
#include "engine/core/Math.h"

namespace Engine {

class Canvas;
class GameObject;
class Graphic;

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    Canvas* canvas = nullptr; // the canvas layer: the root canvas, or a nested one drawn on its own
    int sortingOrder = 0;
    // Draw order inside the canvas: higher lies on top.
    int depth = 0;
    Vec2 screenPosition;
};

} // namespace Engine
