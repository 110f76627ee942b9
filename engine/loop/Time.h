#pragma once
// Engine::Time: the clocks of the running player loop, read from anywhere on the main thread.
//   time / deltaTime            game time, scaled by timeScale (fixed-step values inside a fixed step)
//   unscaledTime / unscaledDeltaTime   frame time without the scale
//   realtimeSinceStartup        the clock source since the loop started
// Reading with no running loop gives zeros.
namespace Engine {

// Times closer than this count as equal, so that sums of frame steps reach the time they add up to
// (60 frames of 1/60 s reach 1 s, 12 reach 0.2 s). Every clock comparison of delays, timers, tweens
// and the loop uses it.
inline constexpr double kTimeEpsilon = 1e-9;

struct TimeState {
    double time = 0;
    double deltaTime = 0;
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    double timeScale = 1;
    long frameCount = 0;
    bool inFixedTimeStep = false;
};

class Time {
public:
    static double time();
    static double deltaTime();
    static double unscaledTime();
    static double unscaledDeltaTime();
    static double realtimeSinceStartup();
    static double fixedTime();
    static double fixedDeltaTime();
    static double timeScale();
    static void SetTimeScale(double scale);
    static long frameCount();
    static bool inFixedTimeStep();
};

// Which clock a delay, tween or timer follows.
enum class TimeKind {
    Game,     // scaled game time: stops while timeScale is 0
    Unscaled, // frame time without the scale
    Realtime, // the clock source
};

// The current value of that clock.
double Now(TimeKind kind);
// The seconds from the clock's value `last` to its value `now`. A span that is this frame's step
// up to rounding is the step itself: clock values are rounded sums whose differences carry the
// rounding of how long the clock has run, while the step of a fixed rate is the same every frame,
// so what follows these spans plays the same whenever it started.
double Elapsed(TimeKind kind, double now, double last);

} // namespace Engine
