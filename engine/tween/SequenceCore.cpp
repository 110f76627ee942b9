/*
 * Keeps steps sorted by start time and plays them by moving one play-head. Building fills the list
 * and extends the duration until play starts. After that Apply turns a cycle and a local time into
 * an eased play-head position, and MovePlayhead brings each reached tween to its own local time
 * and runs the callbacks passed. Any of these may kill the sequence, so `active` is tested again
 * after them.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>
#include <stdexcept>

namespace Engine::detail {

// `started` is set by the first move past the delay, before OnStart runs, so steps can still be
// added during the delay but not from OnStart.
void SequenceCore::CheckBuildable() const {
    if (started) throw std::logic_error("a sequence cannot change once it has started playing");
}

void SequenceCore::Place(Step step) {
    // upper_bound lands after equal starts, which keeps insertion order: with starts 0, 1, 2, a
    // new step at 1 goes between 1 and 2.
    auto at = std::upper_bound(steps_.begin(), steps_.end(), step.start,
                               [](double start, const Step& s) { return start < s.start; });
    steps_.insert(at, std::move(step));
}

void SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& step,
                          const std::shared_ptr<TweenCore>& self) {
    if (!active) return;
    CheckBuildable();
    if (!step || !step->active)
        throw std::logic_error("a killed tween cannot be added to a sequence");
    if (step.get() == this) throw std::logic_error("a sequence cannot contain itself");
    if (step->IsNested()) throw std::logic_error("a tween can belong to one sequence only");
    if (step->started)
        throw std::logic_error("a tween that has started playing cannot be added to a sequence");
    at = std::max(0.0, at);
    step->nested = true;
    step->extras().parent = self;
    // A step paused beforehand has to be resumed here, since Play ignores nested tweens.
    step->playing = true;
    // The end only ever moves later: with 2 s so far, a 1 s step at 1.5 gives 2.5, and one at 0.5
    // leaves 2. An endless step counts as one cycle.
    duration_ = std::max(duration_, at + step->FullDuration());
    lastStepStart_ = at;
    Place({at, step, nullptr});
}

void SequenceCore::InsertCallback(double at, std::function<void()> callback) {
    if (!active) return;
    CheckBuildable();
    at = std::max(0.0, at);
    duration_ = std::max(duration_, at);
    Place({at, nullptr, std::move(callback)});
}

void SequenceCore::AppendInterval(double seconds) {
    if (!active) return;
    CheckBuildable();
    lastStepStart_ = duration_;
    duration_ += std::max(0.0, seconds);
}

void SequenceCore::PrependInterval(double seconds) {
    if (!active) return;
    CheckBuildable();
    seconds = std::max(0.0, seconds);
    // An equal shift keeps the list sorted, so nothing has to be placed again.
    for (auto& s : steps_) s.start += seconds;
    duration_ += seconds;
    lastStepStart_ = 0;
}

void SequenceCore::Kill(bool runKillCallback) {
    if (!active) return;
    // The steps go first and without their OnKill; only the sequence's own may run.
    for (auto& s : steps_)
        if (s.tween) s.tween->Kill(false);
    TweenCore::Kill(runKillCallback);
}

void SequenceCore::Apply(int cycle, double local) {
    const double d = duration_;
    if (cycle > cycle_) {
        // Finish the cycle that was playing, then stand where the new one begins. Cycles skipped
        // by a long frame are not played.
        MovePlayhead(Backward(cycle_) ? 0 : d);
        if (!active) return;
        if (Backward(cycle))
            MovePlayhead(d);
        else
            Rewind();
    } else if (cycle < cycle_) {
        // A parent sequence went back in time over this one.
        Rewind();
    }
    cycle_ = cycle;
    double t = d > kTimeEpsilon ? local / d : 1.0;
    if (Backward(cycle)) t = 1 - t;
    // On a 4 s linear timeline, local 1 gives t 0.25 and the play-head 1; on a backward cycle t
    // becomes 0.75 and the play-head 3. The clamp below holds curves that overshoot inside the
    // timeline.
    double eased = t <= 0 ? 0.0 : t >= 1 ? 1.0 : Evaluate(settings.ease, t);
    MovePlayhead(std::clamp(eased * d, 0.0, d));
}

void SequenceCore::Rewind() {
    // From before the start, a move to 0 would count as forward and run the callbacks at 0.
    if (playhead_ != kBeforeStart) MovePlayhead(0);
    playhead_ = kBeforeStart;
}

void SequenceCore::MovePlayhead(double to) {
    const double from = playhead_;
    const bool forward = to >= from;
    const size_t n = steps_.size();
    for (size_t k = 0; k < n; ++k) {
        Step& s = steps_[forward ? k : n - 1 - k];
        if (!s.tween) {
            // Callbacks run once per forward pass over them.
            if (forward && s.start <= to + kTimeEpsilon && s.start > from + kTimeEpsilon) {
                Invoke(s.callback);
                if (!active) return;
            }
            continue;
        }
        if (!s.reached && to + kTimeEpsilon < s.start) continue; // not reached yet
        // For a 2 s step starting at 1, the play-head at 2 gives 1, at 5 gives 2, and back at 0.5
        // gives 0, its start value.
        double local = std::clamp(to - s.start, 0.0, s.tween->FullDuration());
        if (s.reached && local == s.local) continue; // nothing changes for this step
        s.reached = true;
        s.local = local;
        s.tween->Goto(local);
        if (!active) return;
    }
    // Reaching the start backwards is being back before the start: the callbacks at time 0 run
    // again on the next forward pass.
    playhead_ = !forward && to <= kTimeEpsilon ? kBeforeStart : to;
}

} // namespace Engine::detail
