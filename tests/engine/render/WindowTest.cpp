// The window back end on SDL's dummy video driver: it opens without a display, letterboxes, and
// turns window events into the application's focus, pause and quit notifications.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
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

} // namespace

TEST(WindowBackend, WindowEventsBecomeFocusPauseAndQuit) {
    Runtime runtime;
    auto& graphics = runtime.Service<Graphics>();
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

TEST(WindowBackend, ScreenshotOfAWindowHoldsTheWholeOutput) {
    Runtime runtime;
    auto& graphics = runtime.Service<Graphics>();
    GraphicsOptions options;
    options.backend = GraphicsBackend::Window;
    options.outputWidth = 300;
    options.outputHeight = 300;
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
    auto path = testing::TempDir() + "window-shot.png";
    ASSERT_TRUE(graphics.SaveScreenshot(path, &error)) << error;
    auto shot = Texture::Load(path, &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width(), 300);
    // The surface is 169 px wide in the middle; the bars keep the letterbox colour.
    EXPECT_EQ(shot->GetPixel(150, 150), Color(1, 0, 0, 1));
    EXPECT_EQ(shot->GetPixel(10, 150), Color(0, 0, 1, 1));
    EXPECT_EQ(shot->GetPixel(290, 150), Color(0, 0, 1, 1));
}
