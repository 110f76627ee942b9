/*
 * Runs the login-day and per-day counters against a clock that the tests set by hand, in a time
 * zone eight hours ahead of UTC. A test assigns now, calls the helper, and then reads the
 * preference entries to see the count and the stored local date.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/GameHelper.h"
#include "tests/src/foundation/FoundationFixture.h"
#include "tests/src/foundation/ScopedTimeZone.h"

namespace {

using Engine::PlayerPrefs;
using FoundationTest::UtcMilliseconds;
using Game::Helper::GameHelper;
using Pelk::Utility::BaseUtilities;

class GameHelperCountersTest : public FoundationTest::PrefsTest {
protected:
    void SetUp() override {
        // The base opens the fresh store before the clock is replaced. Its TearDown puts the
        // sources back to their defaults, so the lambda below, which holds this, is dropped before
        // the fixture is destroyed.
        FoundationTest::PrefsTest::SetUp();
        BaseUtilities::Sources sources;
        sources.clientMilliseconds = [this] { return now; };
        BaseUtilities::SetSources(sources);
    }
    long long now = 0;
    // Local days are those of UTC+8: a day starts at 16:00 UTC of the day before.
    FoundationTest::ScopedTimeZone zone{"Asia/Shanghai"};
};

// A gap counts as one more login day, not as the days that passed: from 6 January to 16 January
// the count goes from 2 to 3. The launches share one store, so their order matters.
TEST_F(GameHelperCountersTest, LoginDaysCountDistinctLocalDays) {
    struct Launch {
        const char* what;
        long long at;
        int expectedCount;
        const char* expectedDay;
    };
    const Launch launches[] = {
        {"first launch, 5 Jan 00:30 local", UtcMilliseconds(2026, 1, 4, 16, 30), 1, "2026/1/5"},
        {"same local day, 23:59 local", UtcMilliseconds(2026, 1, 5, 15, 59), 1, "2026/1/5"},
        {"next local day, though still 5 Jan in UTC", UtcMilliseconds(2026, 1, 5, 16, 1), 2,
         "2026/1/6"},
        {"ten days later", UtcMilliseconds(2026, 1, 16, 4, 0), 3, "2026/1/16"},
    };
    for (const Launch& launch : launches) {
        SCOPED_TRACE(launch.what);
        now = launch.at;
        GameHelper::RefreshTotalLoginDayCount();
        EXPECT_EQ(PlayerPrefs::GetInt("ZB.WQ.GH.TLDC"), launch.expectedCount);
        EXPECT_EQ(PlayerPrefs::GetString("ZB.WQ.GH.LLDK"), launch.expectedDay);
    }
}

TEST_F(GameHelperCountersTest, PerDayCountersStartAgainOnANewDay) {
    now = UtcMilliseconds(2026, 3, 9, 2);
    GameHelper::TodayNeedAddCountForKey("ads", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("ads"), 5);
    EXPECT_EQ(PlayerPrefs::GetString("ads_DAY_KEY"), "2026/3/9");
    // Without an amount the call below adds 1, so the total is 5 + 5 + 1 = 11.
    GameHelper::TodayNeedAddCountForKey("ads", 5);
    GameHelper::TodayNeedAddCountForKey("ads");
    EXPECT_EQ(GameHelper::TodayTotalCountForKey("ads"), 11);

    now = UtcMilliseconds(2026, 3, 10, 2);
    // Reading alone is enough to start the new day: it returns 0 and also moves the stored date on
    // to 2026/3/10.
    EXPECT_EQ(GameHelper::TodayTotalCountForKey("ads"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("ads_DAY_KEY"), "2026/3/10");
    GameHelper::TodayNeedAddCountForKey("ads");
    EXPECT_EQ(GameHelper::TodayTotalCountForKey("ads"), 1);
}

} // namespace
