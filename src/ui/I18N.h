#pragma once
// I18N: the static face of the string tables that the rest of the system calls; every call goes to
// LocalizationManager::Instance(). Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/ui/LocalizationManager.h"

class I18N {
public:
    using Lang = Pelk::Global::Localization::LocalizationManager::Lang;

    static std::string Text(std::string_view key);
    static std::string Text(std::string_view key, std::string resultIfMissing);
    // The text, or none when the key is missing.
    static std::optional<std::string> OptionalText(std::string_view key);
    static std::string TextWithArgs(std::string_view key, const std::vector<std::string>& args);
    static std::string TextForTemp(Lang lang, std::string_view key);
};
