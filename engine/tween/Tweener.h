#pragma once
// Engine::detail::Tweener<V, Access>: a tween of one value (float, Vec2, Vec3 or Color) reached
// through an accessor: a getter and a setter of their own (ValueAccess), or a getter and a setter
// of a property of an engine object (TargetAccess), called with the live object. The start value
// is read when the tween starts playing (after its delay); while its target or linked object is
// gone the getter and setter are never called. The accessor, and the getter and setter inside it,
// are template arguments: the callables are kept as they were given (a lambda without captures
// takes no room), so that one frame of a tween calls the setter directly, with no wrapper and no
// indirect call. Main thread only.
#include <cstring>
#include <functional>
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
        lane.show = &ShowInLane;
        lane.object = access_.LaneObject();
        std::memcpy(lane.from, &start_, sizeof(V));
        std::memcpy(lane.to, &end_, sizeof(V));
        return true;
    }

protected:
    void Startup() override { access_.Read(start_); }

    void Apply(int cycle, double local) override {
        if (!Gone()) Show(cycle, local);
    }

private:
    static_assert(sizeof(V) <= sizeof(SteadyLane::from) && std::is_trivially_copyable_v<V>);

    // The value at `local` seconds into cycle `cycle`. One function for the tween's own moves and
    // for those of the lane, so that both give the same value to the last bit.
    static V ValueAt(const V& start, const V& end, double duration, LoopType loopType, Ease ease,
                     int cycle, double local) {
        double t = duration > kTimeEpsilon ? local / duration : 1.0;
        if (loopType == LoopType::Yoyo && cycle % 2 == 1) t = 1 - t;
        const bool incremental = loopType == LoopType::Incremental;
        // Exact end values, whatever the rounding.
        if (!incremental && t >= 1) return end;
        if (!incremental && t <= 0) return start;
        double k = t <= 0 ? 0.0 : t >= 1 ? 1.0 : Evaluate(ease, t);
        V change = end - start;
        V from = incremental ? start + change * static_cast<float>(cycle) : start;
        return from + change * static_cast<float>(k);
    }

    // Called only right after the tween was found alive (not Gone), so that the accessor may skip
    // asking again about a target that is the tween's own.
    void Show(int cycle, double local) {
        access_.Write(
            ValueAt(start_, end_, duration_, settings.loopType, settings.ease, cycle, local),
            target.State().get());
    }

    static void ShowInLane(const SteadyLane& lane, double local) {
        V start, end;
        std::memcpy(&start, lane.from, sizeof(V));
        std::memcpy(&end, lane.to, sizeof(V));
        Access::LaneWrite(lane.object, ValueAt(start, end, lane.duration, lane.loopType, lane.ease,
                                               lane.cycle, local));
    }

    V start_{};
    V end_;
    double duration_;
    Access access_; // last: its getter is read once, at the start
};

} // namespace Engine::detail
