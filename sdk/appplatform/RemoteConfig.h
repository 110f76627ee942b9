#pragma once
// Sdk::AppPlatform::RemoteConfig: the remote-configuration service of the app-platform SDK (stands in
// for the app-platform SDK on this platform): settings (fetch time-out, minimum fetch interval), defaults,
// fetch-and-activate, and the active values by key, as text or as a 64-bit integer. Tasks resume on the
// main thread. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/async/Task.h"

namespace Sdk::AppPlatform {

struct RemoteConfigSettings {
    int64_t fetchTimeoutMilliseconds = 60000;
    int64_t minimumFetchIntervalMilliseconds = 43200000;
};

enum class ValueSource { Static, Default, Remote };

// One active value. LongValue throws std::invalid_argument when the text is not a whole number.
struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::Static;
    const std::string& StringValue() const { return text; }
    int64_t LongValue() const;
};

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;
    virtual Engine::Task<void> SetConfigSettingsAsync(RemoteConfigSettings settings) = 0;
    virtual Engine::Task<void> SetDefaultsAsync(std::map<std::string, std::string> defaults) = 0;
    // Fetches the remote values and makes them active; true when new values were activated.
    virtual Engine::Task<bool> FetchAndActivateAsync() = 0;
    // The keys of the active values (defaults and remote).
    virtual std::vector<std::string> Keys() const = 0;
    // The active value; a key without one gives an empty Static value.
    virtual ConfigValue GetValue(const std::string& key) const = 0;
};

} // namespace Sdk::AppPlatform
