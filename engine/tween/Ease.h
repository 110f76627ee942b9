#pragma once
// Engine::Ease: the easing curves of tweens and sequences (Robert Penner's equations).
// Evaluate maps a normalised time t in 0..1 to the eased progress; every curve gives 0 at 0 and
// 1 at 1, the Back and Elastic curves leave 0..1 in between. Pure functions; any thread.
// Inline: a playing tween evaluates its curve every frame.
#include <cmath>
#include <numbers>

namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    OutBounce,
};

// The overshoot of the Back curves.
inline constexpr double kBackOvershoot = 1.70158;

namespace detail {

inline constexpr double kPi = std::numbers::pi;

inline double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

} // namespace detail

inline double Evaluate(Ease ease, double t) {
    using detail::kPi;
    constexpr double c1 = kBackOvershoot;
    constexpr double c2 = c1 * 1.525; // the overshoot of InOutBack, spread over two halves
    constexpr double c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3);
        case Ease::InOutCubic:
            return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
        case Ease::InOutBack:
            return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                           : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::OutElastic: {
            // Period 0.3 and amplitude 1.
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            constexpr double c4 = (2 * kPi) / 3;
            return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1;
        }
        case Ease::OutBounce:
            return detail::OutBounce(t);
    }
    return t;
}

} // namespace Engine
