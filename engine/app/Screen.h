#pragma once
// Engine::Screen: the display the game runs on. The platform back end sets what it knows (size in
// pixels, density, refresh rate, safe area); the game sets its wishes (orientation, automatic
// rotation, sleep time-out), which a desktop window only records. Main thread only; process-wide.
#include <optional>

#include "engine/core/Rect.h"

namespace Engine {

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

// Values of Screen::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    // Pixels (540 x 960 until the back end tells).
    static int width();
    static int height();
    static void SetSize(int width, int height);
    // Dots per inch (96 until the back end tells).
    static float dpi();
    static void SetDpi(float dpi);
    // The display's refresh rate in hertz (60 until the back end tells).
    static int refreshRate();
    static void SetRefreshRate(int hertz);

    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
    // The orientations AutoRotation may turn to (all allowed at first).
    static bool autorotateToPortrait();
    static void SetAutorotateToPortrait(bool allowed);
    static bool autorotateToPortraitUpsideDown();
    static void SetAutorotateToPortraitUpsideDown(bool allowed);
    static bool autorotateToLandscapeLeft();
    static void SetAutorotateToLandscapeLeft(bool allowed);
    static bool autorotateToLandscapeRight();
    static void SetAutorotateToLandscapeRight(bool allowed);

    // Seconds of no input before the screen dims, or NeverSleep / SystemSetting (the start value).
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    // The part of the screen clear of notches, in pixels from the bottom-left; the whole screen
    // unless the back end sets one (nullopt: the whole screen again).
    static Rect safeArea();
    static void SetSafeArea(std::optional<Rect> area);
};

} // namespace Engine
