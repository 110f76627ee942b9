#pragma once
// Clock sources for the player loop: the real monotonic clock, or a manual clock that tests
// advance by hand so that seconds of game take microseconds. Times are seconds.
#include <chrono>
#include <memory>

namespace Engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed start; never decreases.
    virtual double Now() const = 0;
};

class RealClock final : public Clock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class ManualClock final : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) {
        if (seconds > 0) now_ += seconds;
    }

private:
    double now_ = 0;
};

} // namespace Engine
