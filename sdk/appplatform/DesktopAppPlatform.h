#pragma once
// Sdk::AppPlatform desktop back ends (stand in for the app-platform SDK on this platform). A desktop has
// the SDK's services, but no servers behind them:
//   DesktopAvailability     answers Available at once
//   DesktopAnalytics        writes each event with its parameters to analytics_events.jsonl
//   DesktopRemoteConfig     holds the defaults it is given; a fetch finds no remote values (false)
//   DesktopCrashReporting   writes each non-fatal report, log line, key and user id to crash_reports.jsonl
//                           (one lock per file: any thread)
//   DesktopCloudMessaging   a token made once per data folder (file messaging_token); subscriptions go to
//                           messaging.jsonl; no message ever arrives
// Each JSON line carries "time", the wall clock in milliseconds. Main thread unless said otherwise.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/appplatform/Analytics.h"
#include "sdk/appplatform/AppPlatformAvailability.h"
#include "sdk/appplatform/CloudMessaging.h"
#include "sdk/appplatform/CrashReporting.h"
#include "sdk/appplatform/RemoteConfig.h"
#include "sdk/platform/JsonLinesFile.h"

namespace Sdk::AppPlatform {

class DesktopAvailability : public AppPlatformAvailability {
public:
    Engine::Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
};

class DesktopAnalytics : public Analytics {
public:
    static constexpr const char* kFile = "analytics_events.jsonl";
    explicit DesktopAnalytics(const std::filesystem::path& dataFolder)
        : file_(dataFolder / kFile) {}
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override;

private:
    JsonLinesFile file_;
};

class DesktopRemoteConfig : public RemoteConfig {
public:
    Engine::Task<void> SetConfigSettingsAsync(RemoteConfigSettings settings) override;
    Engine::Task<void> SetDefaultsAsync(std::map<std::string, std::string> defaults) override;
    Engine::Task<bool> FetchAndActivateAsync() override;
    std::vector<std::string> Keys() const override;
    ConfigValue GetValue(const std::string& key) const override;

private:
    RemoteConfigSettings settings_;
    std::map<std::string, std::string> defaults_;
};

class DesktopCrashReporting : public CrashReporting {
public:
    static constexpr const char* kFile = "crash_reports.jsonl";
    explicit DesktopCrashReporting(const std::filesystem::path& dataFolder)
        : file_(dataFolder / kFile) {}
    void SetUserId(const std::string& id) override;
    void Log(const std::string& message) override;
    void SetCustomKey(const std::string& key, const std::string& value) override;
    // {"time":..., "type":"std::runtime_error", "message":"...", "user_id":"..." (once set)}
    void RecordException(const CrashReport& report) override;
    const std::filesystem::path& path() const { return file_.path(); }

private:
    void Append(Engine::Json record);
    std::mutex mutex_;
    std::string userId_;
    JsonLinesFile file_;
};

class DesktopCloudMessaging : public CloudMessaging {
public:
    static constexpr const char* kTokenFile = "messaging_token";
    static constexpr const char* kFile = "messaging.jsonl";
    explicit DesktopCloudMessaging(std::filesystem::path dataFolder)
        : dataFolder_(std::move(dataFolder)), file_(dataFolder_ / kFile) {}
    Engine::Task<std::string> GetTokenAsync() override;
    Engine::Task<void> SubscribeAsync(const std::string& topic) override;
    Engine::Event<const CloudMessage&>& messageReceived() override { return messageReceived_; }

private:
    std::filesystem::path dataFolder_;
    JsonLinesFile file_;
    Engine::Event<const CloudMessage&> messageReceived_;
};

// 32 random lower-case hexadecimal digits (the desktop's install-bound ids and tokens).
std::string RandomHexId();
// The id kept in dataFolder/fileName, made and written on first use.
std::string StoredId(const std::filesystem::path& dataFolder, const char* fileName);

} // namespace Sdk::AppPlatform
