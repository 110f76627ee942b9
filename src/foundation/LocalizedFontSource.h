#pragma once
// Pelk::Utility::LocalizedFontSource: how the foundation's font helper reaches the current language's
// font set. The localization service (Pelk::Global::Localization::LocalizationManager) installs its
// lookups at start-up; until then there is no font set and every lookup gives nothing. Main thread only.
#include <functional>
#include <optional>
#include <string>

namespace Pelk::Utility {

class LocalizedFontSource {
public:
    struct Lookups {
        // The current language's font asset.
        std::function<std::optional<std::string>()> fontAsset;
        // The current language's material of that name, else its default material.
        std::function<std::optional<std::string>(const std::string& name)> fontMaterial;
        // The current language's first material.
        std::function<std::optional<std::string>()> defaultFontMaterial;
    };

    static void Install(Lookups lookups);
    static std::optional<std::string> FontAsset();
    static std::optional<std::string> FontMaterial(const std::string& name);
    static std::optional<std::string> DefaultFontMaterial();
};

} // namespace Pelk::Utility
