/*
 * Runs an action at once on the bound thread or posts it to the runtime, with a mutex guarding the
 * runtime pointer against shutdown.
 */
#include "sdk/java/MainThread.h"

#include "engine/loop/Runtime.h"

namespace Sdk::Java {

std::shared_ptr<MainThread> MainThread::Of(Engine::Runtime& runtime) {
    // The constructor is private, so make_shared could not reach it.
    std::shared_ptr<MainThread> made(new MainThread());
    made->thread_ = std::this_thread::get_id();
    made->runtime_ = &runtime;
    // A weak pointer keeps the shutdown callback from extending this object's life.
    std::weak_ptr<MainThread> weak = made;
    runtime.AtShutdown([weak] {
        if (auto alive = weak.lock()) alive->Detach();
    });
    return made;
}

void MainThread::Detach() {
    std::lock_guard<std::mutex> guard(mutex_);
    runtime_ = nullptr;
}

void MainThread::Run(std::function<void()> action) {
    if (!action) return;
    if (IsCurrent()) {
        action();
        return;
    }
    // Held across Post so that Detach cannot clear the pointer between the check and the use.
    std::lock_guard<std::mutex> guard(mutex_);
    if (runtime_) runtime_->Post(std::move(action));
}

} // namespace Sdk::Java
