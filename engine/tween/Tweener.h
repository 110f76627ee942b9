#pragma once
// Engine::detail::Tweener<V, Access>: a tween of one value (float, Vec2, Vec3 or Color) reached
// through an accessor: a getter and a setter of their own (ValueAccess), or a getter and a setter
// of a property of an engine object (TargetAccess), called with the live object. The start value
// is read when the tween starts playing (after its delay); while its target or linked object is
// gone the getter and setter are never called. The accessor, and the getter and setter inside it,
// are template arguments: the callables are kept as they were given (a lambda without captures
// takes no room), so that one frame of a tween calls the setter directly, with no wrapper and no
// indirect call. Main thread only.
#include <bit>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/tween/SteadyLane.h"
#include "engine/tween/TweenCore.h"

namespace Engine::detail {

template <class V> inline constexpr bool kTweenable =
    std::is_same_v<V, float> || std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> ||
    std::is_same_v<V, Color>;

// A value reached through a getter and a setter of its own.
template <class V, class Get = std::function<V()>, class Set = std::function<void(V)>>
struct ValueAccess {
    static_assert(std::is_invocable_r_v<V, Get&>, "the getter gives the tweened value");
    static_assert(std::is_invocable_v<Set&, V>, "the setter takes the tweened value");
    [[no_unique_address]] mutable Set setter; // mutable: as a std::function, it may keep state
    [[no_unique_address]] mutable Get getter;

    bool Read(V& value) const {
        value = getter();
        return true;
    }
    void Write(V value) const { setter(value); }
    void Write(V value, const ObjectState* /*alive*/) const { setter(value); }

    // For the steady lane (see SteadyLane): always ready; the lane writes through this accessor.
    bool LaneReady(const ObjectState* /*alive*/) const { return true; }
    void* LaneObject() { return this; }
    static void LaneWrite(void* object, V value) {
        static_cast<ValueAccess*>(object)->setter(value);
    }
};

// A property of an engine object; nothing is read or written once the object is destroyed.
template <class T, class V, class Get = std::function<V(T&)>,
          class Set = std::function<void(T&, V)>>
struct TargetAccess {
    static_assert(std::is_invocable_r_v<V, Get&, T&>, "the getter gives the tweened value");
    static_assert(std::is_invocable_v<Set&, T&, V>, "the setter takes the tweened value");
    Ref<T> target;
    [[no_unique_address]] mutable Set setter; // mutable: as a std::function, it may keep state
    [[no_unique_address]] mutable Get getter;

    bool Read(V& value) const {
        T* t = target.Get();
        if (!t) return false;
        value = getter(*t);
        return true;
    }
    void Write(V value) const {
        if (T* t = target.Get()) setter(*t, value);
    }
    // The same when the caller has just found the object of life state `alive` alive: a target
    // with that state is written without reading it again.
    void Write(V value, const ObjectState* alive) const {
        if (target.State().get() == alive)
            setter(*target.Raw(), value);
        else
            Write(value);
    }

    // For the steady lane (see SteadyLane), which holds only tweens whose objects it knows alive:
    // ready when this target is the tween's own. A setter without state is called on the target
    // itself, so the lane's write reaches neither the tween nor this accessor.
    static constexpr bool kStatelessSetter =
        std::is_empty_v<Set> && std::is_default_constructible_v<Set>;
    bool LaneReady(const ObjectState* alive) const { return target.State().get() == alive; }
    void* LaneObject() {
        if constexpr (kStatelessSetter)
            return target.Raw();
        else
            return this;
    }
    static void LaneWrite(void* object, V value) {
        if constexpr (kStatelessSetter) {
            Set{}(*static_cast<T*>(object), value);
        } else {
            auto* self = static_cast<TargetAccess*>(object);
            self->setter(*self->target.Raw(), value);
        }
    }
};

template <class V, class Access = ValueAccess<V>> class Tweener final : public TweenCore {
    static_assert(kTweenable<V>, "tweens animate float, Vec2, Vec3 or Color values");

public:
    Tweener(Access access, V end, double duration)
        : end_(end), duration_(std::max(0.0, duration)), access_(std::move(access)) {}

    double CycleDuration() const override { return duration_; }

    void Advance(double time) override {
        int cycle;
        double local;
        if (!SteadyMove(time, duration_, cycle, local)) return Goto(time);
        Show(cycle, local); // the manager has just found the tween alive; nothing ran since
        if (active) Run(&TweenExtras::onUpdate);
    }

    bool EnterLane(SteadyLane& lane) override {
        if (!LaneReady(duration_) || !access_.LaneReady(target.State().get())) return false;
        FillLane(lane);
        lane.move = &MoveInLane;
        lane.object = access_.LaneObject();
        new (lane.plan) CyclePlan(PlanOf(CurrentCycle()));
        return true;
    }

protected:
    void Startup() override { access_.Read(start_); }

    void Apply(int cycle, double local) override {
        if (!Gone()) Show(cycle, local);
    }

private:
    // What the values of one cycle are: where it starts and by how much it changes, the end
    // value, and how it plays.
    struct CyclePlan {
        V from, change, end;
        bool backward;    // the odd cycles of a yoyo
        bool incremental; // no exact end values: each cycle goes on from the last one's end
    };
    static_assert(sizeof(CyclePlan) <= sizeof(SteadyLane::plan) &&
                  alignof(CyclePlan) <= alignof(SteadyLane) &&
                  std::is_trivially_copyable_v<CyclePlan> &&
                  std::is_trivially_destructible_v<CyclePlan>);

    CyclePlan PlanOf(int cycle) const {
        CyclePlan plan;
        plan.change = end_ - start_;
        plan.incremental = settings.loopType == LoopType::Incremental;
        plan.backward = Backward(cycle);
        plan.from = plan.incremental ? start_ + plan.change * static_cast<float>(cycle) : start_;
        plan.end = end_;
        return plan;
    }

    // The value at the normalised time `t` of a cycle. One function for the tween's own moves and
    // for those of the lane, so that both give the same value to the last bit.
    static V ValueAt(const CyclePlan& plan, Ease ease, double t) {
        // Chosen without a branch: tweens side by side play in either direction, so a branch
        // would be mispredicted about every other tween.
        const std::uint64_t backward = -static_cast<std::uint64_t>(plan.backward); // all ones or 0
        t = std::bit_cast<double>((std::bit_cast<std::uint64_t>(1 - t) & backward) |
                                  (std::bit_cast<std::uint64_t>(t) & ~backward));
        // Exact end values, whatever the rounding (`from` is the start value here).
        if (!plan.incremental && t >= 1) return plan.end;
        if (!plan.incremental && t <= 0) return plan.from;
        const double k = t <= 0 ? 0.0 : t >= 1 ? 1.0 : Evaluate(ease, t);
        return plan.from + plan.change * static_cast<float>(k);
    }

    // Called only right after the tween was found alive (not Gone), so that the accessor may skip
    // asking again about a target that is the tween's own.
    void Show(int cycle, double local) {
        const double t = duration_ > kTimeEpsilon ? local / duration_ : 1.0;
        access_.Write(ValueAt(PlanOf(cycle), settings.ease, t), target.State().get());
    }

    // A frame in the lane, whose cycle has a duration (the lane holds no other).
    static bool MoveInLane(SteadyLane& lane, const double* clocks) {
        double local;
        if (!lane.Step(clocks, local)) return false;
        // Read where it lies: a copy would be stored and loaded again in other widths, which
        // stalls the processor's store forwarding.
        const CyclePlan& plan = *std::launder(reinterpret_cast<const CyclePlan*>(lane.plan));
        Access::LaneWrite(lane.object, ValueAt(plan, lane.ease, local / lane.duration));
        return true;
    }

    V start_{};
    V end_;
    double duration_;
    Access access_; // last: its getter is read once, at the start
};

} // namespace Engine::detail
