// Description texts of enumerations and the small text and number helpers, as tables.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "src/foundation/BaseExtension.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/GameUtilities.h"
#include "src/foundation/LocalizedTextSource.h"
#include "src/foundation/SEPlayer.h"

namespace {

using Game::Helper::GameHelper;
using Pelk::Utility::BaseExtension;
using Pelk::Utility::GameUtilities;
using Pelk::Utility::SEPlayer;
using TabBarType = GameUtilities::TabBarType;
using SoundEffectType = SEPlayer::SoundEffectType;

// ToDescription gives the text attached to a member, and the member's own name where none is
// attached. Both kinds are pinned as literals, so renaming a member or rewording a text fails
// here.
TEST(DescriptionTest, EachMemberTravelsAsItsDescriptionOrItsName) {
    const std::pair<SoundEffectType, const char*> sounds[] = {
        {SoundEffectType::None, "None"},
        {SoundEffectType::CommonClick, "CommonClick"},
        {SoundEffectType::ClickError, "ClickError"},
        {SoundEffectType::FruitDrop, "FruitDrop"},
        {SoundEffectType::FruitMerge, "FruitMerge"},
    };
    for (auto [value, text] : sounds) EXPECT_EQ(BaseExtension::ToDescription(value), text);

    // Total is the odd one out: its text is its capitalised name, while the other members have a
    // lower-case description.
    const std::pair<TabBarType, const char*> tabs[] = {
        {TabBarType::Shop, "shop"},
        {TabBarType::Battle, "battle"},
        {TabBarType::Endless, "endless"},
        {TabBarType::Stage, "stage"},
        {TabBarType::Collection, "collection"},
        {TabBarType::Total, "Total"},
        {TabBarType::All, "all"},
    };
    for (auto [value, text] : tabs) EXPECT_EQ(BaseExtension::ToDescription(value), text);

    // A cast can produce a value that matches no member. It has to throw, since there is neither a
    // description nor a name to return.
    EXPECT_THROW(BaseExtension::ToDescription(static_cast<TabBarType>(7)), std::invalid_argument);
}

// This lookup is the inverse of ToDescription and is case-sensitive: "shop" finds Shop, while
// "Shop" and the empty text give nullopt instead of an exception.
TEST(DescriptionTest, TabBarTypeForStringMatchesDescriptionTextsExactly) {
    const std::pair<const char*, std::optional<TabBarType>> cases[] = {
        {"all", TabBarType::All}, {"Total", TabBarType::Total}, {"shop", TabBarType::Shop},
        {"Shop", std::nullopt},   {"", std::nullopt},
    };
    for (auto [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(GameUtilities::TabBarTypeForString(text), expected);
    }
    // Total and All can be looked up by text, yet they are left out of this list. Vector equality
    // also fixes the order of the five tabs.
    EXPECT_EQ(GameUtilities::TabBarTypes,
              (std::vector{TabBarType::Shop, TabBarType::Battle, TabBarType::Endless,
                           TabBarType::Stage, TabBarType::Collection}));
}

TEST(TextHelpersTest, TrimDisplayAndCompress) {
    // A text that consists of nothing but the suffix stays whole, and a repeated suffix is cut
    // only once.
    EXPECT_EQ(BaseExtension::TrimEndStr("abc", "abc"), "abc");
    EXPECT_EQ(BaseExtension::TrimEndStr("file.json.json", ".json"), "file.json");
    EXPECT_EQ(BaseExtension::TrimEndStr("file", ".json"), "file");

    // 9999 is still written out in full. From 10000 the count is cut down to whole thousands, so
    // 12345 / 1000 = 12 gives "12K" with no rounding or decimals.
    const std::pair<long long, const char*> counts[] = {
        {0, "0"}, {9999, "9999"}, {10000, "10K"}, {12345, "12K"}};
    for (auto [count, text] : counts) EXPECT_EQ(GameHelper::DisplayCount(count), text);

    // Whitespace, including newlines and tabs, goes only outside string literals. The scan
    // therefore has to know whether it is inside one, and an escaped quote must not end it.
    const std::pair<const char*, const char*> json[] = {
        {"{ \"a\" : 1,\n\t\"b\" : [ 1 , 2 ] }", R"({"a":1,"b":[1,2]})"},
        {R"({ "text" : "keep  these  spaces" })", R"({"text":"keep  these  spaces"})"},
        {R"({ "q" : "say \"hi there\"" , "n" : 1 })", R"({"q":"say \"hi there\"","n":1})"},
        // A quote after an escaped backslash closes the string: the spaces after it are outside.
        {R"({ "path" : "C:\\dir\\" , "n" : 2 })", R"({"path":"C:\\dir\\","n":2})"},
    };
    for (auto [in, out] : json) EXPECT_EQ(GameHelper::CompressJsonString(in), out);
}

TEST(TextHelpersTest, TimeTexts) {
    Pelk::Utility::LocalizedTextSource::Install(
        [](const std::string& key, const std::vector<std::string>& args) {
            std::string text = "<" + key;
            for (const std::string& arg : args) text += " " + arg;
            return text + ">";
        });
    // All durations are in milliseconds, so a day is 86,400,000.
    constexpr long long second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;
    EXPECT_EQ(GameUtilities::FormatTimeStr(day + hour + minute + second), "1D01:01:01");
    EXPECT_EQ(GameUtilities::FormatTimeStr(59 * second), "0D00:00:59");
    // One millisecond short of a day is 86,399,999 ms. The fraction is dropped, giving 23:59:59
    // and not 24:00:00.
    EXPECT_EQ(GameUtilities::Format2TimeStr(day - 1), "23:59:59");
    // With whole days present, the text is the day count followed by the localized unit, and the
    // extra hour disappears.
    EXPECT_EQ(GameUtilities::Format2TimeStr(3 * day + hour), "3<day_key>");

    long long now = 1'800'000'000'000;
    Pelk::Utility::BaseUtilities::Sources sources;
    // The clock reads the local variable by reference, so it must be uninstalled before this test
    // returns.
    sources.serverMilliseconds = [&] { return now; };
    Pelk::Utility::BaseUtilities::SetSources(sources);
    // The largest whole unit wins and the rest is cut: 90 s is 1 minute, 1 h 59 min is 1 hour.
    // Zero minutes uses the singular key, and a time already past gives the caller's key without a
    // number.
    const std::pair<long long, const char*> remains[] = {
        {90 * second, "<minute_singular 1>"}, {30 * second, "<minute_singular 0>"},
        {5 * minute, "<minute_plural 5>"},    {hour + 59 * minute, "<hour_singular 1>"},
        {23 * hour, "<hour_plural 23>"},      {day + 5 * hour, "<day_singular 1>"},
        {2 * day, "<day_plural 2>"},          {-1, "<time_over>"},
    };
    // The function takes an absolute end time, not a duration, hence the addition to the fixed
    // clock.
    for (auto [remain, text] : remains)
        EXPECT_EQ(GameHelper::GetRemainTimeText(now + remain, "time_over"), text);
    // Both hooks are process-wide. Left installed, the clock would refer to a dead local and later
    // tests would get the bracketed texts.
    Pelk::Utility::BaseUtilities::SetSources({});
    Pelk::Utility::LocalizedTextSource::Install({});
}

TEST(GameUtilitiesTest, GenRandomNumStaysInRangeAndSurvivesTheEdgeValues) {
    EXPECT_EQ(GameUtilities::GenRandomNum("anything", 7), 1); // without maxValue always 1
    EXPECT_EQ(GameUtilities::GenRandomNum("", 0, 10), 1);
    // "ab": ((0+1)*97 + 2) + ((0+1)*98 + 2) = 199; 199 / 3 = 66; 66 % 11 = 0 -> 1.
    EXPECT_EQ(GameUtilities::GenRandomNum("ab", 0, 10), 1);
    // value 1, "abc": 197 + 199 + 201 = 597; 597 / 4 = 149; 149 % 11 = 6.  value 0, "z": 124 / 3 = 41; 41 % 11 = 8.
    EXPECT_EQ(GameUtilities::GenRandomNum("abc", 1, 10), 6);
    EXPECT_EQ(GameUtilities::GenRandomNum("z", 0, 10), 8);
    // Values whose arithmetic divides by zero or overflows give a number, never a trap.
    EXPECT_EQ(GameUtilities::GenRandomNum("abc", -3, 10), 1);
    // With that divisor, -4 gives -1 and INT_MAX - 2 is the first value whose sum no longer fits
    // an int. INT_MAX as the maximum does the same to the modulus, maximum + 1. Only the lower
    // bound is asserted.
    for (int value : {INT_MIN, -4, INT_MAX - 2, INT_MAX}) {
        const int n = GameUtilities::GenRandomNum("overflow!", value, INT_MAX);
        EXPECT_GE(n, 1);
    }
}

// The element at index size / 2 is taken: index 1 of three, index 2 of four, so an even list
// yields the later of its two middle elements.
TEST(GameUtilitiesTest, SelectBeginningTakesTheMiddleAndNothingOfAnEmptyList) {
    EXPECT_EQ(GameUtilities::SelectBeginningForTabSth(std::vector{1, 2, 3}), 2);
    EXPECT_EQ(GameUtilities::SelectBeginningForTabSth(std::vector{1, 2, 3, 4}), 3);
    EXPECT_EQ(GameUtilities::SelectBeginningForTabSth(std::vector<int>{}), std::nullopt);
}

// A minimal link of a conversion chain; a null ConvertRefer ends it.
struct Reward {
    int id = 0;
    std::shared_ptr<Reward> ConvertRefer;
};

TEST(GameUtilitiesTest, RewardConvertDetailFollowsTheChain) {
    Reward first{1,
                 std::make_shared<Reward>(Reward{2, std::make_shared<Reward>(Reward{3, nullptr})})};
    std::vector<Reward> detail;
    // The starting reward is part of the result, so a chain of three links gives three entries in
    // chain order.
    GameUtilities::GetRewardConvertDetail(first, detail);
    ASSERT_EQ(detail.size(), 3u);
    EXPECT_EQ(detail[2].id, 3);
}

TEST(BaseExtensionTest, ListHelpersLeaveANullListAlone) {
    std::vector<int> list{1, 2, 1};
    // Only the first match goes: {1, 2, 1} becomes {2, 1}.
    BaseExtension::TryRemove(&list, 1);
    EXPECT_EQ(list, (std::vector{2, 1}));
    BaseExtension::TryAddIfNotContains(&list, 2);
    BaseExtension::TryAddIfNotContains(&list, 3);
    EXPECT_EQ(list, (std::vector{2, 1, 3}));
    // Nothing is asserted for the null list; getting past these three calls is the check.
    std::vector<int>* none = nullptr;
    BaseExtension::TryRemove(none, 1);
    BaseExtension::TryAdd(none, 1);
    BaseExtension::Shuffle(none);

    int a = 1, b = 2;
    std::vector<int*> pointers{&a, nullptr, &b, nullptr};
    BaseExtension::RemoveAllNull(&pointers);
    EXPECT_EQ(pointers, (std::vector<int*>{&a, &b}));

    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
    // Shuffled works on a copy. Sorting the result and comparing it with the source shows that no
    // element was lost or doubled. A changed order is not asserted, because a shuffle may happen
    // to return the same order.
    std::vector<int> shuffled = BaseExtension::Shuffled(many);
    EXPECT_EQ(many, (std::vector{1, 2, 3, 4, 5, 6, 7, 8}));
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, many);
}

// Parts compare as numbers, so 10 beats 9 where a text comparison would not. A missing part ranks
// below an explicit zero, which puts "1.2" under "1.2.0".
TEST(BaseExtensionTest, VersionsCompareByNumberPartByPart) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.10", "1.9", 1},      {"1.2", "1.2", 0},    {"1.2", "1.2.0", -1},
        {"2.0.0.1", "2.0.0", 1}, {"0.9.9", "1.0", -1},
    };
    for (auto [a, b, expected] : cases)
        EXPECT_EQ(BaseExtension::CompareVersions(a, b), expected) << a << " " << b;
    // A version needs two to four parts, each a plain non-negative number; anything else throws
    // instead of being read as zero.
    for (const char* bad : {"1", "1.x", "1..2", "1.2.3.4.5", "-1.0"})
        EXPECT_THROW(BaseExtension::CompareVersions(bad, "1.0"), std::invalid_argument) << bad;
    EXPECT_TRUE(BaseExtension::IsAboveComparedVersion(""));
}

} // namespace
