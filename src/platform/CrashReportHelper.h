#pragma once
// CrashReportHelper: crash reporting, where the error funnel (ExceptionHelper::Handle) sends the errors
// worth a report. Each non-fatal report (the error's type and message) goes to the crash-reporting
// service of the app-platform SDK (SdkServices); on the desktop that service appends it as one JSON line
// to crash_reports.jsonl in the persistent data folder. Without the service installed a report is
// dropped. The start-up calls Install once to make it the funnel's reporter. Any thread (the service
// takes its own lock); failures of its own are swallowed, as crash reporting must never raise.
#include <exception>

class CrashReportHelper {
public:
    // Makes LogNonFatalCrash the reporter of ExceptionHelper::Handle.
    static void Install();
    static void LogNonFatalCrash(std::exception_ptr error);
};
