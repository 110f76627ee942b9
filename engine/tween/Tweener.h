#pragma once
// Engine::detail::Tweener<V>: a tween of one value (float, Vec2, Vec3 or Color) reached through a
// getter and a setter. The start value is read when the tween starts playing (after its delay);
// while its target or linked object is gone the getter and setter are never called.
// Main thread only.
#include <functional>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

namespace Engine::detail {

template <class V> inline constexpr bool kTweenable =
    std::is_same_v<V, float> || std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> ||
    std::is_same_v<V, Color>;

template <class V> class Tweener final : public TweenCore {
    static_assert(kTweenable<V>, "tweens animate float, Vec2, Vec3 or Color values");

public:
    Tweener(std::function<V()> getter, std::function<void(V)> setter, V end, double duration)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          end_(end),
          duration_(std::max(0.0, duration)) {}

    double CycleDuration() const override { return duration_; }

protected:
    void Startup() override { start_ = getter_(); }

    void Apply(int cycle, double local) override {
        if (Gone()) return;
        double t = duration_ > kTimeEpsilon ? local / duration_ : 1.0;
        if (Backward(cycle)) t = 1 - t;
        const bool incremental = settings.loopType == LoopType::Incremental;
        if (!incremental && t >= 1) return setter_(end_); // exact end values, whatever the rounding
        if (!incremental && t <= 0) return setter_(start_);
        double k = t <= 0 ? 0.0 : t >= 1 ? 1.0 : Evaluate(settings.ease, t);
        V change = end_ - start_;
        V from = incremental ? start_ + change * static_cast<float>(cycle) : start_;
        setter_(from + change * static_cast<float>(k));
    }

private:
    std::function<V()> getter_;
    std::function<void(V)> setter_;
    V start_{};
    V end_;
    double duration_;
};

} // namespace Engine::detail
