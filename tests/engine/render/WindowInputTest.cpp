// Pointer events of the window reach the engine's input in logical pixels with y up, letterbox
// included, and SDL's mouse copies of touches are not counted twice.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Graphics.h"

using namespace Engine;

namespace {

void PushMouseButton(SDL_Window* window, Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

TEST(WindowInput, AClickLandsOnTheLogicalSurfaceWithYUp) {
    Runtime runtime;
    auto& graphics = runtime.Service<Graphics>();
    GraphicsOptions options;
    options.backend = GraphicsBackend::Window;
    options.width = 540;
    options.height = 960;
    options.outputWidth = 1080; // twice the logical size, no bars
    options.outputHeight = 1920;
    options.vsync = false;
    options.highDpi = false;
    std::string error;
    ASSERT_TRUE(graphics.Open(options, &error)) << error;
    runtime.RunFrames(1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    int winW = 0, winH = 0;
    SDL_GetWindowSize(graphics.window(), &winW, &winH);
    // A press a quarter across and a quarter down the window.
    PushMouseButton(graphics.window(), SDL_MOUSEBUTTONDOWN, winW / 4, winH / 4);
    runtime.RunFrames(1);
    ASSERT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_NEAR(Input::mousePosition().x, 540 / 4.0f, 2.0f);
    EXPECT_NEAR(Input::mousePosition().y, 960 * 0.75f, 2.0f); // a quarter down is three quarters up

    PushMouseButton(graphics.window(), SDL_MOUSEBUTTONUP, winW / 4, winH / 4);
    runtime.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // SDL's mouse copy of a touch is ignored (the touch itself carries the press).
    PushMouseButton(graphics.window(), SDL_MOUSEBUTTONDOWN, winW / 2, winH / 2, SDL_TOUCH_MOUSEID);
    runtime.RunFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

} // namespace
