#pragma once
// Shared helpers of the tween tests: a runtime on the manual clock and tweens of plain floats.
#include <string>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/tween/Tweening.h"

namespace Engine::testing_support {

// A linear tween of `value` to `end`.
inline Tween LinearTo(float& value, float end, double duration) {
    return Tween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end,
                            duration)
        .SetEase(Ease::Linear);
}

// Records what happened, in order.
struct Log {
    std::vector<std::string> entries;
    std::function<void()> Add(std::string entry) {
        return [this, entry] { entries.push_back(entry); };
    }
    // The entries recorded since the last call.
    std::vector<std::string> Take() {
        auto out = std::move(entries);
        entries.clear();
        return out;
    }
};

} // namespace Engine::testing_support
