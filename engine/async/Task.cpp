/*
 * Sends errors of forgotten tasks to one process-wide handler, and builds void tasks that are
 * already finished.
 */
#include "engine/async/Task.h"

namespace Engine {

namespace {
UnhandledTaskErrorHandler& Handler() {
    static UnhandledTaskErrorHandler handler;
    return handler;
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
    ReportCallbackError(error);
}

Task<void> CompletedTask() {
    auto st = std::make_shared<detail::TaskState<void>>();
    // Finish is not needed: a new state has no continuations, and co_await on a done state never
    // suspends.
    st->done = true;
    return Task<void>(st);
}

} // namespace Engine
