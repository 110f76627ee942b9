/*
 * Exercises the static BaseUtilities helpers by replacing what they read: clocks, device bridge,
 * device id and URL handlers come in through a Sources value, while ids live in PlayerPrefs and
 * vibration runs on the game clock. The installed lambdas capture test locals by reference, so
 * assigning to a local changes what the next call sees without another SetSources. Results are
 * compared exactly, except random ids and seeds, which are checked by pattern, length or range.
 * The mail and small-value tests at the end use neither the store fixture nor Sources.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/async/Async.h"
#include "engine/loop/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/PlayerSwitches.h"
#include "tests/src/foundation/FoundationFixture.h"
#include "tests/src/foundation/ScopedTimeZone.h"
#include "tests/support/RecordingVibrator.h"

namespace {

using FoundationTest::ScopedTimeZone;
using FoundationTest::UtcMilliseconds;
using Pelk::Utility::BaseUtilities;
using Pelk::Utility::LocalDateTime;

using BaseUtilitiesTest = FoundationTest::PrefsTest;

// Installs a source set holding just the client clock, so GetTimeZone judges the zone at the
// instant a test last stored in its variable.
void UseClock(long long& now) {
    BaseUtilities::Sources sources;
    sources.clientMilliseconds = [&now] { return now; };
    BaseUtilities::SetSources(sources);
}

TEST_F(BaseUtilitiesTest, TimeZoneTextIsTheStandardOffsetInHalfHours) {
    const long long winter = UtcMilliseconds(2026, 1, 15, 12);
    const long long summer = UtcMilliseconds(2026, 7, 15, 12);
    struct Case {
        const char* zone;
        long long at;
        const char* text;
    };
    // Daylight saving must not show: Berlin in July is at +2 but gives 1, and New York at -4 gives
    // -5. St. John's keeps its half hour with the sign in front, -3.5, in both seasons. Kathmandu
    // is at +5:45 and gives 5, so the 45 minutes are dropped rather than rounded to a half.
    const Case cases[] = {
        {"Asia/Shanghai", winter, "8"},       {"Asia/Kolkata", winter, "5.5"},
        {"America/St_Johns", winter, "-3.5"}, {"America/St_Johns", summer, "-3.5"},
        {"Asia/Kathmandu", winter, "5"},      {"UTC", winter, "0"},
        {"Europe/Berlin", summer, "1"},       {"America/New_York", summer, "-5"},
    };
    long long now = 0;
    UseClock(now);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + (c.at == summer ? " in summer" : " in winter"));
        ScopedTimeZone zone(c.zone);
        // The instant is set after the zone and before the call, since the summer cases differ
        // from the winter ones by this value alone.
        now = c.at;
        EXPECT_EQ(BaseUtilities::GetTimeZone(), c.text);
    }
}

TEST_F(BaseUtilitiesTest, LocalTimesUseTheOffsetInForceAtTheInstant) {
    ScopedTimeZone zone("Europe/Berlin");
    // 1970 was a winter-time year in Berlin (+1); in July 2026 the offset is +2.
    const long long july = UtcMilliseconds(2026, 7, 1, 10, 30) + 250;
    // 10:30 UTC plus two hours is 12:30 local, and the extra 250 ms must survive the conversion in
    // both directions. Using the 1970 offset of +1 would give 11:30.
    const LocalDateTime local = BaseUtilities::UtcTimeStampToLocalDateTime(july);
    EXPECT_EQ(local, (LocalDateTime{2026, 7, 1, 12, 30, 0, 250}));
    EXPECT_EQ(BaseUtilities::GetCurrentZoneDateTime(july), local);
    EXPECT_EQ(BaseUtilities::DateTimeTimestamp(local), july);
    // The way back has to choose the offset from the date as well: 11:30 in January is at +1 and
    // returns to 10:30 UTC, whereas July's +2 would give 9:30.
    const LocalDateTime january{2026, 1, 1, 11, 30, 0, 0};
    EXPECT_EQ(BaseUtilities::DateTimeTimestamp(january), UtcMilliseconds(2026, 1, 1, 10, 30));
}

TEST_F(BaseUtilitiesTest, ServerTimeDropsTheRemainderIntoSeconds) {
    long long server = 1'700'000'000'999;
    BaseUtilities::Sources sources;
    sources.serverMilliseconds = [&server] { return server; };
    // A client clock far from the server's shows which one each getter reads: the seconds below
    // can only match if they come from the server value.
    sources.clientMilliseconds = [] { return 5; };
    BaseUtilities::SetSources(sources);
    EXPECT_EQ(BaseUtilities::GetMillisecondTimestamp(), server);
    EXPECT_EQ(BaseUtilities::GetClientMillisecondTimestamp(), 5);
    EXPECT_EQ(BaseUtilities::GetSecondTimestamp(), 1'700'000'000);
    server = 1'700'000'000'000;
    EXPECT_EQ(BaseUtilities::GetSecondTimestamp(), 1'700'000'000);
    server = 4'000'000'000'000; // past January 2038
    // 4,000,000,000 seconds do not fit a signed 32-bit integer, so the result stops at the largest
    // one instead of wrapping to a negative time.
    EXPECT_EQ(BaseUtilities::GetSecondTimestamp(), 2147483647);
}

TEST_F(BaseUtilitiesTest, InstallIdIsMadeOnceAndKeptAcrossRestarts) {
    const std::string first = BaseUtilities::GetInstallId();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
    // The stored text equals the returned id, so a later launch can read it back unchanged.
    // Renaming this key would give existing installs a new id.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("YT.WQ.BU.IIK"), first);
    Reopen();
    EXPECT_EQ(BaseUtilities::GetInstallId(), first);
}

TEST_F(BaseUtilitiesTest, AStoreFailureGivesNoInstallIdThatTimeAndTheNextCallTriesAgain) {
    // The store fails (here: it is closed, so every access throws); the call neither throws nor
    // makes up an id that would change on every launch.
    Engine::PlayerPrefs::Close();
    EXPECT_EQ(BaseUtilities::GetInstallId(), "");
    Reopen();
    // The failed call left nothing behind, neither a stored id nor a remembered empty one, so the
    // call below starts afresh and its result then stays the same.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("YT.WQ.BU.IIK"));
    const std::string made = BaseUtilities::GetInstallId();
    EXPECT_TRUE(std::regex_match(made, std::regex("[0-9a-f]{32}"))) << made;
    EXPECT_EQ(BaseUtilities::GetInstallId(), made);
}

// A device bridge whose native function answers with its inputs.
class EchoDevice : public Pelk::Utility::DeviceInfoProvider {
public:
    std::string GetSystemLanguage() override { return languages; }
    int32_t GetOSVersion() override { return 34; }
    std::string GetBuild() override { return "57"; }
    std::string GetNetworkOperatorName() override { return "Carrier"; }
    std::string GetClipboardText() override { return {}; }
    std::string GetCPUInfo() override { return {}; }
    // Joins four of the arguments with bars so that one string comparison checks their values and
    // order. The first argument is random, so it goes into seeds instead of the text.
    std::string PrtStr(uint32_t s, const std::string& u, int32_t l, int64_t t,
                       int64_t st) override {
        seeds.push_back(s);
        return u + "|" + std::to_string(l) + "|" + std::to_string(t) + "|" + std::to_string(st);
    }
    std::string DeviceModel() override { return "Model"; }
    std::string OperatingSystem() override { return "OS"; }
    std::string languages = "zh-Hans-CN,en-US";
    std::vector<uint32_t> seeds;
};

TEST_F(BaseUtilitiesTest, IntegrityTokenNeedsADeviceIdAndDrawsAFreshNumberEachTime) {
    auto device = std::make_shared<EchoDevice>();
    std::string udid;
    BaseUtilities::Sources sources;
    sources.device = device;
    sources.deviceId = [&udid] { return udid; };
    sources.useIDFAAvailable = [] { return true; }; // the advertising id is empty on this platform
    sources.jmo = [] { return 77; };
    BaseUtilities::SetSources(sources);

    EXPECT_EQ(BaseUtilities::JiaMuSi(1000), std::nullopt);
    // With an empty device id the call gives up before reaching the native function, which is why
    // no seed was recorded.
    EXPECT_TRUE(device->seeds.empty());

    udid = "device-id-7";
    const auto token = BaseUtilities::JiaMuSi(1000);
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(token->first, "jms");
    // The parts are the device id, its length of 11 characters, the time passed to JiaMuSi and the
    // value from jmo.
    EXPECT_EQ(token->second, "device-id-7|11|1000|77");
    std::set<uint32_t> seeds;
    for (int i = 0; i < 5; ++i) BaseUtilities::JiaMuSi(1000);
    // Six calls have recorded a seed by now, one for the token above and five from the loop. Each
    // must stay below the largest signed 32-bit value, and two different ones are enough to pass,
    // because a random draw may repeat.
    for (uint32_t s : device->seeds) {
        EXPECT_LE(s, 2147483646u);
        seeds.insert(s);
    }
    EXPECT_GT(seeds.size(), 1u);

    // No code from the native side: no token.
    BaseUtilities::SetSources({.deviceId = [] { return std::string("id"); }});
    EXPECT_EQ(BaseUtilities::JiaMuSi(1000), std::nullopt);
}

TEST_F(BaseUtilitiesTest, DeviceValuesComeFromTheBridge) {
    auto device = std::make_shared<EchoDevice>();
    BaseUtilities::SetSources({.device = device});
    EXPECT_EQ(BaseUtilities::GetOSV(), "34");
    EXPECT_EQ(BaseUtilities::GetBuildVersion(), "57");
    EXPECT_EQ(BaseUtilities::GetNetworkType(), "Carrier");
    EXPECT_EQ(BaseUtilities::GetSystemPreferedLanguages(), "zh-Hans-CN,en-US");
    // The first entry of the list decides. Its language is the part before the first hyphen and
    // its country the part after the last, so the script in zh-Hans-CN is skipped. A lone language
    // has no country, and an empty list gives two empty strings.
    const std::tuple<const char*, const char*, const char*> languages[] = {
        {"zh-Hans-CN,en-US", "zh", "CN"},
        {"zh-CN,en-US", "zh", "CN"},
        {"de", "de", ""},
        {"", "", ""}};
    for (auto [text, language, country] : languages) {
        SCOPED_TRACE(text);
        // Changing the bridge's answer between calls works because both getters ask it again; a
        // cached language would fail from the second case on.
        device->languages = text;
        EXPECT_EQ(BaseUtilities::GetLangBeforeUnderline(), language);
        EXPECT_EQ(BaseUtilities::GetSystemCountry(), country);
    }
}

TEST_F(BaseUtilitiesTest, VibrationsAreRateLimitedOnGameTimeAndGatedByTheSwitch) {
    Engine::Runtime rt;
    auto sink = std::make_unique<TestSupport::RecordingVibrator>();
    bool vibrationOn = true;
    Pelk::Utility::PlayerSwitches::Install({.isVibrationOpen = [&] { return vibrationOn; }});

    rt.RunFor(1.0, 0.01);
    BaseUtilities::VibrateLight(20);
    rt.RunFor(0.06, 0.01);
    BaseUtilities::VibrateMedium(20); // 60 ms later: refused
    rt.RunFor(0.06, 0.01);
    // This also shows that a refused request leaves the stamp alone. Had the call at 60 ms moved
    // it, this one would be just 60 ms later and refused too.
    BaseUtilities::VibrateHeavy(20); // 120 ms after the first: accepted
    ASSERT_EQ(sink->Vibrations().size(), 2u);
    for (const auto& v : sink->Vibrations()) {
        EXPECT_EQ(v.request.milliseconds, 20);
        // Light and heavy requests arrive with the same amplitude; the method name does not change
        // the strength.
        EXPECT_EQ(v.request.amplitude, 255);
    }

    // Switched off, a request does not reach the vibrator and does not move the rate-limit stamp.
    rt.RunFor(0.06, 0.01);
    vibrationOn = false;
    BaseUtilities::VibrateLight(20);
    vibrationOn = true;
    rt.RunFor(0.05, 0.01);
    // The ignored request came 50 ms ago, too recent to pass if it had counted. The accepted one
    // at 120 ms is what this is measured against.
    BaseUtilities::VibrateLight(20); // 110 ms after the last accepted one
    EXPECT_EQ(sink->Vibrations().size(), 3u);
}

// Fails one frame after it starts, so the waiting task is already suspended when the exception
// arrives.
Engine::Task<void> Failing() {
    co_await Engine::NextFrame();
    throw std::runtime_error("step failed");
}

TEST_F(BaseUtilitiesTest, UpdateProgressWhenDoneRunsTheActionOnlyAfterSuccess) {
    Engine::Runtime rt;
    int progress = 0;
    Engine::Task<void> done =
        BaseUtilities::UpdateProgressWhenDone(Engine::CompletedTask(), [&] { ++progress; });
    // An already completed task needs no frame: the action has run by the time the call returns.
    EXPECT_TRUE(done.IsCompleted());
    Engine::Task<void> failed =
        BaseUtilities::UpdateProgressWhenDone(Failing(), [&] { ++progress; });
    rt.RunFrames(3);
    EXPECT_TRUE(failed.IsFaulted());
    // The count is still the one from the successful task; the failure went into the returned task
    // and skipped the action.
    EXPECT_EQ(progress, 1);
}

TEST_F(BaseUtilitiesTest, TheStorePageGoesToTheDeepLinkServiceAndMailToTheUrlHandler) {
    std::vector<std::string> links, opened;
    BaseUtilities::SetSources(
        {.sendOpenUrlEvent = [&](const std::string& url) { links.push_back(url); },
         .openUrl = [&](const std::string& url) { opened.push_back(url); }});
    BaseUtilities::GoToCurrentAppStore();
    // The store address is percent-encoded as a single query value, so its own "?" and "=" cannot
    // be taken for parts of the outer link.
    EXPECT_EQ(links, std::vector<std::string>{
                         "local://open_url?url=https%3A%2F%2Fplay.google.com%2Fstore%2Fapps%2F"
                         "details%3Fid%3Dcom.pomvex.merge"});
    BaseUtilities::SendEmail("a@b.c", "s", "", "", "b");
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:a@b.c?subject=s&cc=&bcc=&body=b"});
}

// Empty fields keep their keys, so the result has the same four query parts whatever is filled in.
TEST(BaseUtilitiesHelpersTest, TheMailAddressIsNormalisedAsAnAbsoluteUri) {
    struct Case {
        const char* to;
        const char* subject;
        const char* cc;
        const char* body;
        const char* expected;
    };
    const Case cases[] = {
        // Addresses and lists keep their "@" and ",".
        {"help@pomvex.example", "Hi", "a@b.c,d@e.f", "x",
         "mailto:help@pomvex.example?subject=Hi&cc=a@b.c,d@e.f&bcc=&body=x"},
        // What a URI may not hold is encoded; a "%" that starts no escape too, an escape stays.
        {"a@b.c", "Bug report", "", "line 1\nline 2 = 100% \"ok\" <%41>",
         "mailto:a@b.c?subject=Bug%20report&cc=&bcc=&body=line%201%0Aline%202%20=%20100%25%20"
         "%22ok%22%20%3C%41%3E"},
        // Non-ASCII text as its UTF-8 bytes; the characters of "{|}^`\\" as escapes.
        {"a@b.c", "gr\u00fc\u00dfe", "", "{|}^`\\",
         "mailto:a@b.c?subject=gr%C3%BC%C3%9Fe&cc=&bcc=&body=%7B%7C%7D%5E%60%5C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(BaseUtilities::MailToAddress(c.to, c.subject, c.cc, "", c.body), c.expected);
    }
}

TEST(BaseUtilitiesHelpersTest, SmallValueHelpers) {
    EXPECT_TRUE(std::regex_match(
        BaseUtilities::UUID(),
        std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    // Five characters more than the 36 of a plain UUID.
    EXPECT_EQ(BaseUtilities::UUIDForNewGameID().size(), 41u);
    // Halves round away from zero, so 2.5 gives 3 where rounding to even would give 2. A value too
    // large for an int stops at the maximum.
    const std::pair<float, int> rounds[] = {{2.5f, 3}, {-2.5f, -3}, {2.4f, 2}, {1e20f, 2147483647}};
    for (auto [value, rounded] : rounds)
        EXPECT_EQ(BaseUtilities::RoundToInt(value), rounded) << value;
    // The last argument is the weight of the first colour: 0.25 of red and 0.75 of blue. The input
    // alphas 0.2 and 0.5 have no effect, and the result is opaque.
    const Engine::Color mixed =
        BaseUtilities::ColorOverlay({1, 0, 0, 0.2f}, {0, 0, 1, 0.5f}, 0.25f);
    EXPECT_EQ(mixed, (Engine::Color{0.25f, 0, 0.75f, 1}));

    // ConvertRate is static and outlives the test, so its value is put back afterwards. Increasing
    // it from 10000000 starts over at 100.
    const int savedRate = BaseUtilities::ConvertRate;
    BaseUtilities::ConvertRate = 10000000;
    BaseUtilities::IncreaseConvertRate();
    EXPECT_EQ(BaseUtilities::ConvertRate, 100);
    BaseUtilities::ConvertRate = savedRate;
}

} // namespace
