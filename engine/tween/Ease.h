#pragma once
// Engine::Ease: the easing curves of tweens and sequences (Robert Penner's equations).
// Evaluate maps a normalised time t in 0..1 to the eased progress; every curve gives 0 at 0 and
// 1 at 1, the Back and Elastic curves leave 0..1 in between. Pure functions; any thread.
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

double Evaluate(Ease ease, double t);

} // namespace Engine
