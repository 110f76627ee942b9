#pragma once
// The system's settings: addresses, schemes and built-in keys, each a flat string, number or boolean.
// Read once at start-up from the base file, then overridden by each file named with "--settings FILE",
// then by environment variables POMVEX_<NAME> (the name upper-cased). Only names present in the base file
// are settings; other names in override files are ignored.
//
// Some settings are secrets: nothing here logs or reports a value, and neither should callers.
// Load may run on any thread; a loaded Settings is immutable, so its getters may be called from any
// thread. Getters return copies owned by the caller.
#include <string>
#include <string_view>

#include "engine/json/JsonDocument.h"
#include "engine/settings/SettingsError.h"
#include "engine/settings/SettingsOptions.h"

namespace Engine {

class Settings {
public:
    // No settings: every getter gives its default.
    Settings() = default;

    // Throws SettingsError naming the file and the problem when a file cannot be read, is not JSON,
    // is not an object, or gives a setting a value that is not a string, number or boolean.
    static Settings Load(const SettingsOptions& options);

    bool Has(std::string_view name) const;

    // Each getter gives the default when the setting is missing or its value does not convert.
    // Strings as they are; numbers in their JSON form; booleans as "true" or "false".
    std::string GetString(std::string_view name, std::string_view defaultValue = {}) const;
    // A whole number in range, or a text holding exactly one in decimal (as environment values do).
    int GetInt(std::string_view name, int defaultValue = 0) const;
    // A number, or a text holding exactly one.
    double GetDouble(std::string_view name, double defaultValue = 0.0) const;
    // true or false, or the texts "true", "false", "1" and "0".
    bool GetBool(std::string_view name, bool defaultValue = false) const;

private:
    const Json* Find(std::string_view name) const;

    Json values_ = Json::object();
};

} // namespace Engine
