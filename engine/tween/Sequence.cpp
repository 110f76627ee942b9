/*
 * Builds a timeline through a chainable handle. Each builder call locks the handle's core through
 * Live, leaves the work to SequenceCore and returns the handle; on an inert sequence it does
 * nothing. Calls that add a tween also pass the sequence's own core along, so that the step can
 * record its parent.
 */
#include "engine/tween/Sequence.h"

#include <stdexcept>

#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

namespace {

// A sequence handle only ever holds a sequence core.
detail::SequenceCore* AsSequence(const std::shared_ptr<detail::TweenCore>& core) {
    return static_cast<detail::SequenceCore*>(core.get());
}

// The tween behind a step's handle; a step that is no longer active is a programming error.
std::shared_ptr<detail::TweenCore> StepCore(const std::weak_ptr<detail::TweenCore>& handle) {
    auto core = handle.lock();
    if (!core || !core->active)
        throw std::logic_error("a killed or empty tween cannot be added to a sequence");
    return core;
}

} // namespace

Sequence Sequence::Create() {
    auto core = detail::MakePooled<detail::SequenceCore>();
    // The handle takes its weak reference before the move below empties `core`.
    Sequence handle(core);
    TweenManager::Current().Add(std::move(core));
    return handle;
}

Sequence& Sequence::Append(const Tween& step) {
    // StepCore runs only when the sequence itself is live: on an inert sequence a dead step throws
    // nothing and a live one stays a tween of its own.
    if (auto c = Live()) AsSequence(c)->Append(StepCore(step.core_), c);
    return *this;
}

Sequence& Sequence::Join(const Tween& step) {
    if (auto c = Live()) AsSequence(c)->Join(StepCore(step.core_), c);
    return *this;
}

Sequence& Sequence::Insert(double atSeconds, const Tween& step) {
    if (auto c = Live()) AsSequence(c)->Insert(atSeconds, StepCore(step.core_), c);
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    if (auto c = Live()) AsSequence(c)->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(double seconds) {
    if (auto c = Live()) AsSequence(c)->PrependInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto c = Live()) AsSequence(c)->AppendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(double atSeconds, std::function<void()> callback) {
    if (auto c = Live()) AsSequence(c)->InsertCallback(atSeconds, std::move(callback));
    return *this;
}

} // namespace Engine
