#pragma once
// Engine::SpriteDraw: draws one sprite quad with SDL given a world placement and a camera; shared by
// the sprite renderer, particles and the skeletal-animation stand-in. Main thread only.
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

struct SDL_Renderer;

namespace Engine {

class Camera;

struct SpritePlacement {
    Vec3 position;       // world position of the sprite's pivot
    float rotationZ = 0; // degrees, counter-clockwise
    Vec2 scale{1, 1};    // negative values mirror
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
};

// Draws sprite at placement as seen by camera. Nothing happens when an argument is missing or the
// tint is fully transparent.
void DrawSprite(SDL_Renderer* renderer, const Camera& camera, const Sprite& sprite,
                const SpritePlacement& placement);
// The same through the context: its software compositor when it has one, else its SDL renderer.
void DrawSprite(const DrawContext& context, const Sprite& sprite, const SpritePlacement& placement);

} // namespace Engine
