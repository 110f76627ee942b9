#pragma once
// Engine::Sequence: a handle to a timeline of tweens and callbacks that plays as one tween.
//   Append(t)           t starts at the current end of the sequence
//   Join(t)             t starts with the step added last by Append, Join or Insert
//                       (after AppendInterval: where the interval begins)
//   Insert(at, t)       t starts at `at` seconds
//   AppendInterval(s)   the end moves s seconds later
//   PrependInterval(s)  every step moves s seconds later
//   AppendCallback(f), InsertCallback(at, f)   f runs when play passes its time
// A sequence eases its whole timeline linearly unless SetEase says otherwise; each step keeps
// its own ease. Steps read their start values when play reaches them. The steps must be fresh
// tweens (made this frame and not yet played) and the sequence must not have started; anything
// else is a programming error and throws std::logic_error. Callbacks run on forward play only:
// once per cycle of a restart loop, on the forward cycles of a yoyo; Incremental loops restart.
// Main thread only.
#include "engine/tween/Tween.h"

namespace Engine {

class Sequence : public Tween {
public:
    Sequence() = default; // inert
    static Sequence Create();

    Sequence& Append(const Tween& step);
    Sequence& Join(const Tween& step);
    Sequence& Insert(double atSeconds, const Tween& step);
    Sequence& AppendInterval(double seconds);
    Sequence& PrependInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(double atSeconds, std::function<void()> callback);

    // The settings of Tween, returning the sequence.
    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Self(Tween::SetLoops(loops, type));
    }
    Sequence& SetDelay(double seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetUpdate(bool unscaled) { return Self(Tween::SetUpdate(unscaled)); }
    Sequence& SetUpdate(TimeKind kind) { return Self(Tween::SetUpdate(kind)); }
    Sequence& SetLink(Object& object) { return Self(Tween::SetLink(object)); }
    Sequence& SetId(std::string id) { return Self(Tween::SetId(std::move(id))); }
    Sequence& OnStart(std::function<void()> f) { return Self(Tween::OnStart(std::move(f))); }
    Sequence& OnUpdate(std::function<void()> f) { return Self(Tween::OnUpdate(std::move(f))); }
    Sequence& OnComplete(std::function<void()> f) { return Self(Tween::OnComplete(std::move(f))); }
    Sequence& OnKill(std::function<void()> f) { return Self(Tween::OnKill(std::move(f))); }

private:
    using Tween::Tween;
    Sequence& Self(Tween&) { return *this; }
};

} // namespace Engine
