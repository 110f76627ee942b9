#pragma once
// Sdk::AppPlatform::Analytics: the analytics service of the app-platform SDK (stands in for the
// app-platform SDK on this platform): events by name, with or without named parameters. An
// implementation may throw; the system's callers ignore such errors. Main thread only.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Sdk::AppPlatform {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
    bool operator==(const AnalyticsParameter&) const = default;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name,
                          const std::vector<AnalyticsParameter>& parameters) = 0;
};

} // namespace Sdk::AppPlatform
