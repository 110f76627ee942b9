// The ad manager: its start, the loaders it builds from the configuration, the first-ready choice of
// a show, the analytics around it, and the banner operations.
#include <gtest/gtest.h>

#include "server/AdvertiseConfig.h"
#include "src/ads/ADConfigManager.h"
#include "src/ads/ADManager.h"
#include "src/ads/MediationPlatform.h"
#include "tests/src/ads/AdsFixture.h"

using namespace AdTest;
using Pelk::Ads::ADManager;
using Pelk::Ads::ADPlacement;
using Sdk::Ads::RecordingAdSdk;

namespace {

// A test that needs its own configuration calls StoreConfig before anything creates
// ADConfigManager, because that instance reads the store only when it is made. The other tests run
// on the built-in configuration.
class ManagerTest : public AdsFixture {
protected:
    // A stored configuration (as an earlier launch left it) whose entries all verify.
    void StoreConfig(const std::string& manualMediation, const std::string& bannerMediation) {
        // The check id is computed with the shipped salt, the one AdTestKit gives to
        // AdConfigHelper, so VerifyId accepts every entry built here.
        auto entry = [](const std::string& id) {
            return R"({"id":")" + id + R"(","check_id":")" +
                   PomvexServer::AdvertiseConfig::CheckIdFor(id, ShippedSalt()) + R"("})";
        };
        // The ids ending in 1, 2 and 3 stand for the rewarded, interstitial and banner units. Both
        // mediation arguments go in unquoted and must be complete JSON arrays, such as "[]". Those
        // lists decide which loaders are built and in what order; an id without a mediation item
        // gets no loader. There is no passive part.
        const std::string text =
            R"({"manual_ad":{"reward_video":{"max":)" + entry("aaaaaaaaaaaaaaa1") +
            R"(},"interstitial":{"max":)" + entry("aaaaaaaaaaaaaaa2") + R"(},"mediation":)" +
            manualMediation + R"(},"banner_ad":{"banner_video":{"max":)" +
            entry("aaaaaaaaaaaaaaa3") + R"(},"mediation":)" + bannerMediation + "}}";
        Game::Helper::GameHelper::SetPlayerPrefForString(
            Pelk::Ads::ADConfigManager::Keys::AD_CONFIG_KEY, text);
    }
};

TEST_F(ManagerTest, BeforeTheSdkStartsEveryShowCompletesWithFalseAtOnce) {
    // The SDK needs three seconds to start and only one frame runs, so neither placement can have
    // an ad when it is asked to show.
    sdk->startDelay = 3.0;
    ADManager::Instance().Initialize(true).Forget();
    runtime->RunFrames(1);
    for (ADPlacement placement : {ADPlacement::Manual, ADPlacement::Passive}) {
        SCOPED_TRACE(Pelk::Ads::ToLogText(placement));
        // Clearing the records per placement keeps the first pass's two entries out of the second
        // pass's exact comparison.
        ServerLogManager::ResetState();
        std::vector<bool> results;
        int notReady = 0;
        ADManager::Instance().TryShow(
            placement, [&](bool r) { results.push_back(r); }, [] { FAIL() << "nothing shows"; },
            [&] { ++notReady; });
        // No frame runs between TryShow and this check, so the completion must have been called
        // inside TryShow itself. A completion put off to a later frame would leave the list empty.
        EXPECT_EQ(results, std::vector<bool>{false});
        // Only the manual placement reports that nothing is ready; a passive show fails without
        // calling that callback.
        EXPECT_EQ(notReady, placement == ADPlacement::Manual ? 1 : 0);
        const std::string P = Pelk::Ads::ToLogText(placement);
        EXPECT_EQ(AdLogs(), (std::vector<std::string>{"ad_" + P + "/ad_play_encount",
                                                      "ad_" + P + "/encount_not_impression"}));
        EXPECT_FALSE(ADManager::Instance().isADShowing);
    }
    // Attribution events are not cleared between the passes, so the last one belongs to the
    // passive placement. It is the encount, with no impression after it, because nothing was
    // shown.
    ASSERT_FALSE(attribution->events.empty());
    EXPECT_EQ(attribution->events.back().first, "passive_ad_encount");
}

TEST_F(ManagerTest, TheFirstReadyLoaderOfThePlacementShows) {
    // Two manual loaders: a rewarded video whose first load fails, then an interstitial.
    StoreConfig(R"([{"source":"max","type":1},{"source":"max","type":0}])", "[]");
    sdk->ScriptLoad("aaaaaaaaaaaaaaa1",
                    RecordingAdSdk::LoadOutcome::Fail(Sdk::Ads::ErrorCode::NoFill, 1));
    // Start runs the clock for 1.5 s, enough for the interstitial to load but not for the rewarded
    // unit to recover from its failed first load.
    kit->Start(*runtime);
    ADManager& manager = ADManager::Instance();
    ASSERT_EQ(manager.manualADLoaders.size(), 2u);
    // Empty callbacks are allowed; the show goes on without them.
    manager.TryShow(ADPlacement::Manual, {}, {}, {});
    EXPECT_EQ(sdk->calls.back().op, "ShowInterstitial") << "only the second was ready";
    EXPECT_TRUE(manager.isADShowing);
    // The recorded ad closes within these 5.5 s, which clears isADShowing and lets the next show
    // begin.
    runtime->RunFor(5.5);
    EXPECT_FALSE(manager.isADShowing);
    runtime->RunFor(2.0); // both loaded again
    manager.TryShow(ADPlacement::Manual, {}, {}, {});
    EXPECT_EQ(sdk->calls.back().op, "ShowRewardedAd") << "with both ready, the first shows";
    EXPECT_EQ(sdk->calls.back().args, (std::vector<std::string>{"null", "null"}))
        << "no placement name and no custom data";
}

TEST_F(ManagerTest, ARetriedStartRunsOnceAndStartsTheSdkOnce) {
    // With a start that takes a second, the second Initialize and the direct Init both arrive
    // while the first is still under way, which is the overlap being tested.
    sdk->startDelay = 1.0;
    ADManager& manager = ADManager::Instance();
    Engine::Task<void> first = manager.Initialize(true);
    Engine::Task<void> second = manager.Initialize(true);
    Pelk::Ads::MediationPlatform::Instance().Init("device-1");
    runtime->RunFor(2.5);
    // No frame runs after this call, so its completion below shows that a start after a finished
    // one returns at once.
    Engine::Task<void> third = manager.Initialize(true);
    EXPECT_TRUE(first.IsCompleted() && second.IsCompleted() && third.IsCompleted());
    EXPECT_FALSE(first.IsFaulted());
    EXPECT_EQ(sdk->CountOf("InitializeSdk"), 1);
    EXPECT_EQ(manager.manualADLoaders.size(), 1u);
    EXPECT_EQ(manager.passiveADLoaders.size(), 1u);
    EXPECT_EQ(manager.bannerLoaders.size(), 1u);
    // A repeated start must not build the loaders again: a second rewarded loader would request a
    // second ad for the same unit.
    EXPECT_EQ(sdk->CountOf("LoadRewardedAd"), 1);
    EXPECT_TRUE(Pelk::Ads::MediationPlatform::Instance().isInitialized);
    EXPECT_EQ(sdk->extraParameters.at("disable_audio_session"), "true");
    EXPECT_EQ(sdk->userId, "device-1");
    EXPECT_EQ(sdk->sdkKey, ShippedSettings().GetString("ad_sdk_key"));
    EXPECT_EQ(sdk->calls[0].args, std::vector<std::string>{"well-formed"})
        << "the call log names the key's form, not the key";
}

TEST_F(ManagerTest, EncountAndImpressionGoToAttributionAndAnalyticsThroughTheFacade) {
    kit->Start(*runtime);
    // The hold has to be in place before Init asks for availability, or the answer could arrive
    // before the show and the waiting would go untested.
    availability->hold = true; // the app-platform check has not answered yet
    AppPlatformHelper::Init();
    // The start has written records of its own; dropping them leaves only those of the show.
    ServerLogManager::ResetState();
    ADManager::Instance().TryShow(ADPlacement::Passive, {}, {}, {});
    auto names = [](const auto& events) {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.first);
        return out;
    };
    const std::vector<std::string> sent{"passive_ad_encount", "passive_ad_impression"};
    EXPECT_EQ(names(attribution->events), sent);
    EXPECT_TRUE(analytics->events.empty()) << "analytics waits for the availability check";
    // Once the answer is in, the analytics events held back so far are delivered, in the order in
    // which they were raised.
    availability->Complete();
    runtime->RunFrames(2);
    std::vector<std::string> logged;
    for (const auto& e : analytics->events)
        if (e.name != "ad_impression") logged.push_back(e.name); // the revenue report's own
    EXPECT_EQ(logged, sent);
    std::vector<std::string> trackers;
    for (const LogEvent& r : ServerLogManager::Pending())
        if (r.event == "af_tracker" || r.event == "firebase_tracker")
            trackers.push_back(r.event + "/" + r.label);
    // The order shows the wait: both af_tracker records were written during the show, and the
    // firebase_tracker ones only after the availability answer, so the two kinds do not alternate.
    EXPECT_EQ(trackers, (std::vector<std::string>{"af_tracker/passive_ad_encount",
                                                  "af_tracker/passive_ad_impression",
                                                  "firebase_tracker/passive_ad_encount",
                                                  "firebase_tracker/passive_ad_impression"}));
}

TEST_F(ManagerTest, AnAnalyticsErrorInAShowIsReportedAndTheShowGoesOn) {
    kit->Start(*runtime);
    AppPlatformHelper::Init();
    attribution->error = std::make_exception_ptr(std::runtime_error("attribution down"));
    analytics->error = std::make_exception_ptr(std::runtime_error("analytics down"));
    std::vector<bool> results;
    int displayed = 0;
    ServerLogManager::ResetState();
    ADManager::Instance().TryShow(
        ADPlacement::Manual, [&](bool r) { results.push_back(r); }, [&] { ++displayed; }, {});
    // The displayed callback has already run before any further frame, so neither error cut
    // TryShow short.
    EXPECT_EQ(displayed, 1);
    runtime->RunFrames(1);
    EXPECT_EQ(sdk->ShowingUnit(), AdTestKit::ManualId());
    runtime->RunFor(5.5);
    EXPECT_EQ(results, std::vector<bool>{true});
    // The attribution SDK's errors reach the ad flow, which reports them; the analytics' the
    // facade ignores.
    const auto messages = ReportMessages();
    // An encount and an impression each raise one attribution error, hence two reports. The
    // fixture's crash reporter collects them, and the completion above still received true exactly
    // once.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "attribution down"), 2)
        << "encount and impression";
    EXPECT_EQ(AdLogs(), (std::vector<std::string>{"ad_manual/ad_play_encount",
                                                  "ad_manual/rewarded_video_impression",
                                                  "ad_manual/rewarded_video_finish"}));
}

TEST_F(ManagerTest, BannerLoadersComeOnlyFromBannerItemsAndWhenAskedFor) {
    struct Case {
        const char* mediation;
        bool initBanner;
        size_t loaders;
    };
    // Type 2 is a banner item. The second case shows that the type is checked, not just the part
    // the item stands in; the third that a valid item is left alone when the start does not ask
    // for banners.
    const Case cases[] = {
        {R"([{"source":"max","type":2}])", true, 1},
        {R"([{"source":"max","type":0}])", true, 0}, // an interstitial item in the banner part
        {R"([{"source":"max","type":2}])", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mediation + std::string(c.initBanner ? " banner" : " no banner"));
        Pelk::Utility::SingletonRegistry::ResetAll();
        // The old kit must be gone before the new one is made. Assigning directly would build the
        // new kit first and then run the old one's destructor, whose AdServices::Reset would
        // remove the services just installed.
        kit.reset(); // a new process: the SDK starts again
        kit = std::make_unique<AdTestKit>();
        // The fixture's raw pointer still refers to the destroyed kit's SDK until it is set again.
        sdk = kit->sdk.get();
        StoreConfig(R"([{"source":"max","type":1}])", c.mediation);
        ADManager::Instance().Initialize(c.initBanner).Forget();
        runtime->RunFor(1.5);
        ADManager& manager = ADManager::Instance();
        EXPECT_EQ(manager.bannerLoaders.size(), c.loaders);
        EXPECT_EQ(manager.TryShowBanner(), c.loaders > 0);
        EXPECT_FALSE(manager.TryShowBanner()) << "already showing, or no banner";
        // The refused second call does not reach the SDK, so one loader means exactly one
        // ShowBanner and no loader means none.
        EXPECT_EQ(sdk->CountOf("ShowBanner"), static_cast<int>(c.loaders));
        EXPECT_EQ(manager.IsBannerShowing(), c.loaders > 0);
        // This runs in all three cases, so destroying is also allowed when no banner was ever
        // built.
        manager.DestroyBanner();
        EXPECT_FALSE(manager.IsBannerShowing());
    }
}

} // namespace
