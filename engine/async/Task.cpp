/*
 * Holds the process-wide handler for errors of forgotten tasks, with a standard error fallback,
 * and builds tasks that are already finished.
 */
#include "engine/async/Task.h"

#include <cstdio>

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
    try {
        // An exception_ptr can't be read directly, so it is thrown again here to reach its
        // message.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unhandled task error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unhandled task error of an unknown type\n");
    }
}

Task<void> CompletedTask() {
    auto st = std::make_shared<detail::TaskState<void>>();
    // Set without Finish, as no continuation can be registered yet.
    st->done = true;
    return Task<void>(st);
}

} // namespace Engine
