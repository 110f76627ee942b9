#pragma once
// A small world scene for render tests: a camera (size 4.8, so 100 pixels per unit on a 540 x 960
// surface) and three solid-colour sprites at known places, drawn by the offscreen back end.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"

namespace DemoScene {

// A w x h texture of one colour (0..255 channels).
std::shared_ptr<Engine::Texture> SolidTexture(int w, int h, unsigned char r, unsigned char g,
                                              unsigned char b, unsigned char a = 255);
// A sprite of one colour, size in pixels, 100 pixels per unit, centred pivot.
std::shared_ptr<Engine::Sprite> SolidSprite(int w, int h, unsigned char r, unsigned char g,
                                            unsigned char b, unsigned char a = 255);

struct Scene {
    Engine::Camera* camera = nullptr;
    Engine::SpriteRenderer* red = nullptr;   // 100 x 100 px at world (0, 0)
    Engine::SpriteRenderer* green = nullptr; // 100 x 100 px at world (-1.5, 2)
    Engine::SpriteRenderer* blue = nullptr;  // 200 x 50 px at world (1, -3)
};

// Opens the offscreen back end at outputWidth x outputHeight (logical surface 540 x 960) and builds
// the scene in the runtime's world.
Scene Build(Engine::Runtime& runtime, int outputWidth = 540, int outputHeight = 960);

// Saves the last frame as a PNG under the test's temporary folder and reads it back.
std::shared_ptr<Engine::Texture> Screenshot(Engine::Graphics& graphics,
                                            const std::string& fileName);

} // namespace DemoScene
