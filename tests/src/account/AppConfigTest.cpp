// The app configuration's getters over the values the server sends (read back from the cached copy, as
// the next launch finds them): text forms, booleans, numbers, 32-bit integers, the fallback addresses
// and the configuration's texts.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "tests/src/account/AccountFixture.h"

namespace {

using Pelk::Global::AppConfigManager;

// Feeds JSON texts to the configuration through its cache key and compares what the getters give
// back, together with the reports that land in recorder_. CachedConfig stores a text, starts the
// next launch and returns the manager that launch uses, so a value passes through storage and
// parsing before a getter sees it. The tables send many values along this one path; where reports
// are counted, the recorder is cleared after loading so that only the getter calls count. The
// texts test also installs a language source, which the manager asks when a text is wanted.
class AppConfigTest : public AccountTest::AccountTestBase {
protected:
    // The configuration a launch finds in the cache, as the server sent it.
    AppConfigManager& CachedConfig(const std::string& json) {
        // The text has to be stored before NextLaunch, since the launch is what puts the cached
        // copy into effect. The tests use the returned reference only until the next call here,
        // which starts another launch.
        Engine::PlayerPrefs::SetString(AppConfigManager::Keys::APP_CONFIG_SAVE_KEY, json);
        NextLaunch();
        return AppConfigManager::Instance();
    }
};

TEST_F(AppConfigTest, WithoutAnyConfigurationEveryGetterGivesItsMissingValue) {
    AppConfigManager& config = AppConfigManager::Instance();
    // Missing values differ from switch to switch: this one is on without a configuration, NeedSM
    // below is off.
    EXPECT_TRUE(AppConfigManager::WQMS());
    EXPECT_TRUE(AppConfigManager::IPsList().empty());
    EXPECT_EQ(config.TryGetNumValue("quality"), std::nullopt);
    EXPECT_EQ(config.Jmo(), 0); // the shipped setting
    EXPECT_FALSE(config.NeedSM());
    EXPECT_TRUE(config.NeedBannerEnable());
    EXPECT_TRUE(config.UpgradeFruitNeedBoom());
    EXPECT_TRUE(config.StageEnterADEnable());
    EXPECT_TRUE(config.SkinMenuEnable());
    EXPECT_EQ(config.ScoringStageLevel(), 0);
    EXPECT_EQ(config.RoomIDLength(), 6);
    EXPECT_EQ(config.WorldLeaderboardItemsCount(), 100);
    EXPECT_EQ(config.GetI18nText("x"), std::nullopt);
    EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(AppConfigTest, TheCachedCopyIsInEffectAtTheNextLaunchAndAnUnreadableOneIsDropped) {
    AppConfigManager& config = CachedConfig(R"({"wqms":false,"ip_list":"10.0.0.1,10.0.0.2"})");
    EXPECT_FALSE(AppConfigManager::WQMS());
    EXPECT_EQ(AppConfigManager::IPsList(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    // Two entries because the object has two keys; the comma inside ip_list is not split at this
    // level.
    EXPECT_EQ(config.Configs().size(), 2u);
    // The last one is nested a hundred thousand levels deep, which copying it would not survive.
    const std::string deep = "{\"k\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Broken JSON, valid JSON that is no object (null, an array), an empty text and the deep one
    // must all end in the same empty configuration, and without a report.
    for (const std::string& unreadable : {std::string("{not json"), std::string("null"),
                                          std::string("[1,2]"), std::string(), deep}) {
        // The trace is cut to 20 characters because the deep text is more than 200,000 characters
        // long and would flood a failure message.
        SCOPED_TRACE(unreadable.substr(0, 20));
        EXPECT_TRUE(CachedConfig(unreadable).Configs().empty());
    }
    EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(AppConfigTest, TextFormsAndBooleansFollowTheirTable) {
    struct Case {
        const char* json; // the value of "k"
        std::optional<std::string> text;
        bool asBoolDefaultFalse;
        bool reported;
    };
    // A number's text is rebuilt from its value, so 2.0 reads as "2", while quoted text comes back
    // unchanged, spaces included. Only true and false, bare or quoted, in any case and with spaces
    // around them, count as booleans; 7 does not.
    const Case cases[] = {
        {R"("plain")", "plain", false, true},
        {"true", "True", true, false},
        {"false", "False", false, false},
        {R"("  TRUE ")", "  TRUE ", true, false},
        {R"("fAlSe")", "fAlSe", false, false},
        {"7", "7", false, true},
        {"-7", "-7", false, true},
        {"7.5", "7.5", false, true},
        {"2.0", "2", false, true},
        {R"({"a":1})", R"({"a":1})", false, true},
        {"[1,2]", "[1,2]", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AppConfigManager& config = CachedConfig(std::string(R"({"k":)") + c.json + "}");
        // Cleared after loading, so that the count below covers the two reads that follow and
        // nothing from the launch.
        recorder_.reports.clear();
        EXPECT_EQ(config.TryGetStringValue("k"), c.text);
        EXPECT_EQ(config.TryGetBooleanValue("k", false), c.asBoolDefaultFalse);
        // The two reads together file one report at most: "plain" is a fine text but no boolean,
        // so it gives one, and "  TRUE " gives none.
        EXPECT_EQ(recorder_.reports.size(), c.reported ? 1u : 0u);
    }
    // A missing key reads as the default's text.
    EXPECT_EQ(AppConfigManager::Instance().TryGetStringValue("none"), std::nullopt);
    EXPECT_TRUE(AppConfigManager::Instance().TryGetBooleanValue("none", true));
}

TEST_F(AppConfigTest, NamedSwitchesTellAMissingValueFromAnUnreadableOne) {
    struct Case {
        const char* key;
        // Plain function pointers suffice because the lambdas capture nothing. They look up
        // Instance() at each call, which matters as the loop starts three launches per case.
        bool (*read)();
        // The answer when the value is there but is no boolean. It need not equal the missing
        // value: banner_enable gives true when missing, yet false for the number 1.
        bool unreadable;
    };
    const Case cases[] = {
        {"wqms", [] { return AppConfigManager::WQMS(); }, true},
        {"nsm", [] { return AppConfigManager::Instance().NeedSM(); }, false},
        {"banner_enable", [] { return AppConfigManager::Instance().NeedBannerEnable(); }, false},
        {"ufnb", [] { return AppConfigManager::Instance().UpgradeFruitNeedBoom(); }, true},
        {"stage_enter_ad_enable", [] { return AppConfigManager::Instance().StageEnterADEnable(); },
         true},
        {"skin_enable", [] { return AppConfigManager::Instance().SkinMenuEnable(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The number 1 is no boolean: reported, and the unreadable answer.
        CachedConfig(std::string(R"({")") + c.key + R"(":1})");
        recorder_.reports.clear();
        EXPECT_EQ(c.read(), c.unreadable);
        EXPECT_EQ(recorder_.reports.size(), 1u);
        // Both a false and a true value are read, so a getter that ignored the configuration and
        // kept to its fixed answer would fail one of the two.
        CachedConfig(std::string(R"({")") + c.key + R"(":"False"})");
        EXPECT_FALSE(c.read());
        CachedConfig(std::string(R"({")") + c.key + R"(":true})");
        EXPECT_TRUE(c.read());
    }
    // The in-memory setters change the value read, not the cache.
    AppConfigManager::Instance().SetWQMS(false);
    AppConfigManager::Instance().SetSafeMode(true);
    EXPECT_FALSE(AppConfigManager::WQMS());
    EXPECT_TRUE(AppConfigManager::Instance().NeedSM());
    // The cache still holds the loop's last text, {"skin_enable":true}, which has no wqms. The new
    // launch therefore gives the missing value true and not the false set in memory.
    NextLaunch();
    EXPECT_TRUE(AppConfigManager::WQMS());
}

TEST_F(AppConfigTest, NumbersParseOrReportAndGiveTheCallersDefault) {
    struct Case {
        const char* json;
        std::optional<double> number;   // one-argument form
        std::optional<double> withFive; // default 5 on a parse error
        bool reported;
    };
    // Quoted numbers are trimmed and may have an exponent: "-1e2" gives -100. The boolean true is
    // not taken as 1 here, unlike in the integer conversion tested below.
    const Case cases[] = {
        {"2", 2.0, 2.0, false},
        {"0.75", 0.75, 0.75, false},
        {R"(" 3.5 ")", 3.5, 3.5, false},
        {R"("-1e2")", -100.0, -100.0, false},
        {R"("high")", std::nullopt, 5.0, true},
        {"true", std::nullopt, 5.0, true},
        {R"("")", std::nullopt, 5.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AppConfigManager& config = CachedConfig(std::string(R"({"quality":)") + c.json + "}");
        recorder_.reports.clear();
        EXPECT_EQ(config.TryGetNumValue("quality"), c.number);
        EXPECT_EQ(config.TryGetNumValue("quality", 5.0), c.withFive);
        // Both forms report a parse error on their own, hence two reports for one bad value.
        EXPECT_EQ(recorder_.reports.size(), c.reported ? 2u : 0u);
    }
    // The room id length truncates toward zero and falls back to 6.
    EXPECT_EQ(CachedConfig(R"({"room_id_length":8.9})").RoomIDLength(), 8);
    EXPECT_EQ(CachedConfig(R"({"room_id_length":-2.7})").RoomIDLength(), -2);
    EXPECT_EQ(CachedConfig(R"({"room_id_length":"x"})").RoomIDLength(), 6);
}

TEST_F(AppConfigTest, IntegerConversionRoundsHalvesToEvenAndTakesOnly32Bits) {
    struct Case {
        const char* json;
        int32_t value; // with the default 10
    };
    // Halves go to the even neighbour: 7.5 gives 8, but 6.5 gives 6 and -2.5 gives -2. Quoted text
    // must be a whole number, so "4.2" falls to the default although the bare number 7.5 is
    // rounded. 2147483648 is one above the 32-bit range and gives 10 instead of wrapping.
    const Case cases[] = {
        {"7", 7},           {"-7", -7},          {"7.5", 8},         {"6.5", 6},
        {"-2.5", -2},       {"true", 1},         {"false", 0},       {R"("42")", 42},
        {R"(" 42 ")", 42},  {R"("4.2")", 10},    {R"("seven")", 10}, {"2147483647", 2147483647},
        {"2147483648", 10}, {"-2147483649", 10}, {"1e12", 10},       {"[1]", 10},
        {R"({"a":1})", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AppConfigManager& config =
            CachedConfig(std::string(R"({"scoring_stage_level":)") + c.json + "}");
        // The 10 stands for a value that is present but cannot be converted; without any
        // configuration the same getter gives 0, as the first test shows.
        EXPECT_EQ(config.ScoringStageLevel(), c.value);
    }
    // A failed integer conversion is silent, unlike a failed number or boolean read.
    EXPECT_TRUE(recorder_.reports.empty());
    // Numbers from the server are 64-bit values, never 32-bit ones: the built-in values apply.
    AppConfigManager& config = CachedConfig(R"({"jmo":4,"wl_count":50})");
    EXPECT_EQ(config.Jmo(), 0);
    EXPECT_EQ(config.WorldLeaderboardItemsCount(), 100);
}

TEST_F(AppConfigTest, FallbackAddressesSplitAtEveryCommaKeepingEmptyPieces) {
    struct Case {
        const char* json;
        std::vector<std::string> list;
    };
    // A single comma makes two empty pieces, but an empty text makes an empty list and not a list
    // with one empty piece. Spaces after a comma stay part of the address.
    const Case cases[] = {
        {R"("10.0.0.1,,10.0.0.2")", {"10.0.0.1", "", "10.0.0.2"}},
        {R"("10.0.0.1, 10.0.0.2")", {"10.0.0.1", " 10.0.0.2"}},
        {R"("")", {}},
        {R"(",")", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        CachedConfig(std::string(R"({"ip_list":)") + c.json + "}");
        EXPECT_EQ(AppConfigManager::IPsList(), c.list);
    }
}

TEST_F(AppConfigTest, ConfigurationTextsComeInTheCurrentLanguageElseInEnglish) {
    std::string language = "ja";
    // The lambda refers to the local variable, so assigning language further down changes the
    // answer at once, without another launch.
    AppConfigManager::SetCollaborators({.currentLanguageCode = [&] { return language; }});
    const std::string table =
        R"({"en":{"greet":"hello","only_en":"en text","blank":""},"ja":{"greet":"konnichiwa"}})";
    // The table is itself JSON carried as a string value. Building the outer object with the
    // library escapes the inner quotes, which pasting the text in would not.
    AppConfigManager& config = CachedConfig(nlohmann::ordered_json{{"i18n_text", table}}.dump());
    EXPECT_EQ(config.GetI18nText("greet"), "konnichiwa");
    EXPECT_EQ(config.GetI18nText("only_en"), std::nullopt); // the language's own table decides
    language = "de";
    // There is no "de" table, so the English one is used as a whole. With "ja" the missing only_en
    // did not fall back, because that language has a table.
    EXPECT_EQ(config.GetI18nText("greet"), "hello");
    EXPECT_EQ(config.GetI18nText("only_en"), "en text");
    // A text that exists but is empty counts as no text.
    EXPECT_EQ(config.GetI18nText("blank"), std::nullopt);
    // The outer configuration is valid and only the table inside it is broken, so the lookup gives
    // nothing and files no report.
    EXPECT_EQ(CachedConfig(R"({"i18n_text":"{broken"})").GetI18nText("greet"), std::nullopt);
    EXPECT_TRUE(recorder_.reports.empty());
}

} // namespace
