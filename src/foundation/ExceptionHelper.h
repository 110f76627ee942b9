#pragma once
// Pelk::Global::ExceptionHelper: where every caught error that is not handled on the spot ends. It drops
// the errors that are outcomes rather than faults (missing or cancelled replies, failed web requests,
// time-outs, cancellations) and reports everything else to crash reporting as non-fatal.
// Handle keeps no state of its own and never throws; the reporter installed must be safe to call from
// the thread that calls Handle (the crash report sink takes its own lock).
#include <exception>
#include <functional>

namespace Pelk::Global {

class ExceptionHelper {
public:
    enum class UploadMode : int { UPLOAD_IF_NEED = 0, UPLOAD = 1, NOT_UPLOAD = 2 };

    // Reports e, or drops it; the upload mode changes nothing. A null error reports nothing.
    static void Handle(std::exception_ptr e, UploadMode uploadMode = UploadMode::UPLOAD_IF_NEED);
    // Whether an error is worth a crash report; the inner errors of an aggregate go through Handle one by one.
    static bool JudgeNeedSendCrashReport(std::exception_ptr e);

    // Where reports go: CrashReportHelper::LogNonFatalCrash once crash reporting is linked in (it installs
    // itself); until then reports are dropped, as crash reporting does while it is unavailable.
    using CrashReporter = std::function<void(std::exception_ptr)>;
    static void SetCrashReporter(CrashReporter reporter);

    // Whether an error is a failed web request of the engine's requests. The network layer installs the
    // test for its error type; until then no error counts as one.
    using ErrorTest = std::function<bool(std::exception_ptr)>;
    static void SetFailedWebRequestTest(ErrorTest test);
};

} // namespace Pelk::Global
