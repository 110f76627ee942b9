#pragma once
// Engine::RegisterSpriteAssets: teaches the asset service to make "sprite" entries of the manifest:
// a PNG file becomes a sprite of the whole image with the entry's "pixelsPerUnit" (default 100),
// "pivot" [x, y] in 0..1 from the bottom-left (default centred) and nine-slice "border" in pixels,
// as [left, bottom, right, top] or {"left", "bottom", "right", "top"}. Asset bundles learn
// "texture" assets (image bytes) and "sprite" assets (image bytes with the same fields in their
// meta). Main thread only; call once per runtime.
namespace Engine {

void RegisterSpriteAssets();

} // namespace Engine
