// The loaders over the mediation SDK: load back-off, the one completion of each show, the ad log,
// the banner, and the revenue reports.
#include <gtest/gtest.h>

#include "src/ads/ADManager.h"
#include "src/ads/MediatedADLoader.h"
#include "src/ads/MediatedBannerLoader.h"
#include "src/ads/MediationPlatform.h"
#include "tests/src/ads/AdsFixture.h"

using namespace AdTest;
using Pelk::Ads::ADPlacement;
using Pelk::Ads::ADType;
using Pelk::Ads::MediatedADLoader;
using Sdk::Ads::RecordingAdSdk;
using ShowKind = RecordingAdSdk::ShowKind;

namespace {

// These tests run ad loaders against the recording SDK and compare what it was asked to do with
// what came out: completions, ad logs, analytics events and bridge reports. The SDK delivers its
// callbacks in the runtime's frames, so nothing scripted happens until a test moves the clock.
// Most tests start the SDK directly and make their own loaders; the revenue tests go through the
// ad manager. Load outcomes are scripted before the loader exists, since making it leads to the
// first load.
class LoaderTest : public AdsFixture {
protected:
    // The "ad_impression" events the app-platform analytics received, in order.
    std::vector<Sdk::AppPlatform::RecordingAnalytics::Event> Impressions() const {
        std::vector<Sdk::AppPlatform::RecordingAnalytics::Event> found;
        for (const auto& e : analytics->events)
            if (e.name == "ad_impression") found.push_back(e);
        return found;
    }
    // The SDK started directly, without the ad manager.
    void StartSdk() {
        // The frame lets callbacks of the SDK's start run before a test makes its loaders.
        sdk->InitializeSdk();
        runtime->RunFrames(1);
    }
    // Entries must match in full as "name/label", so a longer label with the same beginning is not
    // counted.
    int Count(const std::vector<std::string>& logs, const std::string& entry) {
        return static_cast<int>(std::count(logs.begin(), logs.end(), entry));
    }
};

// The pause after failure n is 2 to the power n seconds, capped at 64: the sixth failure waits 64
// s and the seventh waits 64 s again. The scripted outcomes are used in order: seven failures, one
// fill, one more failure.
TEST_F(LoaderTest, LoadFailuresReloadAfterADoublingPauseThatASuccessResets) {
    const std::string unit = "unit-r";
    sdk->ScriptLoad(unit, RecordingAdSdk::LoadOutcome::Fail(Sdk::Ads::ErrorCode::NoFill, 7, 0));
    sdk->ScriptLoad(unit, RecordingAdSdk::LoadOutcome::Fill(0));
    sdk->ScriptLoad(unit,
                    RecordingAdSdk::LoadOutcome::Fail(Sdk::Ads::ErrorCode::NetworkError, 1, 0));
    StartSdk();
    MediatedADLoader loader(ADPlacement::Manual, ADType::RewardedVideo, unit);
    // The seven pauses add up to 190 s, so the eighth load, the one that fills, is asked for at
    // about 190 s. The last second leaves room for it to arrive.
    runtime->RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    ASSERT_TRUE(loader.IsReady());
    EXPECT_EQ(loader.rewardedAdRetryAttempt, 0) << "the success reset the count";
    bool result = true;
    loader.Show([&](bool r) { result = r; });
    runtime->RunFor(5.5); // watched; hidden reloads at once, which fails once
    EXPECT_TRUE(result);
    runtime->RunFor(3);

    const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64};
    std::vector<double> gaps = GapsBetween("LoadRewardedAd", unit);
    // Ten loads give nine gaps: the seven pauses, then the gap from the successful load to the
    // reload after the close, then the pause after that reload failed. The middle one depends on
    // how long the ad was shown, so only the others are checked.
    ASSERT_EQ(gaps.size(), expected.size() + 2);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(gaps[i], expected[i], 0.05) << "after failure " << i + 1;
    EXPECT_NEAR(gaps.back(), 2, 0.05) << "a failure after a success waits 2 s again";

    const auto logs = AdLogs();
    // A failed load is logged under "max", with no_fill for NoFill and the code's own name for
    // NetworkError. The counts match the scripted failures, so each one is logged once.
    EXPECT_EQ(Count(logs, "ad_ad_error/rewarded_video_error_max_no_fill"), 7);
    EXPECT_EQ(Count(logs, "ad_ad_error/rewarded_video_error_max_NetworkError"), 1);
}

// A rewarded show ends true only if the reward came before the close, while an interstitial ends
// true on a plain close. A display failure ends either type false. The two loaders serve all the
// cases in turn, so the test also shows that a loader can load and show again after each outcome.
TEST_F(LoaderTest, EachShowCompletesOnceWithWhatTheSdkReported) {
    struct Case {
        const char* name;
        ADType type;
        RecordingAdSdk::ShowOutcome outcome;
        bool result;
        const char* label; // the extra ad log, or null
    };
    const Case cases[] = {
        {"watched",
         ADType::RewardedVideo,
         {ShowKind::Complete, 5},
         true,
         "ad_manual/rewarded_video_finish"},
        {"closed early", ADType::RewardedVideo, {ShowKind::ClosedEarly, 2}, false, nullptr},
        {"display failure",
         ADType::RewardedVideo,
         {ShowKind::DisplayFail, 0, 8},
         false,
         "ad_ad_error/rewarded_video_error_FakeNetA_DisplayError"},
        {"hidden twice", ADType::RewardedVideo, {ShowKind::HiddenTwice, 1}, true, nullptr},
        {"failure then hidden",
         ADType::RewardedVideo,
         {ShowKind::DisplayFailThenHidden, 0, 4711},
         false,
         "ad_ad_error/rewarded_video_error_FakeNetA_4711"},
        // The reward after the close comes too late for this show.
        {"reward after hidden",
         ADType::RewardedVideo,
         {ShowKind::RewardAfterHidden, 1},
         false,
         nullptr},
        {"interstitial closed", ADType::Interstitial, {ShowKind::ClosedEarly, 1}, true, nullptr},
        {"interstitial failure",
         ADType::Interstitial,
         {ShowKind::DisplayFail, 0, 204},
         false,
         "ad_ad_error/rewarded_video_error_FakeNetA_no_fill"},
    };
    StartSdk();
    MediatedADLoader rewarded(ADPlacement::Manual, ADType::RewardedVideo, "unit-r");
    MediatedADLoader interstitial(ADPlacement::Passive, ADType::Interstitial, "unit-i");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediatedADLoader& loader = c.type == ADType::RewardedVideo ? rewarded : interstitial;
        // Time for the first load, or for the reload that follows the previous case's show. A
        // loader that did not recover from that outcome fails the check below.
        runtime->RunFor(1.1); // loaded
        ASSERT_TRUE(loader.IsReady());
        sdk->ScriptShow(c.type == ADType::RewardedVideo ? "unit-r" : "unit-i", c.outcome);
        // Cleared after loading and right before the show, so the first ad log left is this show's
        // impression.
        ServerLogManager::ResetState();
        std::vector<bool> results;
        loader.Show([&](bool r) { results.push_back(r); });
        // The extra half second lets callbacks that follow the end of the show arrive, such as a
        // second close, so a second completion would be seen in results.
        runtime->RunFor(c.outcome.seconds + 0.5);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
        const auto logs = AdLogs();
        ASSERT_FALSE(logs.empty());
        EXPECT_EQ(logs[0], c.type == ADType::RewardedVideo ? "ad_manual/rewarded_video_impression"
                                                           : "ad_passive/interstitial_impression");
        // A null label makes no claim about the logs: "hidden twice" ends true and has null here.
        // The absence of the finish log is checked only for shows that end false.
        if (c.label) {
            EXPECT_EQ(Count(logs, c.label), 1);
        }
        if (!c.result) {
            EXPECT_EQ(Count(logs, "ad_manual/rewarded_video_finish"), 0);
        }
    }
    // This loader has loaded and shown ads from FakeNetA by now, yet its network name stays empty.
    // A rewarded loader does store the name.
    EXPECT_FALSE(interstitial.netWorkName.has_value()) << "interstitial logs carry no platform";
}

// Both loaders are rewarded and hear the same SDK, so each has to filter the callbacks by its own
// unit. Without that, one unit's failure would raise the other's retry count, and one unit's close
// could run the other's completion.
TEST_F(LoaderTest, ALoaderActsOnlyOnItsOwnAdUnitAndACompletionRunsOnce) {
    StartSdk();
    sdk->ScriptLoad("unit-b", RecordingAdSdk::LoadOutcome::Fail(Sdk::Ads::ErrorCode::Timeout));
    MediatedADLoader revive(ADPlacement::Manual, ADType::RewardedVideo, "unit-a");
    MediatedADLoader other(ADPlacement::Passive, ADType::RewardedVideo, "unit-b");
    runtime->RunFor(1.1);
    EXPECT_EQ(revive.rewardedAdRetryAttempt, 0) << "the other unit's failure is not this one's";
    EXPECT_EQ(other.rewardedAdRetryAttempt, 1);
    EXPECT_EQ(revive.netWorkName, "FakeNetA");

    int revived = 0;
    // Adding the bool counts only completions with true, so revived stays 1 unless the reward is
    // granted a second time.
    revive.Show([&](bool rewarded) { revived += rewarded; });
    runtime->RunFor(5.5);
    EXPECT_EQ(revived, 1);
    runtime->RunFor(3); // the other unit's ad loads after its back-off
    ASSERT_TRUE(other.IsReady());
    int otherResults = 0;
    other.Show([&](bool) { ++otherResults; });
    runtime->RunFor(5.5);
    EXPECT_EQ(otherResults, 1);
    EXPECT_EQ(revived, 1) << "the other unit's close does not run the revive completion again";
}

TEST_F(LoaderTest, TheIlrdRecordsTheLastAdAndAnEmptyIdMakesNothing) {
    StartSdk();
    MediatedADLoader loader(ADPlacement::Manual, ADType::RewardedVideo, "unit-r");
    // There is no ilrd before the first load has filled, so callers must handle an empty result.
    EXPECT_FALSE(loader.GetIlrd());
    runtime->RunFor(1.1);
    // The comparison is on the exact text, so member order counts and a missing placement is
    // written as null, not left out.
    EXPECT_EQ(*loader.GetIlrd(),
              R"({"adUnitIdentifier":"unit-r","networkName":"FakeNetA","networkPlacement":"np1",)"
              R"("creativeIdentifier":"cr1","placement":null,"revenue":0.0015})");
    // The ad log carries the loader's network, mediation source and ilrd, in this order.
    ServerLogManager::ResetState();
    // An empty completion is accepted. No frame runs before the log is read, so the impression is
    // logged inside Show itself.
    loader.Show({});
    const auto pending = ServerLogManager::Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].event + "/" + pending[0].label, "ad_manual/rewarded_video_impression");
    std::vector<std::pair<std::string, std::string>> extras;
    for (const auto& [key, value] : pending[0].extra->items())
        extras.emplace_back(key, value.get<std::string>());
    EXPECT_EQ(
        extras,
        (std::vector<std::pair<std::string, std::string>>{
            {"ad_platform", "FakeNetA"}, {"ad_mediation", "max"}, {"ad_ird", *loader.GetIlrd()}}));

    // Taken after the first loader's calls, so the comparison at the end covers only the two
    // objects made with an empty id.
    const int callsBefore = static_cast<int>(sdk->calls.size());
    MediatedADLoader empty(ADPlacement::Manual, ADType::RewardedVideo, "");
    Pelk::Ads::MediatedBannerLoader banner("");
    EXPECT_FALSE(empty.IsReady());
    // An empty id makes the two kinds differ: the full-screen loader is not ready, but the banner
    // loader reports ready and its ShowBanner does nothing at the SDK.
    EXPECT_TRUE(banner.IsReady());
    // Starts as true so that the false below proves the completion ran, and without a frame in
    // between.
    bool result = true;
    empty.Show([&](bool r) { result = r; });
    banner.ShowBanner();
    EXPECT_FALSE(result) << "not ready: completed with false at once";
    EXPECT_EQ(static_cast<int>(sdk->calls.size()), callsBefore) << "nothing reached the SDK";
}

TEST_F(LoaderTest, ABannerIsCreatedHiddenAndMadeAgainAfterItWasDestroyed) {
    StartSdk();
    Pelk::Ads::MediatedBannerLoader banner("unit-banner");
    // Making the loader already creates the banner in the SDK. The later checks ask for the state
    // again, because the SDK has none for the unit once the banner is destroyed.
    const auto* state = sdk->Banner("unit-banner");
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->shown);
    EXPECT_EQ(state->extras.at("adaptive_banner"), "false");
    EXPECT_EQ(state->background, (Sdk::Ads::BannerColor{0, 0, 0, 0}));
    banner.ShowBanner();
    EXPECT_TRUE(sdk->Banner("unit-banner")->shown);
    banner.AntiRegistered();
    EXPECT_FALSE(sdk->Banner("unit-banner"));
    banner.ShowBanner();
    ASSERT_TRUE(sdk->Banner("unit-banner"));
    EXPECT_TRUE(sdk->Banner("unit-banner")->shown);
    // One creation by the constructor and one by the ShowBanner after AntiRegistered. The first
    // ShowBanner reused the existing banner.
    EXPECT_EQ(sdk->CountOf("CreateBanner"), 2);
}

// One shown ad gives two "ad_impression" events, first the mediation platform's with nine
// parameters, then the loader's with six, and a single bridge report. The indexes below rely on
// that order.
TEST_F(LoaderTest, RevenueGoesToTheAnalyticsTwiceAndToTheBridgeOnce) {
    kit->Start(*runtime);
    Pelk::Ads::ADManager& manager = Pelk::Ads::ADManager::Instance();
    ASSERT_EQ(manager.manualADLoaders.size(), 1u);
    // Drops what the start sent, so only events of this show are left.
    analytics->events.clear();
    manager.manualADLoaders[0]->Show([](bool) {});
    // Two frames are enough: the revenue is reported when the ad is displayed, long before it is
    // closed.
    runtime->RunFrames(2);

    const auto impressions = Impressions();
    ASSERT_EQ(impressions.size(), 2u);
    ASSERT_EQ(kit->bridge->reports.size(), 1u);
    const auto& platform = *impressions[0].parameters;
    const auto& loader = *impressions[1].parameters;
    std::vector<std::string> names;
    for (const auto& p : platform) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                               "ad_format", "value", "currency", "max_country_code",
                                               "creative_identifier", "network_placement"}));
    // Index 6 is max_country_code in the list above; its value is the country code of the
    // recording SDK, which the next test removes.
    EXPECT_EQ(std::get<std::string>(platform[6].value), "ZZ");
    ASSERT_EQ(loader.size(), 6u);
    EXPECT_EQ(std::get<std::string>(loader[0].value), Pelk::Ads::MediationPlatform::kVendorName);
    EXPECT_EQ(std::get<std::string>(loader[2].value), AdTestKit::ManualId());
    EXPECT_DOUBLE_EQ(std::get<double>(loader[4].value), 0.0015);
    EXPECT_EQ(std::get<std::string>(loader[5].value), "USD");
    EXPECT_EQ(kit->bridge->reports[0].attributionPlatform, MediatedADLoader::kAttributionPlatform);
    // The device id that the fixture set through UDIDManager, not the account id.
    EXPECT_EQ(kit->bridge->reports[0].attributionUserId, "device-1");
}

// The bridge's error must end in the error funnel and not escape into the SDK callback, where it
// could cost the player the completion or the analytics an event.
TEST_F(LoaderTest, ARevenueReportThatFailsIsReportedAndTheShowStillCompletes) {
    // Cleared before the start, so the ad manager never sees a country code in this test.
    sdk->countryCode.reset();
    kit->Start(*runtime);
    analytics->events.clear();
    kit->bridge->error = std::make_exception_ptr(std::runtime_error("bridge down"));
    bool result = false;
    Pelk::Ads::ADManager::Instance().manualADLoaders[0]->Show([&](bool r) { result = r; });
    // Long enough for the ad to be watched to the end, since the completion comes with the close
    // and not with the failed revenue report.
    runtime->RunFor(5.5);
    EXPECT_TRUE(result);
    EXPECT_EQ(ReportMessages(), (std::vector<std::string>{"bridge down"}));
    const auto impressions = Impressions();
    ASSERT_EQ(impressions.size(), 2u) << "the analytics still got both events";
    for (const auto& p : *impressions[0].parameters)
        EXPECT_NE(p.name, "max_country_code") << "an unknown country code is left out";
}

} // namespace
