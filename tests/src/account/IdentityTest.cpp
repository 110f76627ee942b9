// Server time and the device identity: the offset, the remaining-time texts, and the identity request
// over loopback HTTP against the local game server across launches.
#include <gtest/gtest.h>

#include <limits>

#include "engine/assets/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "server/ScriptedReply.h"
#include "src/net/ErrorInfo.h"
#include "src/ui/LocalizationManager.h"
#include "tests/src/account/AccountFixture.h"

namespace {

using Engine::PlayerPrefs;
using Pelk::Global::AppConfigManager;
using Pelk::Global::TimeCorrectionManager;
using Pelk::Global::UDIDManager;
using PomvexServer::ScriptedReply;
using Keys = UDIDManager::Keys;

// Runs the identity step against a scripted local server, and checks what it stores, what it
// throws and how server time is derived from the device clock. Replies are scripted for this path
// before Launch, which waits for the fetch and then reads the user status; the requests the server
// received show what was sent. Accepted ids go to PlayerPrefs, where a later launch finds them and
// skips the request. The time tests share one static offset, set with SetDelta, and have to return
// it to 0 when they change it for others to read plain device time.
constexpr const char* kPath = UDIDManager::kIdentityPath;

class IdentityTest : public AccountTest::AccountTestBase {
protected:
    // One launch's identity step, as the start-up runs it.
    UDIDManager::NewUserStatus Launch() {
        // The status is read only once the wait is over, since the identity step is what fills it.
        // A failed fetch leaves here as an exception, which the failure tests catch around Launch.
        Await(UDIDManager::Instance().TryFetchAsyncIfNeeded(0));
        return *UDIDManager::Instance().UserStatus;
    }
};

TEST_F(IdentityTest, FirstLaunchFetchesAndStoresTheIdsAndLaterLaunchesKeepThem) {
    server.Script(kPath, ScriptedReply::Json(
                             R"({"status":1,"data":{"unique_device_id":"dev-1","auid":"acc-1",)"
                             R"("user_ts":5,"wqms":false}})"));
    // Taken before the launch, so that it is a lower bound for the creation time checked below.
    const int64_t before = TimeCorrectionManager::CurrentServerTimestamp();
    EXPECT_EQ(Launch(), UDIDManager::NewUserStatus::NewUser);
    ASSERT_EQ(server.Requests(kPath).size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::UDID_KEY), "dev-1");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::AUID_KEY), "acc-1");
    const std::string created = PlayerPrefs::GetString(Keys::AUID_CREATED_TIME_KEY);
    // The creation time is stored as decimal text and has to be parsed before it can be compared
    // as a number.
    EXPECT_GE(std::stoll(created), before);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::HAS_SET_KEYCHAIN_KEY), 1);
    EXPECT_TRUE(UDIDManager::IsReady());
    // The identity reply's edition switch holds until the app configuration arrives.
    EXPECT_FALSE(AppConfigManager::WQMS());

    // The next launch reads the ids from the store, sends nothing and touches nothing.
    NextLaunch();
    EXPECT_EQ(Launch(), UDIDManager::NewUserStatus::ProbablyOldUser);
    EXPECT_EQ(server.Requests(kPath).size(), 1u);
    EXPECT_EQ(UDIDManager::UDID(), "dev-1");
    EXPECT_EQ(UDIDManager::AUID(), "acc-1");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::AUID_CREATED_TIME_KEY), created);
    // The false from the identity reply was held in memory only. With no configuration in the
    // cache, the new launch is back at the missing value true.
    EXPECT_TRUE(AppConfigManager::WQMS());

    // Requests now carry the ids.
    Pelk::Global::QueryParams params = Pelk::Global::URLHelper::CommonParams();
    EXPECT_EQ(*params.Find("unique_device_id"), std::optional<std::string>("dev-1"));
    EXPECT_EQ(*params.Find("auid"), std::optional<std::string>("acc-1"));
}

TEST_F(IdentityTest, AStoredDeviceIdWithoutAccountIdIsAnOldUserWhoStillAsks) {
    // Only the device id is stored. That is enough for the status to be old user, but not enough
    // to skip the request, which takes both ids.
    PlayerPrefs::SetString(Keys::UDID_KEY, "dev-old");
    EXPECT_EQ(Launch(), UDIDManager::NewUserStatus::ProbablyOldUser);
    ASSERT_EQ(server.Requests(kPath).size(), 1u);
    // The server sees the stored device id and answers with the ids it issued for it.
    EXPECT_EQ(server.Requests(kPath)[0].Query("unique_device_id"), "dev-old");
    EXPECT_TRUE(UDIDManager::IsReady());
}

TEST_F(IdentityTest, RepliesWithoutUsableIdsFailWithTheNoResponseErrorAndStoreNothing) {
    struct Case {
        const char* name;
        std::string data;
    };
    // One character over the limit, to pair with the id of exactly the limit at the end of this
    // test.
    const std::string tooLong(UDIDManager::kMaxIdLength + 1, 'a');
    // The ids are accepted or refused as a pair: in most rows one of them is usable, and still
    // neither may be stored.
    const Case cases[] = {
        {"empty auid", R"({"unique_device_id":"dev-1","auid":""})"},
        {"missing device id", R"({"auid":"acc-1"})"},
        {"no data", "null"},
        {"control character", R"({"unique_device_id":"dev\n1","auid":"acc-1"})"},
        {"not ASCII", R"({"unique_device_id":"dév-1","auid":"acc-1"})"},
        {"too long", R"({"unique_device_id":")" + tooLong + R"(","auid":"acc-1"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Script(kPath, ScriptedReply::Json(R"({"status":1,"data":)" + c.data + "}"), 3);
        try {
            Launch();
            // Reached only if Launch did not throw, so a reply that was wrongly accepted cannot
            // pass unnoticed.
            ADD_FAILURE() << "the fetch succeeded";
        } catch (const Pelk::Network::ErrorInfo& error) {
            EXPECT_TRUE(error.WrapsNoResponseOrCancel());
        }
        // None of the four keys may appear, for a half-stored identity would be taken up by the
        // next launch. It also means that the next case starts without ids.
        EXPECT_FALSE(PlayerPrefs::HasKey(Keys::UDID_KEY));
        EXPECT_FALSE(PlayerPrefs::HasKey(Keys::AUID_KEY));
        EXPECT_FALSE(PlayerPrefs::HasKey(Keys::AUID_CREATED_TIME_KEY));
        EXPECT_FALSE(PlayerPrefs::HasKey(Keys::HAS_SET_KEYCHAIN_KEY));
        EXPECT_FALSE(UDIDManager::IsReady());
        // Drops what is left of this case's script, which could otherwise answer the request of
        // the next case.
        server.ClearScripts();
    }
    // An id of exactly the largest length is kept.
    const std::string longest(UDIDManager::kMaxIdLength, 'b');
    server.Script(kPath, ScriptedReply::Json(R"({"status":1,"data":{"unique_device_id":")" +
                                             longest + R"(","auid":"acc-1"}})"));
    Launch();
    EXPECT_EQ(UDIDManager::UDID(), longest);
}

TEST_F(IdentityTest, AServerErrorReachesTheCallerWithItsMessage) {
    server.Script(kPath, ScriptedReply::Error(3, "no identity today"), 3);
    try {
        Launch();
        ADD_FAILURE() << "the fetch succeeded";
    } catch (const Pelk::Network::ErrorInfo& error) {
        EXPECT_EQ(error.ErrorMsg, "no identity today");
        // The server's own code and message must come through, and not be replaced by the
        // no-response error that unusable ids give.
        EXPECT_EQ(error.ErrorCode, 3);
    }
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::UDID_KEY));
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::HAS_SET_KEYCHAIN_KEY));
}

// Each reading of the server time is taken between two readings of the device time, so the
// checks hold exactly however long the machine holds the test up between two readings.
TEST_F(IdentityTest, AnOffsetBeyondAnySaneTimeIsLeftOutAndTheSumNeverOverflows) {
    // A fixed device time is passed in, so the results can be compared exactly and do not depend
    // on the clock.
    const int64_t local = 1'700'000'000'000;
    struct Case {
        const char* name;
        int64_t localTimestamp;
        double delta;
        int64_t expected;
    };
    // As a double, 9223372036854775807.0 becomes 2^63, one more than a 64-bit integer holds, so
    // converting it first and checking later would be too late. NaN fails every ordered comparison
    // and has to be caught as well. The largest sane offset itself still counts. In the last row
    // max - 5 plus 10 would pass the top by 5, so the offset is left out and the device time
    // returned.
    const Case cases[] = {
        {"the top of the 64-bit range", local, 9223372036854775807.0, local},
        {"far below", local, -1e300, local},
        {"not a number", local, std::numeric_limits<double>::quiet_NaN(), local},
        {"the largest sane offset", local, double(TimeCorrectionManager::kMaxServerTimestamp),
         local + TimeCorrectionManager::kMaxServerTimestamp},
        {"a sane offset on a device clock at the top", std::numeric_limits<int64_t>::max() - 5,
         10.0, std::numeric_limits<int64_t>::max() - 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeCorrectionManager::SetDelta(c.delta);
        EXPECT_EQ(TimeCorrectionManager::ServerTimestampAt(c.localTimestamp), c.expected);
    }
    // The offset is static and outlives the test; the next test begins by expecting server time to
    // equal device time.
    TimeCorrectionManager::SetDelta(0);
}

TEST_F(IdentityTest, ServerTimeIsDeviceTimePlusTheOffsetTruncated) {
    {
        // With the offset at 0, the server reading must lie between the device readings taken just
        // before and after it, and no fixed tolerance is needed.
        const int64_t before = TimeCorrectionManager::CurrentLocalTimestamp();
        const int64_t server = TimeCorrectionManager::CurrentServerTimestamp();
        const int64_t after = TimeCorrectionManager::CurrentLocalTimestamp();
        EXPECT_GE(server, before);
        EXPECT_LE(server, after);
    }
    TimeCorrectionManager::SetDelta(-1500.7);
    const int64_t before = TimeCorrectionManager::CurrentLocalTimestamp();
    const int64_t server = TimeCorrectionManager::CurrentServerTimestamp();
    const int64_t after = TimeCorrectionManager::CurrentLocalTimestamp();
    // -1500.7 ms truncates to -1500.
    EXPECT_GE(server, before - 1500);
    EXPECT_LE(server, after - 1500);
    // Everything that stamps a request reads the corrected time.
    const int64_t stamp = Pelk::Utility::BaseUtilities::GetMillisecondTimestamp();
    const int64_t serverAfter = TimeCorrectionManager::CurrentServerTimestamp();
    // The stamp was taken between two corrected readings. An uncorrected one would be about 1500
    // ms ahead and break the upper bound.
    EXPECT_GE(stamp, server);
    EXPECT_LE(stamp, serverAfter);
}

TEST_F(IdentityTest, TheRemainingTimeNamesItsBiggestUnitInTheCurrentLanguage) {
    // The folder has to be set before the texts are loaded, since the unit names come from there.
    // It is reset at the end of the test because the setting is global.
    Engine::DataFolder::Set(std::filesystem::path(POMVEX_SOURCE_DIR) / "data");
    Pelk::Global::Localization::LocalizationManager::Instance()->LoadLocalizedText();
    using Unit = TimeCorrectionManager::TimeUnit;
    struct Case {
        int64_t ms;
        Unit stopAt;
        std::optional<std::string> text;
    };
    // The first row is one day, one hour, one minute and one second, and only the day is named.
    // 30,000 ms is less than a minute, but the search stops at minutes, hence "0 minute"; the
    // plural begins above 1. No time left, or the unit value 9, gives no text at all.
    const Case cases[] = {
        {86'400'000 + 3'600'000 + 60'000 + 1000, Unit::Second, "1 day"},
        {3 * 86'400'000LL, Unit::Second, "3 days"},
        {30'000, Unit::Minute, "0 minute"},
        {500, Unit::Second, "0 second"},
        {500, static_cast<Unit>(9), std::nullopt},
        {0, Unit::Second, std::nullopt},
        {-5, Unit::Day, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(TimeCorrectionManager::GetRemainingTimeTextForBiggestUnit(c.ms, c.stopAt),
                  c.text);
    }
    Engine::DataFolder::Reset();
}

} // namespace
