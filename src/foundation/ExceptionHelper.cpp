#include "src/foundation/ExceptionHelper.h"

#include <mutex>

#include "engine/async/Exceptions.h"
#include "src/foundation/AggregateException.h"
#include "src/foundation/WrappedError.h"

namespace Pelk::Global {

namespace {

// The hooks are set at start-up and read from whatever thread reports; a lock keeps that sound.
struct Hooks {
    std::mutex lock;
    ExceptionHelper::CrashReporter reporter;
    ExceptionHelper::ErrorTest isFailedWebRequest;
};

Hooks& hooks() {
    static Hooks instance;
    return instance;
}

template <class F> F Read(F Hooks::*member) {
    std::lock_guard<std::mutex> guard(hooks().lock);
    return hooks().*member;
}

} // namespace

void ExceptionHelper::SetCrashReporter(CrashReporter reporter) {
    std::lock_guard<std::mutex> guard(hooks().lock);
    hooks().reporter = std::move(reporter);
}

void ExceptionHelper::SetFailedWebRequestTest(ErrorTest test) {
    std::lock_guard<std::mutex> guard(hooks().lock);
    hooks().isFailedWebRequest = std::move(test);
}

void ExceptionHelper::Handle(std::exception_ptr e, UploadMode /*uploadMode*/) {
    // A null error is no fault: reporting it would only file an empty crash report.
    if (!e) return;
    try {
        std::exception_ptr judged = e;
        try {
            std::rethrow_exception(e);
        } catch (const WrappedError& wrapped) {
            if (std::exception_ptr inner = wrapped.BaseException()) {
                if (wrapped.WrapsNoResponseOrCancel()) return;
                judged = inner;
            }
        } catch (...) {}
        if (!JudgeNeedSendCrashReport(judged)) return;
        // The report names the error as it was caught, not the inner one that was judged.
        if (CrashReporter reporter = Read(&Hooks::reporter)) reporter(e);
    } catch (...) {
        // The funnel never raises: a failing reporter loses only its own report.
    }
}

bool ExceptionHelper::JudgeNeedSendCrashReport(std::exception_ptr e) {
    if (!e) return true;
    if (ErrorTest isFailedWebRequest = Read(&Hooks::isFailedWebRequest);
        isFailedWebRequest && isFailedWebRequest(e))
        return false;
    try {
        std::rethrow_exception(e);
    } catch (const Engine::TimeoutException&) {
        return false;
    } catch (const Engine::OperationCanceledException&) {
        return false;
    } catch (const AggregateException& aggregate) {
        for (const std::exception_ptr& inner : aggregate.InnerExceptions) Handle(inner);
        return false;
    } catch (...) {
        return true;
    }
}

} // namespace Pelk::Global
