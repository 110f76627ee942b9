#pragma once
// Engine::FrameRef: a handle to a suspended task frame that is safe to keep until the frame is
// resumed. Resume() does nothing once the frame is gone (or was already resumed from that
// suspension); a frame bound to an engine object whose owner has been destroyed is destroyed
// instead of resumed, and its task ends with OperationCanceledException. Every awaiter keeps a
// FrameRef, never a raw coroutine handle. Main thread only; it owns nothing.
#include <coroutine>
#include <memory>

#include "engine/async/CancellationToken.h"
#include "engine/core/Ref.h"

namespace Engine {

namespace detail {
struct TaskStateBase;

// The life of one task frame, owned by its promise and shared with every FrameRef to it, so
// that a FrameRef can still tell that the frame has gone.
struct FrameLife {
    std::coroutine_handle<> handle;
    std::shared_ptr<TaskStateBase> state; // the task the frame completes; empty once it ended
    bool alive = true;
    bool suspended = false;
    unsigned long suspension = 0; // counts the suspensions, so an old FrameRef resumes nothing
    bool bound = false;
    Ref<Object> owner;
    CancellationToken ownerDestroyed;
    unsigned long ownerRegistration = 0;

    bool OwnerGone() const { return bound && !owner; }
};

// Called by the task promise as a frame begins (bound to owner unless it is null) and ends.
std::shared_ptr<FrameLife> BeginFrame(std::coroutine_handle<> handle,
                                      std::shared_ptr<TaskStateBase> state, Object* owner);
void EndFrame(FrameLife& life);
// Destroys a suspended frame whose owner is gone and ends its task as cancelled; does nothing
// while the frame runs (it ends at its next resumption then).
void EndOrphanedFrame(const std::shared_ptr<FrameLife>& life);
} // namespace detail

class FrameRef {
public:
    FrameRef() = default;
    // The frame suspends here: call from await_suspend, once everything that may throw is done.
    explicit FrameRef(std::coroutine_handle<> handle);

    // The frame exists and still waits at this suspension.
    bool IsAlive() const;
    // The frame was bound to an object that has been destroyed.
    bool OwnerGone() const { return life_ && life_->OwnerGone(); }
    // Resumes the frame, or ends it when its owner is gone; nothing when it is no longer alive.
    void Resume() const;

private:
    std::shared_ptr<detail::FrameLife> life_;
    unsigned long suspension_ = 0;
};

} // namespace Engine
