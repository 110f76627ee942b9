/*
 * Keeps one merged string table for the language in use and answers text and font lookups from it.
 * Awake hands lookup callbacks to the foundation and network layers, so those reach the tables
 * without holding this object. LoadLocalizedText picks the language and ReadTable turns its JSON
 * resource into a map that is merged into localizedText. A manual change goes through the stored
 * preference and the same load path, then raises OnLanguageChanged. Tables of other languages are
 * cached apart in localizedTextAllDict and never mix with the current one.
 */
#include "src/ui/LocalizationManager.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <locale>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Strings.h"
#include "engine/json/JsonDocument.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/BaseExtension.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/LocalizedFontSource.h"
#include "src/foundation/LocalizedTextSource.h"
#include "src/net/ErrorInfo.h"
#include "src/net/URLHelper.h"

namespace Pelk::Global::Localization {

using Pelk::Utility::BaseExtension;

namespace {

// Replaces in place, resuming the search after the inserted text, so a replacement that itself
// contains the searched text is not expanded again. An empty search text would match at every
// position, hence the early return.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [text](std::string_view p) { return text.starts_with(p); });
}

} // namespace

// Each callback asks for Instance() when it is called instead of capturing this, so it can outlive
// the manager and fall back to the missing text or to no value.
void LocalizationManager::Awake() {
    // The foundation's text helpers read the tables through this lookup.
    Pelk::Utility::LocalizedTextSource::Install(
        [](const std::string& key, const std::vector<std::string>& args) {
            LocalizationManager* manager = Instance();
            return manager ? manager->GetLocalizedValueWithArgs(key, args)
                           : GetLocalizedStringValueWithArgs(MISSING_TEXT_STRING, args);
        });
    // The foundation's font helper reads the current font set.
    Pelk::Utility::LocalizedFontSource::Install({
        .fontAsset = []() -> std::optional<std::string> {
            LocalizationManager* manager = Instance();
            return manager ? manager->JudgeFontAsset() : std::nullopt;
        },
        .fontMaterial = [](const std::string& name) -> std::optional<std::string> {
            LocalizationManager* manager = Instance();
            return manager ? manager->GetFontMaterial(name) : std::nullopt;
        },
        .defaultFontMaterial = []() -> std::optional<std::string> {
            LocalizationManager* manager = Instance();
            return manager ? manager->GetDefaultFontMaterial() : std::nullopt;
        },
    });
    // Requests carry the stored language, and the network's default error text comes from the
    // tables; both read nothing once the manager is gone.
    Pelk::Global::URLHelper::SetLanguageSource([]() -> std::optional<std::string> {
        return IsNotNull() ? GetStoredLanguageStr() : std::nullopt;
    });
    Pelk::Network::ErrorInfo::SetLocalizer([](std::string_view key) {
        LocalizationManager* manager = Instance();
        return manager ? manager->GetLocalizedValue(key) : std::string(MISSING_TEXT_STRING);
    });
}

void LocalizationManager::ApplyCulture() {
    // The device's own conventions stay for everything else; number and time formatting follow the
    // classic ("C" = en-US) rules on every thread.
    std::locale device;
    try {
        // The constructor throws when the environment names a locale the system does not have; the
        // classic locale then stands in for it.
        device = std::locale("");
    } catch (const std::runtime_error&) {
        device = std::locale::classic();
    }
    std::locale::global(
        std::locale(device, std::locale::classic(), std::locale::numeric | std::locale::time));
    // Installing a named global C++ locale also resets the C locale, so these two calls must come
    // after it. They keep printf-style output at 1.5 where a German device would give 1,5.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
}

void LocalizationManager::LoadLocalizedText() {
    ApplyCulture();
    Lang lang = GetStoredLang();
    // A language taken from the device is not written back to the preferences, so it is worked out
    // again on each load until the player chooses one.
    if (lang == Lang::NONE)
        lang =
            LangFromPreferredLanguages(Pelk::Utility::BaseUtilities::GetSystemPreferedLanguages());
    currentLang_ = lang;
    LoadLocalizedText(lang);
}

void LocalizationManager::LoadLocalizedText(Lang lang) {
    // Because old entries stay, a key absent from the new table keeps the text of the language
    // loaded before it. An empty table, as after a failed read, changes nothing.
    for (auto& [key, text] : ReadTable(lang)) localizedText[key] = std::move(text);
}

LocalizationManager::Table LocalizationManager::ReadTable(Lang lang) {
    Table table;
    if (lang == Lang::NONE) return table;
    std::shared_ptr<Engine::TextAsset> asset =
        Engine::Resources::LoadText(std::string(TABLE_FOLDER) + BaseExtension::ToDescription(lang));
    if (!asset) return table;
    auto parsed = Engine::ParseJsonAs<nlohmann::json>(asset->text);
    nlohmann::json& document = parsed.value;
    if (!parsed || !document.is_object()) return table;
    // Entries whose value is not a string are skipped, so such a key counts as missing.
    for (auto& [key, value] : document.items())
        if (value.is_string()) table[key] = value.get<std::string>();
    return table;
}

std::string LocalizationManager::GetLocalizedValue(std::string_view key) const {
    return GetLocalizedValue(key, MISSING_TEXT_STRING);
}

std::string LocalizationManager::GetLocalizedValue(std::string_view key,
                                                   std::string resultIfMiss) const {
    auto found = localizedText.find(key);
    return found != localizedText.end() ? found->second : resultIfMiss;
}

std::string LocalizationManager::GetLocalizedValueWithArgs(
    std::string_view key, const std::vector<std::string>& args) const {
    return GetLocalizedStringValueWithArgs(GetLocalizedValue(key), args);
}

std::string LocalizationManager::GetLocalizedStringValueWithArgs(
    std::string value, const std::vector<std::string>& args) {
    // A single argument fills the unnumbered placeholder only; a text holding "_$$0$$_" would keep
    // it. With the arguments 3 and 10, "_$$0$$_/_$$1$$_" becomes "3/_$$1$$_" and then "3/10".
    if (args.size() == 1) {
        ReplaceAll(value, PLACE_HOLDER_KEY, args[0]);
        return value;
    }
    // With two or more arguments only the numbered forms are replaced, each on the previous result.
    for (size_t i = 0; i < args.size(); ++i)
        ReplaceAll(value, PLACE_HOLDER_PREFIX_KEY + std::to_string(i) + PLACE_HOLDER_SUFFIX_KEY,
                   args[i]);
    return value;
}

// An empty result is cached too, so a language whose table could not be read is not tried again.
void LocalizationManager::LoadTempLocalizedText(Lang lang) {
    if (localizedTextAllDict.count(lang)) return;
    localizedTextAllDict.emplace(lang, ReadTable(lang));
}

std::string LocalizationManager::GetTempLocalizedValue(Lang lang, std::string_view key) {
    LoadTempLocalizedText(lang);
    const Table& table = localizedTextAllDict.at(lang);
    auto found = table.find(key);
    return found != table.end() ? found->second : MISSING_TEXT_STRING;
}

// The preference holds the member name, such as "ZH_HANT", not the code "zh-Hant". Empty or
// unknown text gives NONE, so renaming a member would lose the choices already stored under it.
LocalizationManager::Lang LocalizationManager::GetStoredLang() {
    const std::string stored = Engine::PlayerPrefs::GetString(Keys::STORED_LANGUAGE_KEY);
    for (const auto& member : EnumMembers(Lang{}))
        if (stored == member.name) return member.value;
    return Lang::NONE;
}

void LocalizationManager::SetStoredLang(Lang lang) {
    for (const auto& member : EnumMembers(Lang{}))
        if (member.value == lang)
            Engine::PlayerPrefs::SetString(Keys::STORED_LANGUAGE_KEY, member.name);
}

std::optional<std::string> LocalizationManager::GetStoredLanguageStr() {
    Lang stored = GetStoredLang();
    if (stored == Lang::NONE) return std::nullopt;
    return BaseExtension::ToDescription(stored);
}

LocalizationManager::Lang LocalizationManager::LangFromPreferredLanguages(
    const std::string& preferredLanguages) {
    const std::string all = Engine::Strings::Lower(preferredLanguages);
    // Without a comma find returns npos and substr keeps the whole text. "zh-TW,en-US" is cut to
    // "zh-tw" and gives ZH_HANT.
    const std::string first = all.substr(0, all.find(','));
    if (StartsWithAny(first, {"ja", "jp"})) return Lang::JA;
    if (StartsWithAny(first, {"ko"})) return Lang::KO;
    // The traditional forms must be tested before the plain "zh" prefix, which would match them as
    // well.
    if (StartsWithAny(first, {"zh-hant", "zh-tw", "zh-hk"})) return Lang::ZH_HANT;
    if (StartsWithAny(first, {"zh"})) return Lang::ZH;
    if (StartsWithAny(first, {"fr"})) return Lang::FR;
    if (StartsWithAny(first, {"es"})) return Lang::ES;
    if (StartsWithAny(first, {"pt"})) return Lang::PT;
    if (StartsWithAny(first, {"it"})) return Lang::IT;
    if (StartsWithAny(first, {"ru"})) return Lang::RU;
    if (StartsWithAny(first, {"de", "ge"})) return Lang::DE;
    return Lang::EN;
}

// The choice is stored before loading because LoadLocalizedText reads it back from the
// preferences; in the other order the old language would load again. Passing NONE therefore
// returns to the device's language. The event comes last so that listeners already read the new
// texts. The font set is not changed here.
void LocalizationManager::ManualChangeLanguage(Lang lang) {
    currentLang_ = lang;
    SetStoredLang(lang);
    LoadLocalizedText();
    OnLanguageChanged.Raise();
}

std::optional<std::string> LocalizationManager::JudgeFontAsset() const {
    if (!currentAsset) return std::nullopt;
    return currentAsset->fontAsset;
}

// An unknown name falls back to the first material, so the order of fontMaterialDict matters; with
// duplicate names the earlier entry wins.
std::optional<std::string> LocalizationManager::GetFontMaterial(const std::string& name) const {
    if (currentAsset)
        for (const auto& [materialName, material] : currentAsset->fontMaterialDict)
            if (materialName == name) return material;
    return GetDefaultFontMaterial();
}

std::optional<std::string> LocalizationManager::GetDefaultFontMaterial() const {
    if (!currentAsset || currentAsset->fontMaterialDict.empty()) return std::nullopt;
    return currentAsset->fontMaterialDict.front().second;
}

} // namespace Pelk::Global::Localization
