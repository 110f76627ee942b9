/*
 * Backs the app-platform services with local state and files: tasks come back already completed,
 * and events, crash data and subscriptions become JSON lines that start from a shared time-stamped
 * record. Remote config answers purely from the defaults map it was last given. Crash reporting
 * funnels its records through one locked append, which adds the current user id.
 */
#include "sdk/appplatform/DesktopAppPlatform.h"

#include <fstream>
#include <random>

namespace Sdk::AppPlatform {

namespace {
Engine::Json Record() {
    Engine::Json record = Engine::Json::object();
    record["time"] = JsonLinesFile::NowMilliseconds();
    return record;
}
} // namespace

// Draws 32 independent digits of 4 bits each, 128 bits in all; both bounds of the distribution are
// inclusive, so 15 picks 'f'.
std::string RandomHexId() {
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id.push_back(digits[digit(device)]);
    return id;
}

// Length is the sole check on a stored id: a missing, empty or cut file, say 10 characters, gives
// way to a new id. Write errors are not reported, and the new id is returned even if it could not
// be kept.
std::string StoredId(const std::filesystem::path& dataFolder, const char* fileName) {
    const std::filesystem::path path = dataFolder / fileName;
    std::string id;
    if (std::ifstream in(path); in) std::getline(in, id);
    if (id.size() == 32) return id;
    id = RandomHexId();
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);
    std::ofstream(path, std::ios::trunc) << id << "\n";
    return id;
}

Engine::Task<DependencyStatus> DesktopAvailability::CheckAndFixDependenciesAsync() {
    return Engine::FromResult(DependencyStatus::Available);
}

void DesktopAnalytics::LogEvent(const std::string& name,
                                const std::vector<AnalyticsParameter>& parameters) {
    Engine::Json record = Record();
    record["event"] = name;
    // Starting from an object makes an event without parameters write {} rather than null. The
    // visit below keeps each value's type, so the integer 5 stays a number and "5" a string; of
    // two parameters with one name, the later wins.
    Engine::Json values = Engine::Json::object();
    for (const AnalyticsParameter& p : parameters)
        std::visit([&](const auto& value) { values[p.name] = value; }, p.value);
    record["parameters"] = std::move(values);
    file_.Append(record);
}

Engine::Task<void> DesktopRemoteConfig::SetConfigSettingsAsync(RemoteConfigSettings settings) {
    settings_ = settings;
    return Engine::CompletedTask();
}

Engine::Task<void> DesktopRemoteConfig::SetDefaultsAsync(
    std::map<std::string, std::string> defaults) {
    // Replaces the whole map, so keys from an earlier call that are absent here are gone.
    defaults_ = std::move(defaults);
    return Engine::CompletedTask();
}

Engine::Task<bool> DesktopRemoteConfig::FetchAndActivateAsync() {
    return Engine::FromResult(false);
}

std::vector<std::string> DesktopRemoteConfig::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : defaults_) keys.push_back(key);
    return keys;
}

ConfigValue DesktopRemoteConfig::GetValue(const std::string& key) const {
    const auto found = defaults_.find(key);
    if (found == defaults_.end()) return {};
    return {found->second, ValueSource::Default};
}

// The lock covers both the user id and the file write, so lines from several threads don't
// interleave. The mutex is not recursive: callers must not hold it.
void DesktopCrashReporting::Append(Engine::Json record) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!userId_.empty()) record["user_id"] = userId_;
    file_.Append(record);
}

// Writes no line itself; the id shows up in records appended afterwards, and an empty id stops
// that.
void DesktopCrashReporting::SetUserId(const std::string& id) {
    std::lock_guard<std::mutex> guard(mutex_);
    userId_ = id;
}

void DesktopCrashReporting::Log(const std::string& message) {
    Engine::Json record = Record();
    record["log"] = message;
    Append(std::move(record));
}

void DesktopCrashReporting::SetCustomKey(const std::string& key, const std::string& value) {
    Engine::Json record = Record();
    record["key"] = key;
    record["value"] = value;
    Append(std::move(record));
}

void DesktopCrashReporting::RecordException(const CrashReport& report) {
    Engine::Json record = Record();
    record["type"] = report.type;
    record["message"] = report.message;
    Append(std::move(record));
}

Engine::Task<std::string> DesktopCloudMessaging::GetTokenAsync() {
    // Reads the file on each call, so the token stays the same as long as that file keeps its 32
    // characters.
    return Engine::FromResult(StoredId(dataFolder_, kTokenFile));
}

Engine::Task<void> DesktopCloudMessaging::SubscribeAsync(const std::string& topic) {
    Engine::Json record = Record();
    record["subscribe"] = topic;
    file_.Append(record);
    return Engine::CompletedTask();
}

} // namespace Sdk::AppPlatform
