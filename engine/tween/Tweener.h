#pragma once
// Engine::detail::Tweener<V, Access>: a tween of one value (float, Vec2, Vec3 or Color) reached
// through an accessor: a getter and a setter of their own (ValueAccess), or a getter and a setter
// of a property of an engine object (TargetAccess), called with the live object. The start value
// is read when the tween starts playing (after its delay); while its target or linked object is
// gone the getter and setter are never called. The accessor, and the getter and setter inside it,
// are template arguments: the callables are kept as they were given (a lambda without captures
// takes no room), so that one frame of a tween calls the setter directly, with no wrapper and no
// indirect call. Main thread only.
#include <functional>
#include <type_traits>

#include "engine/core/Math.h"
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

protected:
    void Startup() override { access_.Read(start_); }

    void Apply(int cycle, double local) override {
        if (!Gone()) Show(cycle, local);
    }

private:
    // Called only right after the tween was found alive (not Gone), so that the accessor may skip
    // asking again about a target that is the tween's own.
    void Show(int cycle, double local) {
        const ObjectState* alive = target.State().get();
        double t = duration_ > kTimeEpsilon ? local / duration_ : 1.0;
        if (Backward(cycle)) t = 1 - t;
        const bool incremental = settings.loopType == LoopType::Incremental;
        // Exact end values, whatever the rounding.
        if (!incremental && t >= 1) return access_.Write(end_, alive);
        if (!incremental && t <= 0) return access_.Write(start_, alive);
        double k = t <= 0 ? 0.0 : t >= 1 ? 1.0 : Evaluate(settings.ease, t);
        V change = end_ - start_;
        V from = incremental ? start_ + change * static_cast<float>(cycle) : start_;
        access_.Write(from + change * static_cast<float>(k), alive);
    }

    V start_{};
    V end_;
    double duration_;
    Access access_; // last: its getter is read once, at the start
};

} // namespace Engine::detail
