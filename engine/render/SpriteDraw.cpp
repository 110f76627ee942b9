/*
 * Draws a sprite as a textured quad placed by its pivot. The context overload chooses the route:
 * without a compositor it hands over to the SDL overload, which copies unturned sprites and sends
 * turned ones as geometry; with one it folds size, mirror, turn and position into a single affine
 * map. Both routes work out size, pivot and mirroring separately, so a change to that arithmetic
 * must be made in both to keep their output alike.
 */
#include "engine/render/SpriteDraw.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/render/SoftwareCompositor.h"

namespace Engine {

void DrawSprite(SDL_Renderer* renderer, const Camera& camera, const Sprite& sprite,
                const SpritePlacement& placement) {
    if (!renderer || placement.color.a <= 0 || placement.scale.x == 0 || placement.scale.y == 0)
        return;
    SDL_Texture* texture = sprite.texture()->Get(renderer);
    if (!texture) return;

    // Negative scale mirrors, like a flip.
    bool mirrorX = placement.flipX != (placement.scale.x < 0);
    bool mirrorY = placement.flipY != (placement.scale.y < 0);
    float cameraPpu = camera.pixelsPerUnit();
    Rect rect = sprite.rect();
    // Pixels to world units, then to draw units: 64 pixels at 100 per unit, scale 2 and a camera
    // at 50 give 64. The sign of the scale is dropped here because the mirror flags carry it.
    float w = rect.width / sprite.pixelsPerUnit() * std::fabs(placement.scale.x) * cameraPpu;
    float h = rect.height / sprite.pixelsPerUnit() * std::fabs(placement.scale.y) * cameraPpu;
    Vec2 pivot = sprite.pivot();
    // Mirroring moves the pivot to the other side of the quad, 0.25 becoming 0.75, so the same
    // image point stays on the placement's position.
    if (mirrorX) pivot.x = 1 - pivot.x;
    if (mirrorY) pivot.y = 1 - pivot.y;

    // Draw space has y down: the sprite's top edge lies (1 - pivot.y) * h above the pivot.
    Vec2 at = camera.WorldToDrawPoint(placement.position);
    SDL_FRect dst{at.x - pivot.x * w, at.y - (1 - pivot.y) * h, w, h};
    // Texture rows run top-down while sprite rects count from the bottom.
    SDL_Rect src{static_cast<int>(rect.x),
                 static_cast<int>(sprite.texture()->height() - rect.yMax()),
                 static_cast<int>(rect.width), static_cast<int>(rect.height)};
    int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);

    // Clamping comes first because a value outside 0..1 would not fit in a Uint8. 0.5 becomes
    // 127.5 and rounds to 128.
    auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    if (placement.rotationZ == 0.0f) {
        // The colour and alpha mods belong to the SDL texture, which sprites cut from the same
        // image share, so they are set before each copy.
        SDL_SetTextureColorMod(texture, channel(placement.color.r), channel(placement.color.g),
                               channel(placement.color.b));
        SDL_SetTextureAlphaMod(texture, channel(placement.color.a));
        SDL_RenderCopyExF(renderer, texture, &src, &dst, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Turned sprites go through geometry: the software renderer would otherwise rotate a copy of
    // the texture on every draw.
    float texW = static_cast<float>(sprite.texture()->width()),
          texH = static_cast<float>(sprite.texture()->height());
    float u0 = src.x / texW, u1 = (src.x + src.w) / texW, v0 = src.y / texH,
          v1 = (src.y + src.h) / texH;
    // The geometry call takes no flip flag, so mirroring is done by exchanging texture
    // coordinates.
    if (mirrorX) std::swap(u0, u1);
    if (mirrorY) std::swap(v0, v1);
    // Counter-clockwise in the world turns the other way in y-down draw space.
    float radians = placement.rotationZ * Mathf::Deg2Rad;
    float c = std::cos(radians), s = std::sin(radians);
    // Turns a corner about the pivot's draw point. At 90 degrees c is 0 and s is 1, so a corner 10
    // to the right ends up 10 above, which is a smaller y.
    auto corner = [&](float x, float y) {
        float dx = x - at.x, dy = y - at.y;
        return SDL_FPoint{at.x + dx * c + dy * s, at.y - dx * s + dy * c};
    };
    SDL_Color tint{channel(placement.color.r), channel(placement.color.g),
                   channel(placement.color.b), channel(placement.color.a)};
    SDL_Vertex v[4] = {
        {corner(dst.x, dst.y), tint, {u0, v0}},
        {corner(dst.x + dst.w, dst.y), tint, {u1, v0}},
        {corner(dst.x + dst.w, dst.y + dst.h), tint, {u1, v1}},
        {corner(dst.x, dst.y + dst.h), tint, {u0, v1}},
    };
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static const int indices[6] = {0, 1, 2, 2, 3, 0};
    // The tint travels in the vertices here, so mods left by an earlier unturned draw of this
    // texture are set back to neutral.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
}

void DrawSprite(const DrawContext& context, const Sprite& sprite,
                const SpritePlacement& placement) {
    if (!context.camera) return;
    if (!context.compositor) {
        DrawSprite(context.renderer, *context.camera, sprite, placement);
        return;
    }
    // This route does not pass through the SDL overload, so it repeats that overload's early
    // exits.
    if (placement.color.a <= 0 || placement.scale.x == 0 || placement.scale.y == 0) return;
    const Camera& camera = *context.camera;
    bool mirrorX = placement.flipX != (placement.scale.x < 0);
    bool mirrorY = placement.flipY != (placement.scale.y < 0);
    float cameraPpu = camera.pixelsPerUnit();
    Rect rect = sprite.rect();
    double w = rect.width / sprite.pixelsPerUnit() * std::fabs(placement.scale.x) * cameraPpu;
    double h = rect.height / sprite.pixelsPerUnit() * std::fabs(placement.scale.y) * cameraPpu;
    Vec2 pivot = sprite.pivot();
    if (mirrorX) pivot.x = 1 - pivot.x;
    if (mirrorY) pivot.y = 1 - pivot.y;
    Vec2 at = camera.WorldToDrawPoint(placement.position);
    double left = at.x - pivot.x * w, top = at.y - (1 - pivot.y) * h;
    int srcX = static_cast<int>(rect.x);
    // Flips the rect to top-down rows: in a texture 128 high, a rect from y 0 to 32 starts at row
    // 96.
    int srcY = static_cast<int>(sprite.texture()->height() - rect.yMax());
    int srcW = static_cast<int>(rect.width), srcH = static_cast<int>(rect.height);
    // A rect narrower than a pixel passes Sprite::Create but truncates to 0 here, and the sizes
    // are divisors below.
    if (srcW <= 0 || srcH <= 0) return;

    // Source pixels to the unturned quad (a mirror runs the axis backwards), then the turn about
    // the pivot: counter-clockwise in the world turns the other way in y-down draw space.
    double kx = (mirrorX ? -w : w) / srcW, ky = (mirrorY ? -h : h) / srcH;
    // Where source pixel (0, 0) lands before the turn. Mirrored with left 10, w 32 and srcW 16,
    // column 0 lies at 42 and kx is -2, so column 16 reaches 10.
    double bx = mirrorX ? left + w : left, by = mirrorY ? top + h : top;
    double radians = placement.rotationZ * Mathf::Deg2Rad;
    double c = placement.rotationZ == 0 ? 1 : std::cos(radians);
    double s = placement.rotationZ == 0 ? 0 : std::sin(radians);
    double dx = bx - at.x, dy = by - at.y;
    // The first three values give draw x and the last three draw y, each as a factor for source x,
    // one for source y and an offset. The offset is the start point (bx, by) turned about the
    // pivot.
    SoftwareCompositor::Affine toLogical{c * kx,  s * ky, at.x + dx * c + dy * s,
                                         -s * kx, c * ky, at.y - dx * s + dy * c};
    context.compositor->DrawTexture(*sprite.texture(), srcX, srcY, srcW, srcH, toLogical,
                                    placement.color);
}

} // namespace Engine
