// The input phase runs the window's event pump before input's snapshot, whichever of the two
// services was made first, so a press reaches the game in the frame it arrives.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Graphics.h"

using namespace Engine;

namespace {

TEST(InputPhaseOrderTest, AWindowPressIsSeenInItsOwnFrameWhicheverServiceCameFirst) {
    struct Case {
        const char* name;
        std::function<void(Runtime&)> make;
    };
    // The cases differ only in which service is created first. Asking for a service again later in
    // the loop returns the one made here.
    const std::vector<Case> cases = {
        {"input first",
         [](Runtime& r) {
             r.Service<InputSystem>();
             r.Service<Graphics>();
         }},
        {"window first",
         [](Runtime& r) {
             r.Service<Graphics>();
             r.Service<InputSystem>();
         }},
    };
    for (const Case& c : cases) {
        Runtime runtime;
        c.make(runtime);
        GraphicsOptions options;
        options.backend = GraphicsBackend::Window;
        options.width = 540;
        options.height = 960;
        options.vsync = false;
        options.highDpi = false;
        std::string error;
        ASSERT_TRUE(runtime.Service<Graphics>().Open(options, &error)) << c.name << ": " << error;
        // Opening a window queues events of its own. One frame lets the pump take them, and the
        // flush drops what is left, so the press below is the sole event the test puts in.
        runtime.RunFrames(1);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        SDL_Window* window = runtime.Service<Graphics>().window();
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        // The event names the real window and a point at its centre, so it looks like a press
        // inside the game's view.
        press.button.windowID = SDL_GetWindowID(window);
        press.button.button = SDL_BUTTON_LEFT;
        press.button.x = w / 2;
        press.button.y = h / 2;
        SDL_PushEvent(&press);
        // Exactly one frame runs after the push. If the snapshot were taken before the pump, the
        // press would show up one frame later and the check below would fail.
        runtime.RunFrames(1);
        EXPECT_TRUE(Input::GetMouseButtonDown(0)) << c.name;
    }
}

} // namespace
