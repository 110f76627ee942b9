#pragma once
// Engine::DisplayDpi: the dots per inch of the display a window is on, for Screen::dpi(). SDL's
// answer is taken only when it is plausible: drivers without a real display (the dummy driver, a
// virtual X server) answer nothing, zero or made-up millimetres, and then Screen keeps 96.
struct SDL_Window;

namespace Engine {

struct DisplayDpi {
    static constexpr float kDefault = 96;
    // The range of real displays, from a large television to a dense phone screen.
    static constexpr float kLowest = 24;
    static constexpr float kHighest = 1200;

    // What SDL_GetDisplayDPI reported (its status and the diagonal figure), or kDefault when it
    // failed or the figure lies outside the range of real displays.
    static float FromReport(int status, float diagonalDpi);
    // Sets Screen::dpi() from such a report.
    static void Apply(int status, float diagonalDpi);
    // Sets Screen::dpi() from the display the window is on now.
    static void ApplyForWindow(SDL_Window* window);
};

} // namespace Engine
