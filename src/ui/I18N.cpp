/*
 * Forwards text lookups to the LocalizationManager instance and supplies a fallback when there is
 * none, so callers need no check of their own. The fallback is the missing-text marker, unless the
 * caller passed its own default.
 */
#include "src/ui/I18N.h"

using Pelk::Global::Localization::LocalizationManager;

namespace {

// Outside a running engine there is no manager and so no table: every key reads as missing.
LocalizationManager* Manager() { return LocalizationManager::Instance(); }

} // namespace

std::string I18N::Text(std::string_view key) {
    LocalizationManager* manager = Manager();
    return manager ? manager->GetLocalizedValue(key) : LocalizationManager::MISSING_TEXT_STRING;
}

std::string I18N::Text(std::string_view key, std::string resultIfMissing) {
    LocalizationManager* manager = Manager();
    return manager ? manager->GetLocalizedValue(key, std::move(resultIfMissing)) : resultIfMissing;
}

// Detects a missing key by comparing the result with the marker, so a translation equal to the
// marker also counts as missing.
std::optional<std::string> I18N::OptionalText(std::string_view key) {
    std::string text = Text(key);
    if (text == LocalizationManager::MISSING_TEXT_STRING) return std::nullopt;
    return text;
}

// Without a manager the arguments are still applied, to the marker instead of a translation.
std::string I18N::TextWithArgs(std::string_view key, const std::vector<std::string>& args) {
    LocalizationManager* manager = Manager();
    return manager ? manager->GetLocalizedValueWithArgs(key, args)
                   : LocalizationManager::GetLocalizedStringValueWithArgs(
                         LocalizationManager::MISSING_TEXT_STRING, args);
}

std::string I18N::TextForTemp(Lang lang, std::string_view key) {
    LocalizationManager* manager = Manager();
    return manager ? manager->GetTempLocalizedValue(lang, key)
                   : LocalizationManager::MISSING_TEXT_STRING;
}
