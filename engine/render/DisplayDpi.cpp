/*
 * Turns SDL's display density report into the value Screen holds, falling back to kDefault when
 * the report is unusable.
 */
#include "engine/render/DisplayDpi.h"

#include <SDL.h>

#include <cmath>

#include "engine/app/Screen.h"

namespace Engine {

float DisplayDpi::FromReport(int status, float diagonalDpi) {
    // NaN needs its own test: both range comparisons below would be false for it.
    if (status != 0 || !std::isfinite(diagonalDpi)) return kDefault;
    if (diagonalDpi < kLowest || diagonalDpi > kHighest) return kDefault;
    return diagonalDpi;
}

void DisplayDpi::Apply(int status, float diagonalDpi) {
    Screen::SetDpi(FromReport(status, diagonalDpi));
}

void DisplayDpi::ApplyForWindow(SDL_Window* window) {
    const int display = window ? SDL_GetWindowDisplayIndex(window) : -1;
    if (display < 0) {
        // Any non-zero status selects the default.
        Apply(-1, 0);
        return;
    }
    float diagonal = 0;
    Apply(SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr), diagonal);
}

} // namespace Engine
