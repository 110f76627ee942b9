/*
 * Checks the desktop versions of the SDK services, which write to a data folder what a phone would
 * send to a server. One test sends events, crashes and notifications and reads the files back line
 * by line. The other builds the services twice on one folder to show that the ids of the install
 * persist, and tries the remote values in between.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json/JsonDocument.h"
#include "engine/loop/Runtime.h"
#include "sdk/appplatform/DesktopAppPlatform.h"
#include "sdk/attribution/DesktopAttribution.h"
#include "sdk/notifications/DesktopLocalNotifications.h"
#include "sdk/platform/DesktopPlatform.h"

namespace {

using namespace Sdk;

// Gives each test an empty folder. Clearing it before as well as after matters, since saved ids or
// lines from an aborted run would change the results.
class DesktopServicesTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::remove_all(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // One JSON document per line. A file that does not exist gives an empty vector, because the
    // first read already fails.
    std::vector<Engine::Json> Lines(const char* file) const {
        std::vector<Engine::Json> lines;
        std::ifstream in(folder / file);
        for (std::string line; std::getline(in, line);) lines.push_back(Engine::Json::parse(line));
        return lines;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pomvex-sdk-desktop-" + std::to_string(getpid()));
};

TEST_F(DesktopServicesTest, EachServiceWritesWhatItIsSentAsJsonLines) {
    Engine::Runtime rt;
    const SdkServices services = DesktopPlatform::Make(rt, {.dataFolder = folder, .tokenKey = "k"});

    services.analytics->LogEvent("day_one_retention");
    // The explicit types choose the kind of each parameter: text, whole number and fraction have
    // to come back from JSON as such.
    services.analytics->LogEvent(
        "manual_ad_impression",
        {{"ad_platform", std::string("max")}, {"value", int64_t{3}}, {"revenue", 0.25}});
    // The quotes and the line break test the escaping. Written raw, the break would split this
    // record over two lines and the reader above could parse neither.
    services.crashReporting->RecordException({"std::logic_error", "first \"quoted\"\nfault"});
    // Set between the two exceptions on purpose: the id applies to later records only, so the
    // first has no user_id and the second has one.
    services.crashReporting->SetUserId("udid-1");
    services.crashReporting->RecordException({"std::out_of_range", "second"});
    services.attribution->SendEvent("passive_ad_encount", {{"placement", "GameOver"}});
    services.notifications->RegisterChannel({"Pomvex Merge", "Pomvex Merge", 3, "Pomvex Merge"});
    services.notifications->CancelAllNotifications();

    const auto events = Lines(AppPlatform::DesktopAnalytics::kFile);
    // The count is asserted, not just expected, because the next lines index into the vector.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "day_one_retention");
    EXPECT_TRUE(events[0]["parameters"].empty());
    EXPECT_EQ(events[1]["parameters"]["ad_platform"], "max");
    EXPECT_EQ(events[1]["parameters"]["value"], 3);
    EXPECT_EQ(events[1]["parameters"]["revenue"], 0.25);

    const auto crashes = Lines(AppPlatform::DesktopCrashReporting::kFile);
    ASSERT_EQ(crashes.size(), 2u);
    EXPECT_EQ(crashes[0]["type"], "std::logic_error");
    EXPECT_EQ(crashes[0]["message"], "first \"quoted\"\nfault");
    EXPECT_FALSE(crashes[0].contains("user_id"));
    EXPECT_EQ(crashes[1]["user_id"], "udid-1");

    const auto attribution = Lines(Attribution::DesktopAttribution::kFile);
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["values"]["placement"], "GameOver");

    const auto notifications = Lines(Notifications::DesktopLocalNotifications::kFile);
    ASSERT_EQ(notifications.size(), 2u);
    EXPECT_EQ(notifications[0]["action"], "register_channel");
    EXPECT_EQ(notifications[0]["importance"], 3);
    EXPECT_EQ(notifications[1]["action"], "cancel_all");
}

TEST_F(DesktopServicesTest, IdsOfThisInstallOutliveTheProcessAndTheRemoteValuesAreTheDefaults) {
    std::string attributionId, token;
    {
        // The inner block ends the first runtime and its services before the second set is made,
        // so equal ids afterwards can only have come through the folder.
        Engine::Runtime rt;
        const SdkServices services = DesktopPlatform::Make(rt, {.dataFolder = folder});
        attributionId = services.attribution->GetAttributionId();
        token = services.messaging->GetTokenAsync().Result();
        EXPECT_EQ(services.availability->CheckAndFixDependenciesAsync().Result(),
                  AppPlatform::DependencyStatus::Available);
        // No frame is run here, so these results have to be available at once.
        services.remoteConfig->SetDefaultsAsync({{"QV_PASSIVE_AD_OPEN_GAME_COUNT", "3"}}).Result();
        // False says that no new values were activated; the defaults stay in force, and the text
        // "3" reads as the number 3.
        EXPECT_FALSE(services.remoteConfig->FetchAndActivateAsync().Result());
        EXPECT_EQ(services.remoteConfig->GetValue("QV_PASSIVE_AD_OPEN_GAME_COUNT").LongValue(), 3);
        EXPECT_EQ(services.remoteConfig->GetValue("QV_NOTIFICATION_ENABLE_FOR_RETENTION_KEY")
                      .StringValue(),
                  "");
        // A key without a value has no number to give, so the conversion throws instead of passing
        // off 0 as a setting.
        EXPECT_THROW(services.remoteConfig->GetValue("missing").LongValue(), std::invalid_argument);
    }
    EXPECT_EQ(attributionId.size(), 32u);
    EXPECT_NE(attributionId, token);
    Engine::Runtime rt;
    const SdkServices again = DesktopPlatform::Make(rt, {.dataFolder = folder});
    // These calls run on fresh objects, so a newly generated id would differ from the first and
    // fail here.
    EXPECT_EQ(again.attribution->GetAttributionId(), attributionId);
    EXPECT_EQ(again.messaging->GetTokenAsync().Result(), token);
}

} // namespace
