// The orthographic camera's mapping between screen pixels (bottom-left origin) and the world.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"

#include <memory>

using namespace Engine;

// Checks the centre and the top right corner against values worked out by hand, then sends further
// points to the world and back, so an error that cancels out in the round trip still shows.
TEST(Camera, ScreenAndWorldPointsRoundTripAndEdgesMatchTheSize) {
    struct Case {
        int width, height;
        Vec3 position;
        float size;
    };
    // At 540 x 960 and size 5 the half width is 5 * 540 / 960 = 2.8125, so the top right corner
    // lies 2.8125 right of and 5 above the camera.
    const Case cases[] = {
        {540, 960, {0, 0, -10}, 5},
        {540, 960, {1.5f, -2, -10}, 4.8f},
        {1080, 2340, {-3, 7, -1}, 10},
        {800, 600, {0, 0, -10}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " size " << c.size);
        Runtime runtime;
        runtime.Service<Graphics>().SetScreenSize(c.width, c.height);
        auto& go = GameObject::Create("Camera");
        go.transform().SetPosition(c.position);
        auto& camera = go.AddComponent<Camera>();
        camera.SetOrthographicSize(c.size);

        EXPECT_EQ(Camera::main(), &camera);
        Vec3 centre = camera.ScreenToWorldPoint({c.width / 2.0f, c.height / 2.0f});
        EXPECT_NEAR(centre.x, c.position.x, 1e-4);
        EXPECT_NEAR(centre.y, c.position.y, 1e-4);
        // Screen points land on the plane z = 0 wherever the camera stands. That is why the way
        // back below yields a depth of -position.z, 10 for a camera at -10.
        EXPECT_FLOAT_EQ(centre.z, 0);
        // The top edge is size units above the centre; the right edge aspect x size to the right.
        Vec3 topRight =
            camera.ScreenToWorldPoint({static_cast<float>(c.width), static_cast<float>(c.height)});
        EXPECT_NEAR(topRight.y, c.position.y + c.size, 1e-4);
        EXPECT_NEAR(topRight.x, c.position.x + c.size * c.width / c.height, 1e-4);

        // The y of 700 lies above the 600 pixel screen of the last case, so the mapping must also
        // hold outside the visible area.
        for (Vec2 screen :
             {Vec2{0, 0}, Vec2{13.5f, 700}, Vec2{static_cast<float>(c.width) - 1, 1}}) {
            Vec3 world = camera.ScreenToWorldPoint(screen);
            Vec3 back = camera.WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, screen.x, 1e-2);
            EXPECT_NEAR(back.y, screen.y, 1e-2);
            EXPECT_NEAR(back.z, -c.position.z, 1e-4); // distance in front of the camera
            // Draw points count y down from the top edge: screen y 700 on a height of 960 becomes
            // 260.
            Vec2 draw = camera.WorldToDrawPoint(world);
            EXPECT_NEAR(draw.y, c.height - screen.y, 1e-2);
        }
    }
}

// The enabled cameras form a queue whose head is main; disabling takes a camera out, and enabling
// puts it at the end.
TEST(Camera, MainIsTheFirstEnabledCamera) {
    Runtime runtime;
    EXPECT_EQ(Camera::main(), nullptr);
    auto& first = GameObject::Create("First").AddComponent<Camera>();
    auto& second = GameObject::Create("Second").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &second); // re-enabled cameras queue behind
    // No frame runs before the next check, so a destroyed camera has to give up its place at once.
    Destroy(second.gameObject());
    EXPECT_EQ(Camera::main(), &first);
}

// GameObject::Create and Camera::main take no runtime argument, so they work on the current one:
// the inner runtime while its block lasts, the outer one again afterwards.
TEST(Camera, TwoRuntimesKeepTheirOwnCamerasAndRenderers) {
    auto outer = std::make_unique<Runtime>();
    auto& outerCamera = GameObject::Create("Outer").AddComponent<Camera>();
    auto& outerSprite = GameObject::Create("OuterSprite").AddComponent<SpriteRenderer>();
    outerSprite.SetSprite(Sprite::Create(Texture::White()));
    {
        Runtime inner;
        // The outer camera and sprite are still alive here, yet the new runtime must start with
        // neither.
        EXPECT_EQ(Camera::main(), nullptr);
        EXPECT_TRUE(Renderer::SortedForDrawing().empty());
        auto& innerCamera = GameObject::Create("Inner").AddComponent<Camera>();
        auto& innerSprite = GameObject::Create("InnerSprite").AddComponent<SpriteRenderer>();
        innerSprite.SetSprite(Sprite::Create(Texture::White()));
        EXPECT_EQ(Camera::main(), &innerCamera);
        EXPECT_EQ(Renderer::SortedForDrawing(), std::vector<Renderer*>{&innerSprite});
    }
    // The inner runtime's objects are gone with it, and nothing of them stayed behind here.
    EXPECT_EQ(Camera::main(), &outerCamera);
    EXPECT_EQ(Renderer::SortedForDrawing(), std::vector<Renderer*>{&outerSprite});
    // Ends the outer runtime last, after the inner one. The references to its camera and sprite
    // must not be used past this point.
    outer.reset();
}
