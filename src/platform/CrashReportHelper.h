#pragma once
// CrashReportHelper: crash reporting, where the error funnel (ExceptionHelper::Handle) sends the errors
// worth a report. Each non-fatal report (the error's type and message) and each log line goes to the
// crash-reporting service of the app-platform SDK (SdkServices); on the desktop that service appends it
// as one JSON line to crash_reports.jsonl in the persistent data folder. Reports are sent only once
// isAvailable is set, which the A/B values' start does once the app-platform SDK is available; until
// then, and without the service, they are dropped. The start-up calls Install once to make
// LogNonFatalCrash the funnel's reporter, and starts Init, which sets the crash-reporting user id.
// LogNonFatalCrash and Log may be called from any thread (the flags are atomic and the service takes its
// own lock); failures of the service are swallowed, as crash reporting must never raise. Init runs on the
// main thread.
#include <atomic>
#include <exception>
#include <string>

#include "engine/async/Task.h"

class CrashReportHelper {
public:
    static inline std::atomic<bool> isAvailable{false};
    static inline std::atomic<bool> InitFinished{false};

    // Makes LogNonFatalCrash the reporter of ExceptionHelper::Handle.
    static void Install();
    // The availability check, then InitFinished, then the user id when the SDK is available and the
    // identity is ready. Any error ends it silently. Started and not awaited.
    static Engine::Task<void> Init();
    static void LogNonFatalCrash(std::exception_ptr error);
    static void Log(const std::string& message);
};
