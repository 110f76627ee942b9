/*
 * Asks the provider anew at each call, or falls back to the full canvas screen size when none is
 * set.
 */
#include "engine/ui/SafeArea.h"

#include "engine/loop/Runtime.h"
#include "engine/ui/Canvas.h"

namespace Engine {

SafeArea& SafeArea::Current() { return Runtime::Current().Service<SafeArea>(); }

Rect SafeArea::rect() const {
    if (provider_) return provider_();
    Vec2 screen = Canvas::ScreenSize();
    return {0, 0, screen.x, screen.y};
}

} // namespace Engine
