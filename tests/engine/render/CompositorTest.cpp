// The offscreen back end's pixman compositor against SDL's software renderer: the same sprites in
// the same places and colours, and kept (already filtered) sprites that follow every change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "DemoScene.h"
#include "engine/render/SoftwareCompositor.h"

using namespace Engine;

namespace {

// A 40 x 40 texture: red, green, blue and white quadrants with a transparent corner texel block
// (or without it: opaque).
std::shared_ptr<Texture> Quadrants(bool opaque = false) {
    std::vector<std::uint8_t> px(40 * 40 * 4, 255);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            std::uint8_t* p = &px[(y * 40 + x) * 4];
            bool top = y < 20, left = x < 20;
            p[0] = top == left ? 255 : 0;
            p[1] = top ? (left ? 0 : 255) : 255;
            p[2] = top ? 0 : 255;
            if (x < 6 && y < 6 && !opaque) p[3] = 0;
        }
    return Texture::FromPixels(40, 40, std::move(px));
}

struct Frame {
    std::shared_ptr<Texture> shot;
    int width = 0, height = 0;
};

struct Placement {
    const char* name;
    Vec3 position;
    float rotation;
    Vec2 scale;
    Color tint;
    bool flipX;
    int outputWidth;
    bool opaqueTexture = false;
};

Frame Render(const Placement& p, bool compositing, const std::string& file) {
    Runtime runtime;
    GraphicsOptions options;
    options.backend = GraphicsBackend::Offscreen;
    options.outputWidth = p.outputWidth;
    options.softwareCompositing = compositing;
    runtime.Service<Graphics>().Open(options);
    auto& cameraObject = GameObject::Create("Camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetOrthographicSize(4.8f);
    camera.SetBackgroundColor(Color(0.3f, 0.3f, 0.3f));
    auto& piece = GameObject::Create("Piece");
    piece.transform().SetPosition(p.position);
    piece.transform().SetRotationZ(p.rotation);
    piece.transform().SetLocalScale({p.scale.x, p.scale.y, 1});
    auto& renderer = piece.AddComponent<SpriteRenderer>();
    renderer.SetSprite(Sprite::Create(Quadrants(p.opaqueTexture), 20.0f)); // 200 x 200 px
    renderer.SetColor(p.tint);
    renderer.SetFlipX(p.flipX);
    runtime.RunFrames(1);
    Graphics& graphics = runtime.Service<Graphics>();
    EXPECT_EQ(graphics.compositor() != nullptr, compositing);
    return {DemoScene::Screenshot(graphics, file), p.outputWidth, 960};
}

} // namespace

TEST(SoftwareCompositor, DrawsSpritesAsSdlsSoftwareRendererDoes) {
    const Placement cases[] = {
        {"plain", {0, 0, 0}, 0, {1, 1}, Color::White(), false, 540},
        // 40 texture pixels on 40 surface pixels: blended without filtering.
        {"at its own size", {0.5f, 1, 0}, 0, {0.2f, 0.2f}, Color::White(), false, 540},
        {"turned", {0.5f, -1, 0}, 30, {1, 1}, Color::White(), false, 540},
        {"flipped and mirrored", {-1, 1, 0}, 0, {-1.2f, 0.8f}, Color::White(), true, 540},
        {"tinted and faded", {0, 2, 0}, -75, {1.5f, 1.5f}, Color(1, 0.6f, 0.2f, 0.6f), false, 540},
        {"in a letterboxed output", {1, 0, 0}, 45, {1, 1}, Color::White(), false, 720},
        // Opaque textures are read without a premultiplied copy.
        {"opaque, at its own size",
         {0.5f, 1, 0},
         0,
         {0.2f, 0.2f},
         Color::White(),
         false,
         540,
         true},
        {"opaque, turned and tinted",
         {0, 0, 0},
         20,
         {1, 1},
         Color(0.5f, 1, 1, 0.8f),
         false,
         540,
         true},
        // 800 px wide on a 540 px surface: the bars stay empty.
        {"wider than the surface, letterboxed", {0, 0, 0}, 0, {4, 1}, Color::White(), false, 720},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        Frame sdl = Render(c, false, "sdl.png");
        Frame pixman = Render(c, true, "pixman.png");
        ASSERT_TRUE(sdl.shot && pixman.shot);
        // Filtering differs a little along edges and colour steps; a sprite out of place, mirrored
        // the wrong way or tinted wrongly differs over tens of thousands of pixels.
        double total = 0;
        int off = 0;
        for (int y = 0; y < sdl.height; ++y)
            for (int x = 0; x < sdl.width; ++x) {
                Color a = sdl.shot->GetPixel(x, y), b = pixman.shot->GetPixel(x, y);
                float d =
                    std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
                total += d;
                if (d > 0.1f) ++off;
            }
        EXPECT_LT(total / (sdl.width * sdl.height), 0.012);
        EXPECT_LT(off, 10000) << "pixels that differ by more than 10%";
    }
}

TEST(SoftwareCompositor, KeptSpritesFollowMovesTintsAndTextures) {
    Runtime runtime;
    DemoScene::Scene scene = DemoScene::Build(runtime);
    Graphics& graphics = runtime.Service<Graphics>();
    ASSERT_TRUE(graphics.compositor());
    runtime.RunFrames(2);
    // The three solid sprites stand at their own size on whole pixels: nothing to keep.
    EXPECT_EQ(graphics.compositor()->cachedSprites(), 0);
    auto colourAt = [&](const char* file, Vec3 world) {
        auto shot = DemoScene::Screenshot(graphics, file);
        Vec2 at = scene.camera->WorldToDrawPoint(world);
        return shot->GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    };
    Color background = colourAt("before.png", {-2, -1, 0});

    // Moved by a fraction of a pixel and by whole units: drawn at the new place only.
    scene.red->transform().SetPosition({-2.003f, -1, 0});
    runtime.RunFrames(1);
    EXPECT_NEAR(colourAt("moved.png", {-2, -1, 0}).r, 1, 0.05);
    EXPECT_NEAR(colourAt("moved.png", {0, 0, 0}).r, background.r, 0.02);
    // A new tint, a new texture.
    scene.red->SetColor(Color(0, 1, 0));
    runtime.RunFrames(1);
    Color tinted = colourAt("tinted.png", {-2, -1, 0});
    EXPECT_NEAR(tinted.r, 0, 0.05);
    scene.red->SetColor(Color::White());
    scene.red->SetSprite(DemoScene::SolidSprite(100, 100, 0, 0, 255));
    runtime.RunFrames(1);
    Color replaced = colourAt("replaced.png", {-2, -1, 0});
    EXPECT_NEAR(replaced.b, 1, 0.05);
    EXPECT_NEAR(replaced.r, 0, 0.05);
    // What no longer draws is let go: only the replaced sprite, off whole pixels, is kept.
    runtime.RunFrames(2);
    EXPECT_EQ(graphics.compositor()->cachedSprites(), 1);
}
