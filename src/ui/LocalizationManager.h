#pragma once
// Pelk::Global::Localization::LocalizationManager: the per-language string tables. At start-up it picks
// the language (the player's stored choice, else the device's first preferred language), loads that
// language's table from the built-in resources "Localization/<code>" and answers lookups, with
// placeholders filled from arguments. A scene singleton kept across scene loads; main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "src/foundation/EnumMember.h"
#include "src/foundation/SingletonMono.h"
#include "src/ui/LocalizationAsset.h"

namespace Pelk::Global::Localization {

class LocalizationManager : public Pelk::Utility::SingletonMono<LocalizationManager> {
public:
    static constexpr const char* kTypeFullName = "Pelk.Global.Localization.LocalizationManager";

    // The description text of each language is its code and the name of its string table.
    enum class Lang : std::int32_t {
        NONE = 999, // no stored language
        EN = 1000,
        JA = 1001,
        KO = 1002,
        ES = 1003,
        PT = 1004,
        ZH = 1005,
        ZH_HANT = 1006,
        DE = 1007,
        FR = 1008,
        IT = 1009,
        RU = 1010,
    };
    friend constexpr auto EnumMembers(Lang) {
        using M = Pelk::Utility::EnumMember<Lang>;
        return std::array{M{Lang::NONE, "NONE"},        M{Lang::EN, "EN", "en"},
                          M{Lang::JA, "JA", "ja"},      M{Lang::KO, "KO", "ko"},
                          M{Lang::ES, "ES", "es"},      M{Lang::PT, "PT", "pt"},
                          M{Lang::ZH, "ZH", "zh-Hans"}, M{Lang::ZH_HANT, "ZH_HANT", "zh-Hant"},
                          M{Lang::DE, "DE", "de"},      M{Lang::FR, "FR", "fr"},
                          M{Lang::IT, "IT", "it"},      M{Lang::RU, "RU", "ru"}};
    }

    using Table = std::map<std::string, std::string, std::less<>>;

    static constexpr const char* PLACE_HOLDER_KEY = "_$$_";
    static constexpr const char* PLACE_HOLDER_PREFIX_KEY = "_$$";
    static constexpr const char* PLACE_HOLDER_SUFFIX_KEY = "$$_";
    static constexpr const char* MISSING_TEXT_STRING = "Localized text not found.";
    // The folder of the string tables among the built-in resources.
    static constexpr const char* TABLE_FOLDER = "Localization/";

    struct Keys {
        static constexpr const char* STORED_LANGUAGE_KEY = "LocalizationManager.SLK";
    };

    Lang CurrentLang() const { return currentLang_; }

    // Start-up entry: applies the number and date formats, chooses the language and loads its table.
    void LoadLocalizedText();
    // Merges the table of lang into the table in use (keys are added or overwritten, never removed).
    void LoadLocalizedText(Lang lang);

    std::string GetLocalizedValue(std::string_view key) const;
    std::string GetLocalizedValue(std::string_view key, std::string resultIfMiss) const;
    std::string GetLocalizedValueWithArgs(std::string_view key,
                                          const std::vector<std::string>& args) const;
    // The placeholder replacement on a given text: one argument replaces every "_$$_"; n >= 2 arguments
    // replace "_$$0$$_" .. "_$$<n-1>$$_" in turn; no arguments leave the text unchanged.
    static std::string GetLocalizedStringValueWithArgs(std::string value,
                                                       const std::vector<std::string>& args);

    // Lookups in another language's table, loaded once on first use.
    void LoadTempLocalizedText(Lang lang);
    std::string GetTempLocalizedValue(Lang lang, std::string_view key);

    // The language stored by a manual change, or NONE.
    static Lang GetStoredLang();
    static void SetStoredLang(Lang lang);
    // The code of the stored language; none when no language is stored.
    static std::optional<std::string> GetStoredLanguageStr();

    // The language for the device's preferred-languages text (comma-separated; empty when the platform
    // gives none): only the first entry counts, matched by prefix.
    static Lang LangFromPreferredLanguages(const std::string& preferredLanguages);

    void ManualChangeLanguage(Lang lang);

    // Font lookups in the current font set; without one they give nothing.
    std::optional<std::string> JudgeFontAsset() const;
    std::optional<std::string> GetFontMaterial(const std::string& name) const;
    std::optional<std::string> GetDefaultFontMaterial() const;
    // The font set of the language in use (none until one is given).
    void SetCurrentAsset(std::shared_ptr<LocalizationAsset> asset) {
        currentAsset = std::move(asset);
    }

    Engine::Event<> OnLanguageChanged;

protected:
    void Awake() override;

private:
    // Numbers and dates are formatted the "en-US" way whatever the device language.
    static void ApplyCulture();
    // The table of lang from the built-in resources; empty when it is missing or not a JSON object.
    static Table ReadTable(Lang lang);

    Lang currentLang_ = Lang::EN;
    std::shared_ptr<LocalizationAsset> currentAsset;
    Table localizedText;
    std::map<Lang, Table> localizedTextAllDict;
};

} // namespace Pelk::Global::Localization
