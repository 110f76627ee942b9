#pragma once
// Engine::Tween: a weak handle to a tween or sequence run by the TweenManager of the current
// runtime. A tween plays as soon as it is made: it reads its start value on its first update
// after its delay (the frame it was made in, if it was made before the Tweens phase), then
// moves towards the end value each frame on its clock, and is killed when it completes.
//
//   Tween::To<float>([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 0.3)
//       .SetEase(Ease::Linear).SetUpdate(true).SetLink(gameObject()).OnComplete([] { ... });
//
// A killed tween's handle is inert: every call on it does nothing. A tween bound to an object
// (SetLink) or made for a target (To(target, ...), SetTarget) does nothing once that object is
// destroyed and is removed without running any callback, since its callbacks belong to the dead
// object. Steps inside a sequence are driven by the sequence: Kill, Complete, Pause and Play act
// on the sequence's handle, not on theirs. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/tween/TweenPool.h"
#include "engine/tween/Tweener.h"

namespace Engine {

class Tween {
public:
    Tween() = default; // inert

    // A tween of a value through a getter and a setter, `duration` seconds long. The getter and
    // setter are kept as given (any callables), so that a frame calls them directly.
    template <class V, class Get, class Set>
    static Tween To(Get getter, Set setter, V end, double duration) {
        using Access = detail::ValueAccess<V, Get, Set>;
        return Make(detail::MakePooled<detail::Tweener<V, Access>>(
            Access{std::move(setter), std::move(getter)}, end, duration));
    }
    // The same for a property of an engine object: getter and setter receive the live target and
    // are never called once it is destroyed. This is the form the shortcut functions are built on.
    template <class T, class V, class Get, class Set>
    static Tween To(T& target, Get getter, Set setter, V end, double duration) {
        static_assert(std::is_base_of_v<Object, T>, "the target must be an engine object");
        using Access = detail::TargetAccess<T, V, Get, Set>;
        Tween tween = Make(detail::MakePooled<detail::Tweener<V, Access>>(
            Access{Ref<T>(target), std::move(setter), std::move(getter)}, end, duration));
        return tween.SetTarget(target);
    }

    // Settings. They apply to an inert handle as no-ops.
    Tween& SetEase(Ease ease);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart); // -1: endless
    Tween& SetDelay(double seconds);
    Tween& SetUpdate(bool unscaled); // true: unscaled time, false: game time
    Tween& SetUpdate(TimeKind kind);
    Tween& SetLink(Object& object);   // killed when the object is destroyed
    Tween& SetTarget(Object& object); // the object whose value it changes (Kill(target), life)
    Tween& SetId(std::string id);

    // Callbacks; each replaces the one set before.
    Tween& OnStart(std::function<void()> callback);    // first update after the delay
    Tween& OnUpdate(std::function<void()> callback);   // after each update
    Tween& OnComplete(std::function<void()> callback); // at the end of the last cycle
    Tween& OnKill(std::function<void()> callback);     // when killed, by Kill or after completing

    // Control.
    // Without completing: the values stay where they are and only OnKill runs. With completing:
    // as Complete().
    void Kill(bool complete = false);
    // Jumps to the end (an endless tween: of its current cycle) as if played there, running the
    // sequence callbacks it passes and OnComplete, then kills the tween.
    void Complete();
    void Pause();
    void Play();
    bool IsActive() const;
    bool IsPlaying() const;

    // Kills every top-level tween whose target or linked object is `object`, or whose id is `id`;
    // returns how many were killed.
    static int Kill(Object& object, bool complete = false);
    static int Kill(std::string_view id, bool complete = false);
    static int Kill(const char* id, bool complete = false) {
        return Kill(std::string_view(id), complete);
    }

protected:
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    static Tween Make(std::shared_ptr<detail::TweenCore> core);
    // The core while the tween is active and not gone; null otherwise.
    std::shared_ptr<detail::TweenCore> Live() const;
    // The same, only for a top-level tween (steps are controlled through their sequence).
    std::shared_ptr<detail::TweenCore> LiveTopLevel() const;

    std::weak_ptr<detail::TweenCore> core_;

    friend class Sequence;
};

} // namespace Engine
