// The window back end on SDL's dummy video driver: it opens without a display, letterboxes, follows
// resizes, maps presses, and turns window events into the application's focus, pause and quit
// notifications.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

using namespace Engine;

namespace {

class AppEventLog final : public MonoBehaviour {
public:
    std::vector<std::string> log;
    void OnApplicationFocus(bool focused) override { log.push_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { log.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { log.push_back("quit"); }
};

void PushWindowEvent(SDL_Window* window, Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = kind;
    SDL_PushEvent(&e);
}

// A runtime whose graphics a test opens in a window. OpenRedSurface shows the whole logical
// surface in red on a blue letterbox, after its first frame; the test chooses the window's size
// and how the frame reaches it.
class WindowBackend : public testing::Test {
protected:
    void OpenRedSurface(GraphicsOptions options) {
        options.backend = GraphicsBackend::Window;
        options.vsync = false;
        options.letterboxColor = Color(0, 0, 1);
        std::string error;
        ASSERT_TRUE(graphics.Open(options, &error)) << error;
        graphics.AddDrawPass(1000, [](SDL_Renderer* r) {
            SDL_SetRenderDrawColor(r, 255, 0, 0, 255);
            SDL_Rect all{0, 0, 540, 960};
            SDL_RenderFillRect(r, &all);
        });
        runtime.RunFrames(1);
    }

    Runtime runtime;
    Graphics& graphics = runtime.Service<Graphics>();
};

} // namespace

TEST_F(WindowBackend, WindowEventsBecomeFocusPauseAndQuit) {
    GraphicsOptions options;
    options.backend = GraphicsBackend::Window;
    options.outputWidth = 800;
    options.outputHeight = 600;
    options.vsync = false;
    std::string error;
    ASSERT_TRUE(graphics.Open(options, &error)) << error;
    ASSERT_NE(graphics.window(), nullptr);
    ASSERT_NE(graphics.renderer(), nullptr);
    auto& events = GameObject::Create("Listener").AddComponent<AppEventLog>();
    runtime.RunFrames(1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // whatever the window sent on opening
    EXPECT_EQ(events.log, std::vector<std::string>{"resume"})
        << "the launch's resume report comes with the first frame";
    events.log.clear();

    PushWindowEvent(graphics.window(), SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(graphics.window(), SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(graphics.window(), SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(graphics.window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    runtime.RunFrames(1);
    EXPECT_EQ(events.log, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_FALSE(runtime.quitRequested());

    events.log.clear();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    runtime.RunFrames(1);
    EXPECT_EQ(events.log, (std::vector<std::string>{"pause", "quit"}));
    EXPECT_TRUE(runtime.quitRequested());

    // The 540 x 960 surface sits in the middle of the 800 x 600 window at scale 0.625.
    auto centre = graphics.WindowToLogical(400, 300);
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 270, 0.5);
    EXPECT_NEAR(centre->y, 480, 0.5);
    EXPECT_FALSE(graphics.WindowToLogical(50, 300).has_value());
    graphics.Close();
    EXPECT_EQ(graphics.backend(), GraphicsBackend::Headless);
    EXPECT_EQ(graphics.renderer(), nullptr);
}

TEST_F(WindowBackend, ScreenshotOfAWindowHoldsTheWholeOutput) {
    ASSERT_NO_FATAL_FAILURE(OpenRedSurface({.outputWidth = 300, .outputHeight = 300}));
    std::string error;
    auto path = testing::TempDir() + "window-shot-" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(graphics.SaveScreenshot(path, &error)) << error;
    auto shot = Texture::Load(path, &error);
    ASSERT_TRUE(shot) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(shot->width(), 300);
    // The surface is 169 px wide in the middle; the bars keep the letterbox colour.
    EXPECT_EQ(shot->GetPixel(150, 150), Color(1, 0, 0, 1));
    EXPECT_EQ(shot->GetPixel(10, 150), Color(0, 0, 1, 1));
    EXPECT_EQ(shot->GetPixel(290, 150), Color(0, 0, 1, 1));
}

namespace {

void PushMouseDown(SDL_Window* window, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// The pixel of the window's own surface at (x, y), as 0xRRGGBB.
Uint32 ShownPixel(SDL_Window* window, int x, int y) {
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) return 0xFFFFFFFF;
    Uint32 raw = 0;
    SDL_LockSurface(shown);
    std::memcpy(&raw,
                static_cast<const Uint8*>(shown->pixels) + y * shown->pitch +
                    x * shown->format->BytesPerPixel,
                shown->format->BytesPerPixel);
    SDL_UnlockSurface(shown);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, shown->format, &r, &g, &b);
    return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
}

} // namespace

// Through the window's surface (the default) and through the fallback renderer: the frame reaches
// the window letterboxed, follows a resize of the window, and presses map to the logical surface.
class WindowBackendBothWays : public WindowBackend, public testing::WithParamInterface<bool> {};

TEST_P(WindowBackendBothWays, TheFrameFollowsAResizeAndPressesMapToTheLogicalSurface) {
    ASSERT_NO_FATAL_FAILURE(OpenRedSurface(
        {.outputWidth = 800, .outputHeight = 600, .highDpi = false, .windowSurface = GetParam()}));
    // 540 x 960 at scale 0.625 in the middle of 800 x 600: 231 px bars left and right.
    EXPECT_EQ(ShownPixel(graphics.window(), 400, 300), 0xFF0000u);
    EXPECT_EQ(ShownPixel(graphics.window(), 100, 300), 0x0000FFu);

    // Taller than wide: 600 x 1200 holds the surface at scale 10/9, with 67 px bars above and
    // below.
    SDL_SetWindowSize(graphics.window(), 600, 1200);
    runtime.RunFrames(1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(ShownPixel(graphics.window(), 300, 600), 0xFF0000u);
    EXPECT_EQ(ShownPixel(graphics.window(), 300, 30), 0x0000FFu);
    EXPECT_EQ(ShownPixel(graphics.window(), 300, 1170), 0x0000FFu);
    std::string error;
    auto path = testing::TempDir() + "window-resized-" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(graphics.SaveScreenshot(path, &error)) << error;
    auto shot = Texture::Load(path, &error);
    ASSERT_TRUE(shot) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(shot->width(), 600);
    EXPECT_EQ(shot->height(), 1200);

    // A quarter across and a quarter down the picture: logical (135, 240), y up 720.
    PushMouseDown(graphics.window(), 150, 67 + 1067 / 4);
    runtime.RunFrames(1);
    ASSERT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_NEAR(Input::mousePosition().x, 135, 1.5f);
    EXPECT_NEAR(Input::mousePosition().y, 720, 1.5f);
    // A press on a bar is outside the picture.
    PushMouseDown(graphics.window(), 300, 20);
    runtime.RunFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

INSTANTIATE_TEST_SUITE_P(Presentation, WindowBackendBothWays, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WindowSurface" : "Renderer";
                         });
