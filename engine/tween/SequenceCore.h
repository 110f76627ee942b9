#pragma once
// Engine::detail::SequenceCore: a timeline of steps (tweens placed at a time, and callbacks at a
// time) played by one play-head. Moving the play-head forward runs the steps in the order of
// their start times and the callbacks it passes; moving it backward (yoyo, restart, a parent's
// rewind) runs the steps in the opposite order, so that the earliest step's start value is what
// remains, and runs no callback. Main thread only.
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace Engine::detail {

class SequenceCore final : public TweenCore {
public:
    SequenceCore() { settings.ease = Ease::Linear; }

    double CycleDuration() const override { return duration_; }

    // Building, only before the sequence has started. The step must be a fresh top-level tween.
    void Insert(double at, const std::shared_ptr<TweenCore>& step,
                const std::shared_ptr<TweenCore>& self);
    void InsertCallback(double at, std::function<void()> callback);
    void Append(const std::shared_ptr<TweenCore>& step, const std::shared_ptr<TweenCore>& self) {
        Insert(duration_, step, self);
    }
    void Join(const std::shared_ptr<TweenCore>& step, const std::shared_ptr<TweenCore>& self) {
        Insert(lastStepStart_, step, self);
    }
    void AppendInterval(double seconds);
    void PrependInterval(double seconds);
    void AppendCallback(std::function<void()> callback) {
        InsertCallback(duration_, std::move(callback));
    }

    void Kill(bool runKillCallback) override;

protected:
    void Apply(int cycle, double local) override;

private:
    struct Step {
        double start;
        std::shared_ptr<TweenCore> tween; // null for a callback
        std::function<void()> callback;
        bool reached = false; // the tween step has been moved at least once
        double local = 0;     // where the tween step was last put, in its own seconds
    };
    static constexpr double kBeforeStart = -std::numeric_limits<double>::infinity();

    void CheckBuildable() const;
    void Place(Step step);
    void MovePlayhead(double to);
    // Back to the start of the timeline, as before the first move, running no callback.
    void Rewind();

    std::vector<Step> steps_; // ordered by start time, then by insertion
    double duration_ = 0;
    double lastStepStart_ = 0; // where Join places its step
    double playhead_ = kBeforeStart;
    int cycle_ = 0;
};

} // namespace Engine::detail
