#pragma once
// The settings the game ships with (data/settings.json), read without the process environment, so
// that a variable set on the machine running the tests cannot change what they see.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/settings/Settings.h"

namespace TestSupport {

inline Engine::Settings ShippedSettings() {
    Engine::SettingsOptions options;
    options.baseFile = std::filesystem::path(POMVEX_SOURCE_DIR) / "data" / "settings.json";
    options.environment = [](const std::string&) -> std::optional<std::string> {
        return std::nullopt;
    };
    return Engine::Settings::Load(options);
}

} // namespace TestSupport
