#pragma once
// Engine::SafeArea: the part of the screen not covered by notches and rounded corners, in screen
// pixels (origin bottom-left, y up), for layouts that keep clear of them. The platform layer sets a
// provider at start-up (engine/app's Screen when it has one); without one it is the whole screen.
// Main thread only; one per runtime (Runtime::Service).
#include <functional>

#include "engine/core/Rect.h"

namespace Engine {

class SafeArea {
public:
    using Provider = std::function<Rect()>;

    static SafeArea& Current();

    Rect rect() const;
    void SetProvider(Provider provider) { provider_ = std::move(provider); }

private:
    Provider provider_;
};

} // namespace Engine
