#pragma once
// Where Settings::Load reads from.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct SettingsOptions {
    // The shipped file (data/settings.json); its names are the settings, its values the defaults.
    std::filesystem::path baseFile;
    // The program's arguments; each "--settings FILE" names an override file, applied in order.
    // Other arguments are left alone.
    std::vector<std::string> arguments;
    // Looks up an environment variable; empty means the process environment.
    std::function<std::optional<std::string>(const std::string& variable)> environment;
};

} // namespace Engine
