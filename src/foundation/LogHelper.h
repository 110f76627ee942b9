#pragma once
// Pelk::Utility::LogHelper: the console logging facade that the system calls at many places. It writes
// nothing: no output may be relied on, and no call can leak a value into a log. Any thread.
#include <string_view>

namespace Pelk::Utility {

class LogHelper {
public:
    static void Log(std::string_view /*message*/) {}
    static void LogError(std::string_view /*message*/) {}
    static void LogError(std::string_view /*message*/, const void* /*context*/) {}
    static void LogErrorWithTime(std::string_view /*message*/) {}
    static void TrackWithTime(std::string_view /*message*/) {}
};

} // namespace Pelk::Utility
