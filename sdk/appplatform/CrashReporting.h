#pragma once
// Sdk::AppPlatform::CrashReporting: the crash-reporting service of the app-platform SDK (stands in for
// the app-platform SDK on this platform): the user id of later reports, log lines and keys that travel
// with them, and non-fatal error reports. Any thread may call it (the error funnel reports from where an
// error is caught); implementations take their own lock. Errors of an implementation are its own: the
// system's callers ignore them.
#include <string>

namespace Sdk::AppPlatform {

struct CrashReport {
    std::string type;    // the error's type name
    std::string message; // its message
};

class CrashReporting {
public:
    virtual ~CrashReporting() = default;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void Log(const std::string& message) = 0;
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
    virtual void RecordException(const CrashReport& report) = 0;
};

} // namespace Sdk::AppPlatform
