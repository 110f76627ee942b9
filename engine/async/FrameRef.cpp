#include "engine/async/FrameRef.h"

#include <unordered_map>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"

namespace Engine {

namespace {
// The frames alive now, by address: awaiters find a frame's life from its handle.
std::unordered_map<void*, std::weak_ptr<detail::FrameLife>>& Frames() {
    static std::unordered_map<void*, std::weak_ptr<detail::FrameLife>> frames;
    return frames;
}

// The owner's destroy token fired: the frame is ended in the next Tasks phase rather than at
// once, since the owner may be destroyed from inside the frame itself or in the middle of a pass.
void EndWhenOwnerGone(const std::weak_ptr<detail::FrameLife>& life) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return;
    if (Scheduler* scheduler = rt->FindService<Scheduler>()) scheduler->EndOrphan(life);
}
} // namespace

namespace detail {

std::shared_ptr<FrameLife> BeginFrame(std::coroutine_handle<> handle,
                                      std::shared_ptr<TaskStateBase> state, Object* owner) {
    // The runtime's scheduler owns the clean-up of frames left suspended at shut-down.
    if (Runtime* rt = Runtime::CurrentOrNull()) rt->Service<Scheduler>();
    auto life = std::make_shared<FrameLife>();
    life->handle = handle;
    life->state = std::move(state);
    Frames()[handle.address()] = life;
    if (owner) {
        life->bound = true;
        life->owner = Ref<Object>(owner);
        life->ownerDestroyed = GetCancellationTokenOnDestroy(*owner);
        std::weak_ptr<FrameLife> weak = life;
        life->ownerRegistration = life->ownerDestroyed.Register([weak] { EndWhenOwnerGone(weak); });
    }
    return life;
}

void EndFrame(FrameLife& life) {
    life.alive = false;
    life.suspended = false;
    Frames().erase(life.handle.address());
    if (life.ownerRegistration) life.ownerDestroyed.Unregister(life.ownerRegistration);
    life.ownerDestroyed = {};
    life.owner.Reset();
    life.state.reset();
}

void EndOrphanedFrame(const std::shared_ptr<FrameLife>& life) {
    if (!life->alive || !life->suspended || !life->OwnerGone()) return;
    auto state = life->state;
    life->handle.destroy(); // runs EndFrame through the promise
    state->Cancel();
}

} // namespace detail

FrameRef::FrameRef(std::coroutine_handle<> handle) {
    auto it = Frames().find(handle.address());
    if (it != Frames().end()) life_ = it->second.lock();
    if (!life_) {
        // A coroutine of another kind: nothing tells when it ends, so it is resumed as it is.
        life_ = std::make_shared<detail::FrameLife>();
        life_->handle = handle;
    }
    life_->suspended = true;
    suspension_ = ++life_->suspension;
}

bool FrameRef::IsAlive() const {
    return life_ && life_->alive && life_->suspended && life_->suspension == suspension_;
}

void FrameRef::Resume() const {
    if (!IsAlive()) return;
    if (life_->OwnerGone()) {
        detail::EndOrphanedFrame(life_);
        return;
    }
    life_->suspended = false;
    life_->handle.resume();
}

void DestroySuspendedTasks() {
    // Destroying a frame may destroy the tasks it held, but never resumes anything.
    while (!Frames().empty()) {
        auto life = Frames().begin()->second.lock();
        Frames().erase(Frames().begin());
        if (life && life->alive) life->handle.destroy();
    }
}

size_t LiveTaskFrames() { return Frames().size(); }

} // namespace Engine
