// The string tables: which language start-up picks (the stored choice, else the device's first
// preferred language), placeholder filling, the facade's answers for missing keys, a language change
// at run time that merges tables, the other-language lookup, and the two components that show
// localized content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/DataFolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/foundation/BaseExtension.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/DeviceInfoProvider.h"
#include "src/foundation/GameUtilities.h"
#include "src/ui/I18N.h"
#include "src/ui/LocalizationManager.h"
#include "src/ui/LocalizedText.h"
#include "src/ui/LogoPresenter.h"

using namespace Engine;
using Pelk::Global::Localization::LocalizationManager;
using Lang = LocalizationManager::Lang;
namespace fs = std::filesystem;

namespace {

// A device whose only value that matters here is its preferred-languages text.
class FakeDevice : public Pelk::Utility::DeviceInfoProvider {
public:
    // The fixture shares this object with the code under test, so a test sets this text and then
    // calls LoadLocalizedText, which reads it during the load.
    std::string languages;
    std::string GetSystemLanguage() override { return languages; }
    int32_t GetOSVersion() override { return 0; }
    std::string GetBuild() override { return "1"; }
    std::string GetNetworkOperatorName() override { return {}; }
    std::string GetClipboardText() override { return {}; }
    std::string GetCPUInfo() override { return {}; }
    std::string PrtStr(uint32_t, const std::string&, int32_t, int64_t, int64_t) override {
        return {};
    }
    std::string DeviceModel() override { return "test"; }
    std::string OperatingSystem() override { return "test"; }
};

// Reads the expected text straight from the table in the source tree, without going through
// LocalizationManager, so an expectation follows the shipped wording. A missing file makes the
// parse throw and an absent key makes at() throw, so either one fails the test instead of
// comparing with an empty string.
std::string ShippedText(const std::string& code, const std::string& key) {
    std::ifstream file(fs::path(POMVEX_SOURCE_DIR) / "data/Resources/Localization" /
                       (code + ".json"));
    return nlohmann::json::parse(file).at(key).get<std::string>();
}

} // namespace

// Gives each test its own preferences folder and a device whose languages it controls. Tests that
// call UseTables replace the data folder with small tables, and the others work on the data folder
// that is in force by default. A load has to come after the stored choice, the device text and the
// tables are set, because it is the step that reads them.
class Localization : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the tests of one process apart.
        static int made = 0;
        folder = fs::temp_directory_path() /
                 ("pomvex-ui-l10n-" + std::to_string(getpid()) + "-" + std::to_string(++made));
        PlayerPrefs::Open(folder / "prefs");
        Pelk::Utility::BaseUtilities::Sources sources;
        // The pointer is shared, so a later change of device->languages needs no second SetSources
        // call.
        sources.device = device;
        Pelk::Utility::BaseUtilities::SetSources(sources);
    }
    // Preferences are closed before their folder is deleted, and the data folder is reset so that
    // it doesn't go on naming a deleted directory. The sources are global too, and clearing them
    // keeps this device out of the next test.
    void TearDown() override {
        PlayerPrefs::Close();
        Pelk::Utility::BaseUtilities::SetSources({});
        DataFolder::Reset();
        fs::remove_all(folder);
    }
    // Makes the data folder a fixture of our own holding the given tables.
    void UseTables(const std::map<std::string, nlohmann::json>& tables) {
        fs::create_directories(folder / "data/Resources/Localization");
        // Each output stream is a temporary that ends with its statement, so the table is flushed
        // and closed before DataFolder::Set makes the folder current.
        for (const auto& [code, table] : tables)
            std::ofstream(folder / "data/Resources/Localization" / (code + ".json"))
                << table.dump();
        DataFolder::Set(folder / "data");
    }
    // An empty name deletes the key instead of storing an empty text. In a loop over cases this
    // also removes the choice that the previous case stored.
    void Store(const std::string& name) {
        if (name.empty())
            PlayerPrefs::DeleteKey(LocalizationManager::Keys::STORED_LANGUAGE_KEY);
        else
            PlayerPrefs::SetString(LocalizationManager::Keys::STORED_LANGUAGE_KEY, name);
    }
    LocalizationManager& Manager() { return *LocalizationManager::Instance(); }

    // Declared first, so it is built before the other members and destroyed after them. It is
    // still alive while TearDown runs.
    Runtime runtime;
    fs::path folder;
    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
};

// One manager goes through all the cases in turn, so each load also has to replace the language
// left by the case before.
TEST_F(Localization, StartUpTakesTheStoredChoiceElseTheFirstPreferredLanguage) {
    struct Case {
        std::string stored;    // the stored text; empty: none
        std::string preferred; // the device's preferred languages
        Lang lang;
        const char* code; // its table
    };
    // Without a valid stored name, the first entry of the device text decides: "en-US,ja" gives EN
    // although Japanese follows. For Chinese, the regions TW and HK select the traditional table,
    // and in "zh-Hant-CN" the script outweighs the region. Letter case doesn't matter for the
    // device text ("ES-419"), "jp" and "ge" are accepted beside "ja" and "de", and "nb-NO" or an
    // empty text falls back to English.
    const Case cases[] = {
        {"", "zh-TW,en-US", Lang::ZH_HANT, "zh-Hant"},
        {"", "zh-HK", Lang::ZH_HANT, "zh-Hant"},
        {"", "zh-Hant-CN", Lang::ZH_HANT, "zh-Hant"},
        {"", "zh-CN,en", Lang::ZH, "zh-Hans"},
        {"", "pt-BR", Lang::PT, "pt"},
        {"", "nb-NO", Lang::EN, "en"},
        {"", "jp", Lang::JA, "ja"},
        {"", "ja-JP", Lang::JA, "ja"},
        {"", "ge", Lang::DE, "de"},
        {"", "de-AT", Lang::DE, "de"},
        {"", "en-US,ja", Lang::EN, "en"},
        {"", "ko-KR", Lang::KO, "ko"},
        {"", "ES-419", Lang::ES, "es"},
        {"", "fr-CA", Lang::FR, "fr"},
        {"", "it", Lang::IT, "it"},
        {"", "ru-RU", Lang::RU, "ru"},
        {"", "", Lang::EN, "en"},
        {"FR", "ja-JP", Lang::FR, "fr"}, // the stored choice wins
        {"ZH_HANT", "en-US", Lang::ZH_HANT, "zh-Hant"},
        {"fr", "ja-JP", Lang::JA, "ja"}, // not a name of Lang: ignored
        {"NONE", "ko", Lang::KO, "ko"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored \"" + c.stored + "\", device \"" + c.preferred + "\"");
        Store(c.stored);
        device->languages = c.preferred;
        Manager().LoadLocalizedText();
        EXPECT_EQ(Manager().CurrentLang(), c.lang);
        // Comparing a text as well as the enum value shows that the table itself was loaded, and
        // from the file with the expected code.
        EXPECT_EQ(I18N::Text("sure_btn"), ShippedText(c.code, "sure_btn"));
        // The language parameter of requests names only a stored choice, never the device's language.
        const bool stored = c.stored == "FR" || c.stored == "ZH_HANT";
        // A stored text that names no usable language, such as "fr" or "NONE", counts as no choice
        // here, so the answer is nullopt and not the language picked from the device.
        EXPECT_EQ(LocalizationManager::GetStoredLanguageStr(),
                  stored ? std::optional<std::string>(c.code) : std::nullopt);
    }
}

// The number of arguments selects the marker form. One argument fills each plain marker, and two
// arguments fill the numbered ones. A marker of the other form stays in the text as it is.
TEST_F(Localization, PlaceholdersAreFilledByCountOfArguments) {
    struct Case {
        std::string text;
        std::vector<std::string> args;
        std::string result;
    };
    // In the last case argument 0 is itself a marker: the first replacement gives "_$$1$$_
    // _$$1$$_", and the second then fills both places, which gives "x x".
    const Case cases[] = {
        {"_$$_ day, _$$_ left", {"3"}, "3 day, 3 left"},
        {"_$$0$$_ of _$$1$$_", {"2", "5"}, "2 of 5"},
        {"_$$1$$_ before _$$0$$_", {"a", "b"}, "b before a"},
        {"_$$_ stays with two", {"a", "b"}, "_$$_ stays with two"},
        {"_$$0$$_ stays with one", {"a"}, "_$$0$$_ stays with one"},
        {"_$$_ without arguments", {}, "_$$_ without arguments"},
        // Each replacement works on the result of the one before.
        {"_$$0$$_ _$$1$$_", {"_$$1$$_", "x"}, "x x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalizationManager::GetLocalizedStringValueWithArgs(c.text, c.args), c.result)
            << c.text;

    // The same filling through the facade, where the pattern comes from the shipped English table,
    // so that table has to be loaded first.
    device->languages = "en-US";
    Manager().LoadLocalizedText();
    EXPECT_EQ(I18N::TextWithArgs("day_plural", {"4"}), "4 days");
}

TEST_F(Localization, MissingKeysGiveTheMissingTextOrTheCallersFallback) {
    // Before the start-up load the table is empty.
    EXPECT_EQ(I18N::Text("sure_btn"), "Localized text not found.");
    // From here on a table is loaded, so the answers below are about single absent keys and no
    // longer about an empty table.
    device->languages = "en";
    Manager().LoadLocalizedText();
    EXPECT_EQ(I18N::Text("no_such_key"), LocalizationManager::MISSING_TEXT_STRING);
    EXPECT_EQ(I18N::Text("Sure_btn"),
              LocalizationManager::MISSING_TEXT_STRING); // keys are case-sensitive
    // The caller's fallback replaces the missing text, while OptionalText reports the absence as
    // nullopt, so a caller can tell it from a real text.
    EXPECT_EQ(I18N::Text("no_such_key", "fallback"), "fallback");
    EXPECT_EQ(I18N::OptionalText("no_such_key"), std::nullopt);
    EXPECT_EQ(I18N::OptionalText("sure_btn"), std::optional<std::string>("OK"));
    // The missing text contains no marker, so neither one argument nor two can change it.
    EXPECT_EQ(I18N::TextWithArgs("no_such_key", {"a"}), "Localized text not found.");
    EXPECT_EQ(I18N::TextWithArgs("no_such_key", {"a", "b"}), "Localized text not found.");
}

// The three tables differ on purpose: "only_en" exists in English alone, which lets the test tell
// a merge from a replacement and a separate lookup from one in the merged table.
TEST_F(Localization, AManualChangeMergesTheNewTableAndTellsTheTexts) {
    UseTables({{"en", {{"title", "Settings"}, {"only_en", "English only"}}},
               {"ja", {{"title", "設定"}}},
               {"ko", {{"title", "설정"}}}});
    device->languages = "en-US";
    Manager().LoadLocalizedText();

    GameObject& label = GameObject::Create("Title");
    label.AddComponent<Text>();
    auto& shown = label.AddComponent<LocalizedText>();
    // The key is assigned after the component was added, so Refresh is called by hand to show the
    // first text.
    shown.languageKey = "title";
    shown.Refresh();
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.AddComponent<Text>();
    auto& off = hidden.AddComponent<LocalizedText>();
    off.languageKey = "title";
    off.Refresh();
    // Disabled only after it has shown "Settings", so the later check finds an old text left in
    // place and not one that was never filled.
    off.SetEnabled(false);
    EXPECT_EQ(label.GetComponent<Text>()->text(), "Settings");

    int changes = 0;
    Manager().OnLanguageChanged.Subscribe([&] { ++changes; });
    // No frame is run after this call: the table, the stored choice, the event and the enabled
    // label must all be up to date when it returns.
    Manager().ManualChangeLanguage(Lang::JA);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Manager().CurrentLang(), Lang::JA);
    EXPECT_EQ(I18N::Text("title"), "設定");
    EXPECT_EQ(I18N::Text("only_en"), "English only"); // kept from the earlier table
    EXPECT_EQ(LocalizationManager::GetStoredLang(), Lang::JA);
    // The choice is stored under the enum's name, "JA", while requests get the table's code, "ja".
    EXPECT_EQ(PlayerPrefs::GetString(LocalizationManager::Keys::STORED_LANGUAGE_KEY), "JA");
    EXPECT_EQ(LocalizationManager::GetStoredLanguageStr(), std::optional<std::string>("ja"));
    EXPECT_EQ(label.GetComponent<Text>()->text(), "設定");
    EXPECT_EQ(hidden.GetComponent<Text>()->text(), "Settings"); // disabled: not told

    // Another language's table is looked up beside the current one, which stays as it is.
    EXPECT_EQ(I18N::TextForTemp(Lang::KO, "title"), "설정");
    // The Korean table has no such key. The current merged table does, so this shows that the
    // lookup doesn't fall back to it.
    EXPECT_EQ(I18N::TextForTemp(Lang::KO, "only_en"), LocalizationManager::MISSING_TEXT_STRING);
    EXPECT_EQ(I18N::Text("title"), "設定");
    EXPECT_EQ(Manager().CurrentLang(), Lang::JA);
}

// The presenter picks from its dictionary by current language. Korean has no entry there, so it
// gets the English sprite.
TEST_F(Localization, TheLogoIsTheCurrentLanguagesElseTheEnglishOne) {
    // Makes an opaque white sprite with four bytes per pixel, so width 120 needs 120 * 10 * 4 =
    // 4800 bytes. The widths differ so that the size check below can tell the two logos apart.
    auto logo = [](int w) {
        return Sprite::Create(
            Texture::FromPixels(w, 10, std::vector<std::uint8_t>(w * 10 * 4, 255)));
    };
    auto english = logo(120), japanese = logo(80);
    struct Case {
        const char* device;
        std::shared_ptr<Sprite> shown;
        float width;
    };
    const Case cases[] = {{"ja-JP", japanese, 80}, {"ko-KR", english, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        device->languages = c.device;
        Manager().LoadLocalizedText();
        // The presenter's fields are filled inside the callback. The checks follow with no frame
        // in between, so the logo must be in place when Construct returns.
        runtime.world().Construct([&] {
            GameObject& object = GameObject::Create("Logo");
            auto& image = object.AddComponent<Image>();
            auto& presenter = object.AddComponent<LogoPresenter>();
            presenter.image = &image;
            presenter.logoSpriteDict = {{Lang::EN, english}, {Lang::JA, japanese}};
        });
        // The logo of the previous case is still in the world, so the newest object is taken from
        // the end of the list.
        Image* image = runtime.world().Objects().back()->GetComponent<Image>();
        EXPECT_EQ(image->sprite(), c.shown);
        // The rectangle takes the width of the chosen sprite, so a logo isn't stretched into the
        // size of another language's.
        EXPECT_FLOAT_EQ(RectTransform::Of(image->gameObject()).sizeDelta().x, c.width);
    }
}

// AdjustLocalizableFont gives a text the font of the current set and looks for a material of the
// same style in that set. The style is what follows the font's name in the old material's name:
// "DejaVu Sans Outline" has the style "Outline", which leads to "WenQuanYi Micro Hei Outline".
TEST_F(Localization, ATextTakesTheFontAndTheMaterialStyleOfTheCurrentFontSet) {
    UseTables({{"en", {{"title", "Settings"}}}, {"ja", {{"title", "設定"}}}});
    device->languages = "en-US";
    Manager().LoadLocalizedText();
    const auto latin = std::make_shared<Pelk::Global::Localization::LocalizationAsset>(
        Pelk::Global::Localization::LocalizationAsset{
            FontLibrary::kDefaultFamily,
            {{"Outline", "DejaVu Sans Outline"}, {"Shadow", "DejaVu Sans Shadow"}}});
    // Shadow comes first here, unlike in the Latin set. A fallback to the first material therefore
    // gives a different result from a match on "Outline".
    const auto japanese = std::make_shared<Pelk::Global::Localization::LocalizationAsset>(
        Pelk::Global::Localization::LocalizationAsset{
            FontLibrary::kCjkFamily,
            {{"Shadow", "WenQuanYi Micro Hei Shadow"},
             {"Outline", "WenQuanYi Micro Hei Outline"}}});
    const auto bare = std::make_shared<Pelk::Global::Localization::LocalizationAsset>(
        Pelk::Global::Localization::LocalizationAsset{FontLibrary::kCjkFamily, {}});

    struct Case {
        const char* what;
        std::shared_ptr<Pelk::Global::Localization::LocalizationAsset> fontSet;
        const char* material; // the text's material before the switch
        const char* font;     // after
        const char* materialAfter;
    } cases[] = {
        {"the style is kept in the new font", japanese, "DejaVu Sans Outline",
         FontLibrary::kCjkFamily, "WenQuanYi Micro Hei Outline"},
        {"no material takes the first one", japanese, "", FontLibrary::kCjkFamily,
         "WenQuanYi Micro Hei Shadow"},
        {"an unknown style takes the first one", japanese, "DejaVu Sans Glow",
         FontLibrary::kCjkFamily, "WenQuanYi Micro Hei Shadow"},
        {"a name no longer than the font's keeps no style", japanese, "DejaVu",
         FontLibrary::kCjkFamily, "WenQuanYi Micro Hei Shadow"},
        {"a set without materials leaves the material", bare, "DejaVu Sans Outline",
         FontLibrary::kCjkFamily, "DejaVu Sans Outline"},
        {"no font set leaves font and material", nullptr, "DejaVu Sans Outline",
         FontLibrary::kDefaultFamily, "DejaVu Sans Outline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left Japanese and its own font set in the manager, so each case goes
        // back to the Latin set and English before it creates its text.
        Manager().SetCurrentAsset(latin);
        Manager().ManualChangeLanguage(Lang::EN);
        Text& text = GameObject::Create("Label").AddComponent<Text>();
        text.SetFontMaterial(c.material);

        // The text has no LocalizedText component, so the switch is followed by an explicit
        // AdjustLocalizableFont call.
        Manager().ManualChangeLanguage(Lang::JA);
        Manager().SetCurrentAsset(c.fontSet);
        Pelk::Utility::BaseExtension::AdjustLocalizableFont(text);
        EXPECT_EQ(text.font(), c.font);
        EXPECT_EQ(text.fontMaterial(), c.materialAfter);
    }

    // The text draws with the new language's font, which is a different face.
    Manager().SetCurrentAsset(latin);
    Text& label = GameObject::Create("Label").AddComponent<Text>();
    // Resolved before the switch, because the adjustment overwrites the label's font name.
    const auto before = FontLibrary::Current().Resolve(label.font(), false);
    Manager().SetCurrentAsset(japanese);
    Pelk::Utility::BaseExtension::AdjustLocalizableFont(label);
    const auto after = FontLibrary::Current().Resolve(label.font(), false);
    // Both results are dereferenced next, so an unresolved font has to stop the test here.
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->path, after->path);

    // A destroyed text is left alone.
    GameObject& gone = GameObject::Create("Gone");
    Ref<Text> dead = gone.AddComponent<Text>();
    // The object is gone as soon as this returns, so `gone` must not be used afterwards. The Ref
    // may still be held and passed on, and it reports that its target is dead.
    DestroyImmediate(&gone);
    Pelk::Utility::BaseExtension::AdjustLocalizableFont(dead);
    EXPECT_FALSE(dead.IsAlive());
}

namespace {

// A numeric convention unlike "en-US" in every way that shows: a comma for the decimal point and a
// dot between groups of three digits.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one character with the value 3, the size of a group. The last size repeats,
    // so 1234567 would be written as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Puts the process-wide locale back however the test ends.
struct GlobalLocaleGuard {
    // Copies the global locale at construction, so a guard has to be created before the locale is
    // changed. Its destructor also runs when a failed ASSERT leaves the test early.
    std::locale before = std::locale();
    ~GlobalLocaleGuard() { std::locale::global(before); }
};

} // namespace

// The duration is in milliseconds: 90061000 ms is 90061 s, which is 86400 + 3600 + 60 + 1 and so
// one day, one hour, one minute and one second.
TEST_F(Localization, NumbersAndDatesAreFormattedTheEnUsWayWhateverTheProcessLocale) {
    UseTables({{"en", {{"title", "Settings"}}}});
    device->languages = "de-DE";
    GlobalLocaleGuard guard;
    // The new locale takes over the facet and deletes it with its last copy, so the plain `new`
    // needs no matching delete.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // A stream copies the global locale when it is constructed, so this one has to be created
    // after the change above.
    std::ostringstream foreign;
    foreign << 1234.5;
    ASSERT_EQ(foreign.str(), "1.234,5"); // the stand-in device convention is in force

    // The system's own formatting and parsing never consult the process locale.
    EXPECT_EQ(Pelk::Utility::GameUtilities::FormatTimeStr(90061000), "1D01:01:01");
    EXPECT_EQ(nlohmann::json(1234.5).dump(), "1234.5");
    EXPECT_EQ(nlohmann::json::parse("[0.25]")[0].get<double>(), 0.25);

    // Start-up puts numbers and dates on the "en-US" conventions for every stream made after it.
    Manager().LoadLocalizedText();
    // tm counts years from 1900 and months from 0, so 126 and 11 stand for December 2026. The
    // weekday stays 0, since neither %x nor %X prints it.
    std::tm day{};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 11;
    day.tm_mday = 27;
    day.tm_hour = 19;
    day.tm_min = 5;
    day.tm_sec = 9;
    // It must be a new stream: `foreign` keeps the comma convention that it was constructed with.
    std::ostringstream shown;
    shown << 1234.5 << ' ' << std::put_time(&day, "%x %X");
    EXPECT_EQ(shown.str(), "1234.5 12/27/26 19:05:09");
    // stod follows the C library's locale and not that of a stream, so it is checked separately.
    EXPECT_EQ(std::stod("0.25"), 0.25);
}
