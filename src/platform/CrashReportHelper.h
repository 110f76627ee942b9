#pragma once
// CrashReportHelper: crash reporting, where the error funnel (ExceptionHelper::Handle) sends the errors
// worth a report. On this platform the crash-reporting SDK is stood in for by a file: each non-fatal
// report is appended as one JSON line to crash_reports.jsonl in the persistent data folder:
//   {"time":1767000000000,"type":"std::runtime_error","message":"..."}
// The start-up calls Install once to make it the funnel's reporter. Any thread (one lock guards the
// file); failures of its own are swallowed, as crash reporting must never raise.
#include <exception>
#include <filesystem>

class CrashReportHelper {
public:
    static constexpr const char* ReportFileName = "crash_reports.jsonl";

    // Makes LogNonFatalCrash the reporter of ExceptionHelper::Handle.
    static void Install();
    static void LogNonFatalCrash(std::exception_ptr error);

    // The folder of the report file; the application's persistent data folder unless one is set (tests).
    static void SetReportFolder(const std::filesystem::path& folder);
    static std::filesystem::path ReportFile();
};
