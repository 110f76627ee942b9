/*
 * Keeps the facts and wishes about the display in one process-wide Display record, which the
 * getters read and the setters write at once. Nothing here calls the platform or announces a
 * change, so code that depends on a value has to read it again. Only the size is corrected on the
 * way in.
 */
#include "engine/app/Screen.h"

#include <algorithm>

namespace Engine {

namespace {

struct Display {
    int width = 540, height = 960;
    float dpi = 96;
    int refreshRate = 60;
    ScreenOrientation orientation = ScreenOrientation::AutoRotation;
    bool portrait = true, portraitUpsideDown = true, landscapeLeft = true, landscapeRight = true;
    int sleepTimeout = SleepTimeout::SystemSetting;
    // Empty means the whole screen, worked out on each read.
    std::optional<Rect> safeArea;
};

Display& State() {
    static Display display;
    return display;
}

} // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
void Screen::SetSize(int width, int height) {
    // A negative size becomes 0, so -5 x 960 is kept as 0 x 960; code that divides by a side must
    // allow for zero.
    State().width = std::max(0, width);
    State().height = std::max(0, height);
}

float Screen::dpi() { return State().dpi; }
void Screen::SetDpi(float dpi) { State().dpi = dpi; }
int Screen::refreshRate() { return State().refreshRate; }
void Screen::SetRefreshRate(int hertz) { State().refreshRate = hertz; }

ScreenOrientation Screen::orientation() { return State().orientation; }
// Leaves the four autorotate flags as they are, so they still hold when AutoRotation is chosen
// again.
void Screen::SetOrientation(ScreenOrientation orientation) { State().orientation = orientation; }
bool Screen::autorotateToPortrait() { return State().portrait; }
void Screen::SetAutorotateToPortrait(bool allowed) { State().portrait = allowed; }
bool Screen::autorotateToPortraitUpsideDown() { return State().portraitUpsideDown; }
void Screen::SetAutorotateToPortraitUpsideDown(bool allowed) {
    State().portraitUpsideDown = allowed;
}
bool Screen::autorotateToLandscapeLeft() { return State().landscapeLeft; }
void Screen::SetAutorotateToLandscapeLeft(bool allowed) { State().landscapeLeft = allowed; }
bool Screen::autorotateToLandscapeRight() { return State().landscapeRight; }
void Screen::SetAutorotateToLandscapeRight(bool allowed) { State().landscapeRight = allowed; }

int Screen::sleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { State().sleepTimeout = timeout; }

// With no area set, the result follows SetSize: 540 x 960 gives Rect(0, 0, 540, 960). An area that
// was set does not follow, so it has to be set again when the size changes.
Rect Screen::safeArea() {
    const Display& d = State();
    return d.safeArea.value_or(
        Rect(0, 0, static_cast<float>(d.width), static_cast<float>(d.height)));
}
void Screen::SetSafeArea(std::optional<Rect> area) { State().safeArea = area; }

} // namespace Engine
