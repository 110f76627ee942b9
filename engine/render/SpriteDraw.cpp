#include "engine/render/SpriteDraw.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/Camera.h"

namespace Engine {

void DrawSprite(SDL_Renderer* renderer, const Camera& camera, const Sprite& sprite, const SpritePlacement& placement) {
    if (!renderer || placement.color.a <= 0 || placement.scale.x == 0 || placement.scale.y == 0) return;
    SDL_Texture* texture = sprite.texture()->Get(renderer);
    if (!texture) return;

    // Negative scale mirrors, like a flip.
    bool mirrorX = placement.flipX != (placement.scale.x < 0);
    bool mirrorY = placement.flipY != (placement.scale.y < 0);
    float cameraPpu = camera.pixelsPerUnit();
    Rect rect = sprite.rect();
    float w = rect.width / sprite.pixelsPerUnit() * std::fabs(placement.scale.x) * cameraPpu;
    float h = rect.height / sprite.pixelsPerUnit() * std::fabs(placement.scale.y) * cameraPpu;
    Vec2 pivot = sprite.pivot();
    if (mirrorX) pivot.x = 1 - pivot.x;
    if (mirrorY) pivot.y = 1 - pivot.y;

    // Draw space has y down: the sprite's top edge lies (1 - pivot.y) * h above the pivot.
    Vec2 at = camera.WorldToDrawPoint(placement.position);
    SDL_FRect dst{at.x - pivot.x * w, at.y - (1 - pivot.y) * h, w, h};
    SDL_FPoint centre{pivot.x * w, (1 - pivot.y) * h};
    // Texture rows run top-down while sprite rects count from the bottom.
    SDL_Rect src{static_cast<int>(rect.x), static_cast<int>(sprite.texture()->height() - rect.yMax()),
                 static_cast<int>(rect.width), static_cast<int>(rect.height)};
    int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);

    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    SDL_SetTextureColorMod(texture, channel(placement.color.r), channel(placement.color.g), channel(placement.color.b));
    SDL_SetTextureAlphaMod(texture, channel(placement.color.a));
    // Counter-clockwise in the world is clockwise-negative in SDL's y-down space.
    SDL_RenderCopyExF(renderer, texture, &src, &dst, -placement.rotationZ, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

}  // namespace Engine
