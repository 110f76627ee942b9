// The display's dots per inch reach Screen::dpi() from the window back end; answers no real display
// gives (a failed query, zero, nonsense millimetres of a virtual display) leave the default.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <limits>

#include "engine/app/Screen.h"
#include "engine/loop/Runtime.h"
#include "engine/render/DisplayDpi.h"
#include "engine/render/Graphics.h"

using namespace Engine;

namespace {

// The dpi is state of Screen itself and outlives a test. A destructor puts the default back even
// when a failed ASSERT returns early.
struct ResetDpi {
    ~ResetDpi() { Screen::SetDpi(DisplayDpi::kDefault); }
};

} // namespace

TEST(DisplayDpi, OnlyPlausibleReportsReachTheScreen) {
    ResetDpi reset;
    struct Case {
        int status;
        float reported;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The rows 24 and 1200 are accepted as they are, while 3.5 and 25400 fall back to 96. The
    // first fallback row has a plausible 144 with a failed status, so the status alone must be
    // enough to refuse a report.
    const Case cases[] = {
        {0, 144, 144},  {0, 401.5f, 401.5f}, {0, 24, 24},   {0, 1200, 1200},
        {-1, 144, 96},  {0, 0, 96},          {0, -120, 96}, {0, 3.5f, 96},
        {0, 25400, 96}, {0, nan, 96},        {0, inf, 96},
    };
    for (const Case& c : cases) {
        // No row expects 50, so an Apply that changed nothing would fail in each of them.
        Screen::SetDpi(50);
        DisplayDpi::Apply(c.status, c.reported);
        EXPECT_EQ(Screen::dpi(), c.expected) << "status " << c.status << ", " << c.reported;
    }
}

TEST(DisplayDpi, AWindowOnADriverWithoutDpiLeavesTheDefault) {
    ResetDpi reset;
    Runtime runtime;
    auto& graphics = runtime.Service<Graphics>();
    GraphicsOptions options;
    options.backend = GraphicsBackend::Window;
    options.vsync = false;
    Screen::SetDpi(300); // what a previous display told
    std::string error;
    ASSERT_TRUE(graphics.Open(options, &error)) << error;
    float diagonal = 0;
    // The test asks SDL the same question itself, so the expectation holds on a real display as
    // well as on a driver that cannot answer.
    const int status = SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(graphics.window()), &diagonal,
                                         nullptr, nullptr);
    EXPECT_EQ(Screen::dpi(), DisplayDpi::FromReport(status, diagonal))
        << "opening the window reads its display";
    if (std::string(SDL_GetCurrentVideoDriver()) == "dummy") {
        EXPECT_EQ(Screen::dpi(), 96);
    }

    // Moving to another display reads it again.
    Screen::SetDpi(300);
    // Zeroed first, then addressed to this window by its id. The pushed event waits in SDL's queue
    // until the next frame handles it.
    SDL_Event moved{};
    moved.type = SDL_WINDOWEVENT;
    moved.window.windowID = SDL_GetWindowID(graphics.window());
    moved.window.event = SDL_WINDOWEVENT_DISPLAY_CHANGED;
    moved.window.data1 = 0;
    SDL_PushEvent(&moved);
    runtime.RunFrames(1);
    // The window has not really moved, so the first query's answer still applies; 300 here would
    // mean the event was ignored.
    EXPECT_EQ(Screen::dpi(), DisplayDpi::FromReport(status, diagonal));
    graphics.Close();
}
