// The A/B values: built-in defaults, the encrypted caches (checked with the openssl command line and the
// store key setting), the remote configuration of the app-platform SDK, the entries of the dynamic
// configuration and the query parameters every request carries.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "src/account/AppDynamicConfigManager.h"
#include "tests/src/account/AccountFixture.h"

namespace {

using Game::Manager::ABManager;
using Keys = ABManager::Keys;
using Pelk::Global::URLHelper;
using Sdk::AppPlatform::DependencyStatus;

// The order matters: AbQueryKeys() returns keys in request order and the tests compare whole
// vectors, so adding or moving a built-in value means changing this list too. Dynamic entries are
// expected after these eight.
const std::vector<std::string> kBuiltInQueryKeys = {"ab_nefr",  "ab_ndcfr",   "ab_nmcfrk",
                                                    "ab_paogc", "ab_igpaogc", "ab_pasi",
                                                    "ab_bogc",  "ab_igpaofl"};

// Gives nullopt both for a key that is absent and for one that is present without a value, so a
// false result does not tell the two apart. The parameters are built anew on each call, which lets
// a test see a change right after it happens.
std::optional<std::string> Query(const std::string& key) {
    const Pelk::Global::QueryParams params = URLHelper::CommonParams();
    const Pelk::Global::QueryParams::Value* value = params.Find(key);
    return value ? *value : std::nullopt;
}

// The "ab_" query keys of a request, in order.
std::vector<std::string> AbQueryKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : URLHelper::CommonParams())
        if (key.starts_with("ab_")) keys.push_back(key);
    return keys;
}

// Writes two lowercase digits per byte, high half first, so the byte 0x1F becomes "1f". This is
// the form the -K option of openssl expects.
std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The unsigned type keeps bytes from 0x80 up positive; where char is signed, c >> 4 would
    // otherwise give a negative index into kDigits.
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

class ABManagerTest : public AccountTest::AccountTestBase {
protected:
    void SetUp() override {
        AccountTestBase::SetUp();
        // Both lambdas capture the fixture, so they must not outlive it; the base TearDown()
        // replaces them with empty collaborators.
        ABManager::SetCollaborators({.markCrashReportAvailable = [this] { ++crashReportsOn_; },
                                     .clearNotification = [this] { ++clearedNotifications_; }});
    }

    // The stored text of an encrypted entry, decrypted by the openssl command line with the store key.
    std::string OpensslDecrypt(const std::string& key) {
        const std::string stored = Engine::PlayerPrefs::GetString(key);
        const std::filesystem::path in = folder_ / "cipher.b64";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before openssl opens it.
        std::ofstream(in) << stored;
        const std::string storeKey = FoundationTest::ShippedSettings().GetString("prefs_aes_key");
        // ECB takes no initialization vector, so the key is enough. -A makes openssl read the
        // base64 text as one line. Its error output is dropped, so a failure shows in the exit
        // status checked below.
        const std::string command = "openssl enc -d -aes-256-ecb -base64 -A -K " + Hex(storeKey) +
                                    " -in '" + in.string() + "' 2>/dev/null";
        std::string plain;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            // Reads up to 512 bytes at a time until fread gives 0. The length goes to append()
            // because the buffer has no terminating zero.
            for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                plain.append(buffer, n);
            EXPECT_EQ(pclose(pipe), 0) << "openssl failed";
        }
        return plain;
    }

    // Puts the entries straight into the dynamic configuration manager, with no fetch. Tests call
    // it before ABManager::Init(), so the entries are already in place when the values are built.
    void UseDynamicEntries(const std::string& abConfigsJson) {
        Pelk::AppDynamicConfigManager::DynamicGamingSaveData data;
        ASSERT_TRUE(Engine::ReadJsonText(R"({"ab_configs":)" + abConfigsJson + "}", data).Ok());
        Pelk::AppDynamicConfigManager::Instance().SetCurrentDynamicGamingSaveData(std::move(data));
    }

    int crashReportsOn_ = 0;
    int clearedNotifications_ = 0;
};

TEST_F(ABManagerTest, WithoutTheSdkTheBuiltInValuesAreInEffectAndInTheQuery) {
    availability_->status = DependencyStatus::Unavailable;
    ABManager::Init();
    // Gives the availability answer time to be handled, so the checks below see the settled
    // outcome and not merely a state before the answer.
    RunFor(0.05);
    EXPECT_FALSE(ABManager::IsFetched());
    EXPECT_EQ(ABManager::PassiveADSecondInterval(), 60);
    EXPECT_EQ(ABManager::InnerGamePassiveADOpenGameCount(), 9999);
    EXPECT_EQ(ABManager::PassiveADOpenGameCount(), 0);
    EXPECT_EQ(ABManager::BannerOpenGameCount(), 0);
    EXPECT_EQ(ABManager::InnerGamePassiveADOpenFruitLevel(), 2);
    EXPECT_TRUE(ABManager::NotificationEnableForRetention());
    EXPECT_EQ(AbQueryKeys(), kBuiltInQueryKeys);
    EXPECT_EQ(Query("ab_pasi"), "60");
    EXPECT_EQ(Query("ab_igpaogc"), "9999");
    EXPECT_EQ(Query("ab_ndcfr"), "1,5");
    EXPECT_EQ(remoteConfig_->fetches, 0);
    EXPECT_EQ(crashReportsOn_, 0);
}

TEST_F(ABManagerTest, CachedValuesApplyFromInitAndAreTheRemoteDefaults) {
    Game::Helper::GameHelper::SetPlayerPrefForString(Keys::LOCAL_CONFIG,
                                                     R"({"QV_PASSIVE_AD_OPEN_GAME_COUNT":3})");
    availability_->hold = true; // the app platform has not answered yet
    ABManager::Init();
    // Checked while the platform answer is still held back, which proves that the cache is applied
    // inside Init() and does not wait for the SDK.
    EXPECT_EQ(ABManager::PassiveADOpenGameCount(), 3);
    EXPECT_EQ(Query("ab_paogc"), "3");
    availability_->Complete();
    ASSERT_TRUE(RunUntil([] { return ABManager::IsFetched(); }))
        << testing::PrintToString(recorder_.Messages());
    // The defaults are handed over as text and merge both sources: 3 comes from the cache and
    // beats the built-in 0, while 60 is built in because the cache has no entry for it.
    EXPECT_EQ(remoteConfig_->defaults.at(Keys::QV_PASSIVE_AD_OPEN_GAME_COUNT), "3");
    EXPECT_EQ(remoteConfig_->defaults.at(Keys::QV_PASSIVE_AD_SECOND_INTERVAL), "60");
    // Not defined remotely: the value read is the default handed over.
    EXPECT_EQ(ABManager::PassiveADOpenGameCount(), 3);
    ASSERT_TRUE(remoteConfig_->settings);
    EXPECT_EQ(remoteConfig_->settings->fetchTimeoutMilliseconds, 0);
    EXPECT_EQ(remoteConfig_->settings->minimumFetchIntervalMilliseconds, 60000);
    EXPECT_EQ(crashReportsOn_, 1);
}

TEST_F(ABManagerTest, RemoteValuesReplaceTheDefaultsReachTheQueryAndAreCachedEncrypted) {
    // Remote values arrive as text and are converted to the type of each key: "0" turns the
    // retention flag off, which also clears the notifications once, and "90" becomes the number
    // 90.
    remoteConfig_->remoteValues = {{Keys::QV_NOTIFICATION_ENABLE_FOR_RETENTION_KEY, "0"},
                                   {Keys::QV_NOTIFICATION_DAY_CONFIG_FOR_RETENTION_KEY, "2,4,6"},
                                   {Keys::QV_PASSIVE_AD_SECOND_INTERVAL, "90"}};
    int callbacks = 0;
    ABManager::SetFetchedCallback([&] { ++callbacks; });
    ABManager::Init();
    ASSERT_TRUE(RunUntil([] { return ABManager::IsFetched(); }));
    EXPECT_EQ(ABManager::PassiveADSecondInterval(), 90);
    EXPECT_FALSE(ABManager::NotificationEnableForRetention());
    EXPECT_EQ(clearedNotifications_, 1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(Query("ab_pasi"), "90");
    EXPECT_EQ(Query("ab_ndcfr"), "2,4,6");
    EXPECT_EQ(Query("ab_nefr"), "0");

    // Both caches are AES-256-ECB under the store key, readable with the standard tool.
    const Engine::Json values = Engine::Json::parse(OpensslDecrypt(Keys::LOCAL_CONFIG));
    // The cache keeps the converted types: the interval is the JSON number 90, not the text "90",
    // while the day list stays text.
    EXPECT_EQ(values.at(Keys::QV_PASSIVE_AD_SECOND_INTERVAL), 90);
    EXPECT_EQ(values.at(Keys::QV_NOTIFICATION_DAY_CONFIG_FOR_RETENTION_KEY), "2,4,6");
    EXPECT_EQ(Engine::Json::parse(OpensslDecrypt(Keys::LOCAL_DYNAMIC_KEY_CONFIG)),
              Engine::Json::object());

    // The next launch starts from the cache, before any remote value.
    NextLaunch();
    // With the SDK unavailable, the 90 below must come from the cache, since the built-in interval
    // is 60.
    availability_->status = DependencyStatus::Unavailable;
    ABManager::Init();
    EXPECT_EQ(ABManager::PassiveADSecondInterval(), 90);
    EXPECT_EQ(Query("ab_ndcfr"), "2,4,6");
}

TEST_F(ABManagerTest, ARemoteValueThatIsNoIntegerIsReportedAndStopsTheArrival) {
    remoteConfig_->remoteValues = {{Keys::QV_NOTIFICATION_DAY_CONFIG_FOR_RETENTION_KEY, "3"},
                                   {Keys::QV_PASSIVE_AD_OPEN_GAME_COUNT, "ten"},
                                   {Keys::QV_PASSIVE_AD_SECOND_INTERVAL, "90"}};
    int callbacks = 0;
    ABManager::SetFetchedCallback([&] { ++callbacks; });
    ABManager::Init();
    // Waits for the crash report because IsFetched() stays false on this path and would run into
    // the time limit.
    ASSERT_TRUE(RunUntil([&] { return !recorder_.reports.empty(); }));
    EXPECT_FALSE(ABManager::IsFetched());
    EXPECT_EQ(callbacks, 0);
    // Keys read before the bad one keep their new values, the later ones their old values.
    EXPECT_EQ(
        *ABManager::RetServeQueryStringValue(Keys::QV_NOTIFICATION_DAY_CONFIG_FOR_RETENTION_KEY),
        "3");
    // The remote 90 is well formed but comes after "ten" in reading order, so the built-in 60 is
    // still in effect.
    EXPECT_EQ(ABManager::PassiveADSecondInterval(), 60);
}

TEST_F(ABManagerTest, DynamicEntriesApplyByVersionAndOnlyUnderAbQueryKeys) {
    UseDynamicEntries(R"({
        "new_a": {"key":"new_a","api_key":"ab_na","default_value":"x","version":"1.0"},
        "future": {"key":"future","api_key":"ab_fu","default_value":"y","version":"99.0"},
        "off": {"key":"off","api_key":"ab_off","default_value":"z","version":""},
        "bad_version": {"key":"bad_version","api_key":"ab_bv","default_value":"w","version":"1.x"},
        "takeover": {"key":"takeover","api_key":"appid","default_value":"evil","version":"1.0"},
        "QV_BANNER_OPEN_GAME_COUNT": {"api_key":"ab_other","default_value":"7","version":"1.0.0"},
        "new_b": {"key":"new_b","api_key":"ab_nb","default_value":"True","version":"0.9"},
        "later": {"key":"later","api_key":"ab_la","default_value":"v","version":"1.0.0.1"}
    })");
    availability_->status = DependencyStatus::Unavailable;
    ABManager::Init();
    // The entries that cannot be taken are reported one by one; the others still apply.
    EXPECT_EQ(recorder_.reports.size(), 2u);
    std::vector<std::string> expected = kBuiltInQueryKeys;
    expected.insert(expected.end(), {"ab_na", "ab_nb"});
    EXPECT_EQ(AbQueryKeys(), expected);
    EXPECT_EQ(Query("ab_na"), "x");
    EXPECT_EQ(Query("ab_nb"), "True");
    EXPECT_EQ(Query("appid"), Pelk::Utility::BaseUtilities::AppId());
    // A built-in key keeps its own query key and its value.
    EXPECT_EQ(Query("ab_bogc"), "0");
    EXPECT_FALSE(Query("ab_other"));
    EXPECT_EQ(ABManager::BannerOpenGameCount(), 0);
    // Eight built-in keys plus new_a and new_b; entries that were left out are not listed either.
    EXPECT_EQ(ABManager::localAllKeys().size(), 10u);
}

TEST_F(ABManagerTest, ACachedValueOfADynamicEntryStaysAndTravelsUnderTheEntrysQueryKey) {
    // Seeds a value cached under the query key "install_id". The entry then names "ab_old" with
    // the default "2", so the test shows which side wins for the value and which for the query
    // key.
    Game::Helper::GameHelper::SetPlayerPrefForString(Keys::LOCAL_CONFIG, R"({"old":"1"})");
    Game::Helper::GameHelper::SetPlayerPrefForString(Keys::LOCAL_DYNAMIC_KEY_CONFIG,
                                                     R"({"old":"install_id"})");
    UseDynamicEntries(R"({"old":{"api_key":"ab_old","default_value":"2","version":"1.0"}})");
    availability_->status = DependencyStatus::Unavailable;
    ABManager::Init();
    // The cached value stays, now reported under the entry's own query key.
    EXPECT_EQ(Query("ab_old"), "1");
    EXPECT_NE(Query("install_id"), "1");
}

TEST_F(ABManagerTest, VersionsCompareByPartsWithAMissingPartLowest) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"1.0", "1.0.0", -1},     {"1.0.0", "1.0.0", 0}, {"1.10", "1.9", 1},
        {"2.0", "1.99.99.99", 1}, {"0.9.9", "1.0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int order = ABManager::CompareVersions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because just the sign counts: a result of 5 gives 1 -
        // 0 = 1 and -7 gives 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
    }
    // A version needs two to four parts, each a number that is not negative. One part, five parts,
    // a sign, letters, an empty part and empty text all throw.
    for (const char* bad : {"1", "1.2.3.4.5", "1.-2", "a.b", "1..2", ""})
        EXPECT_THROW(ABManager::CompareVersions(bad, "1.0"), std::invalid_argument) << bad;
}

} // namespace
