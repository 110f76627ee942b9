#include "engine/async/Task.h"

#include <cstdio>

#include <unordered_set>
#include <vector>
#include "engine/async/Scheduler.h"

namespace Engine {

namespace {
UnhandledTaskErrorHandler& Handler() {
    static UnhandledTaskErrorHandler handler;
    return handler;
}
std::unordered_set<void*>& Frames() {
    static std::unordered_set<void*> frames;
    return frames;
}
} // namespace

void SetUnhandledTaskErrorHandler(UnhandledTaskErrorHandler handler) {
    Handler() = std::move(handler);
}

void ReportUnhandledTaskError(std::exception_ptr error) {
    if (!error) return;
    if (Handler()) {
        Handler()(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unhandled task error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unhandled task error of an unknown type\n");
    }
}

namespace detail {
void RegisterFrame(void* address) {
    // The runtime's scheduler owns the clean-up of frames left suspended at shut-down.
    if (Runtime* rt = Runtime::CurrentOrNull()) rt->Service<Scheduler>();
    Frames().insert(address);
}
void UnregisterFrame(void* address) { Frames().erase(address); }
} // namespace detail

void DestroySuspendedTasks() {
    // Destroying a frame may destroy the tasks it held, but never resumes anything.
    while (!Frames().empty()) {
        void* address = *Frames().begin();
        Frames().erase(Frames().begin());
        std::coroutine_handle<>::from_address(address).destroy();
    }
}

size_t LiveTaskFrames() { return Frames().size(); }

Task<void> CompletedTask() {
    auto st = std::make_shared<detail::TaskState<void>>();
    st->done = true;
    return Task<void>(st);
}

} // namespace Engine
