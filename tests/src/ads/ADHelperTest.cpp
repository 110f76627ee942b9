// The ad facade: the interstitial gates, the rewarded request without gate, the order of logs,
// silence, counters and completion around a show, the counters' document, and the banner front.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "src/account/PrivilegeManager.h"
#include "src/ads/ADHelper.h"
#include "src/ads/ADManager.h"
#include "src/foundation/GameUtilities.h"
#include "src/foundation/NotificationCenter.h"
#include "src/foundation/SaveHelper.h"
#include "src/platform/AppStatusPresenter.h"
#include "src/ui/SettingManager.h"
#include "tests/src/ads/AdsFixture.h"

using namespace AdTest;
using Pelk::Ads::ADHelper;
using Passive = Pelk::Ads::ADHelper::PassiveADPlacementType;
using Manual = Pelk::Ads::ADHelper::ManualADPlacementType;
using ShowKind = Sdk::Ads::RecordingAdSdk::ShowKind;

namespace {

// Drives the ad facade with a recording ad SDK on a clock the tests move by hand, and checks which
// shows reach the SDK, what is logged and counted, and in what order the callbacks run. The facade
// asks static hooks for the game count and the skip-ads right; SetUp points them at the fields
// games and skipAds, so a test opens or closes a gate by assigning a field. A test calls
// kit->Start to have ads ready, asks for a show, and then runs the clock so that the show can end.
// Logs are cleared just before the part under test, so that only its own entries are compared.
class ADHelperTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        Game::Manager::SettingManager::ResetCache();
        // Saved so that TearDown can put it back: the hook is static, and the replacement captures
        // this fixture, which is gone after the test.
        gameCount = ADHelper::GameCount;
        ADHelper::GameCount = [this] { return games; };
        ADHelper::SkipPassiveAD = [this] { return skipAds; };
    }
    void TearDown() override {
        ADHelper::GameCount = gameCount;
        ADHelper::SkipPassiveAD = {};
        // One test registers an observer that refers to its own local variables. Removing it here
        // covers the case where an assertion ends that test early.
        Game::Manager::NotificationCenter::DefaultCenter().RemoveAllObserver(
            Game::Manager::NotificationCenter::Name::NeedSilence);
        Game::Manager::SettingManager::ResetCache();
        AdsFixture::TearDown();
    }
    // Runs the clock until real time reaches `at` seconds since the start.
    void RunUntil(double at) { runtime->RunFor(at - Engine::Time::realtimeSinceStartup()); }

    int games = 0;
    bool skipAds = false;
    std::function<int()> gameCount;
};

TEST_F(ADHelperTest, InterstitialsFollowTheirGatesAndRewardedVideosHaveNone) {
    // Where the app is when the request comes, as the life-cycle presenter saw the engine's reports.
    enum class Life { Launched, InBackground, Returned };
    struct Case {
        const char* name;
        Passive type;
        Life life;
        bool skip;
        int games;
        double at;     // real time of the request
        bool adBefore; // a full-screen ad displayed at 70 s
        // Concerns the interstitial only; the rewarded video at the end of the loop has to show in
        // every case.
        bool shows;
    };
    // Most closed rows have an open partner that differs in one condition. The earlier ad is
    // requested at 70 s, so 129 is 59 s later and still too soon, while 131.5 is past the minute.
    // In game, 9998 games are too few and 9999 enough, and 59 s after the start is too early where
    // 62 s is not.
    const Case cases[] = {
        {"game over, fresh install", Passive::GameOver, Life::Launched, false, 0, 2, false, true},
        {"game over, background", Passive::GameOver, Life::InBackground, false, 0, 2, false, false},
        {"game over, back from the background", Passive::GameOver, Life::Returned, false, 0, 2,
         false, true},
        {"game over, skip-ads right", Passive::GameOver, Life::Launched, true, 0, 2, false, false},
        {"game over, 59 s after an ad", Passive::GameOver, Life::Launched, false, 0, 129, true,
         false},
        {"game over, 61 s after an ad", Passive::GameOver, Life::Launched, false, 0, 131.5, true,
         true},
        {"in game, too few games", Passive::InnerGame, Life::Launched, false, 9998, 62, false,
         false},
        {"in game, in the first minute", Passive::InnerGame, Life::Launched, false, 9999, 59, false,
         false},
        {"in game, open", Passive::InnerGame, Life::Launched, false, 9999, 62, false, true},
        {"debug", Passive::debug, Life::Launched, false, 0, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The times go back between cases, for instance from 131.5 to 62, while RunUntil can only
        // run the clock forward. Each case therefore gets a new runtime and kit, with the old kit
        // released before the runtime and the new one made after it.
        Pelk::Utility::SingletonRegistry::ResetAll();
        kit.reset();
        runtime.reset();
        runtime = std::make_unique<Engine::Runtime>();
        kit = std::make_unique<AdTestKit>();
        // A plain pointer into the kit, so it has to be fetched again whenever the kit is
        // replaced.
        sdk = kit->sdk.get();
        sdk->defaultShow = {ShowKind::ClosedEarly, 1};
        kit->Start(*runtime);
        games = c.games;
        skipAds = false;
        AppStatusPresenter* presenter = AppStatusPresenter::Instance(); // wakes with the app
        ASSERT_TRUE(presenter);
        if (c.adBefore) {
            RunUntil(70);
            // A rewarded video serves as the earlier ad: it is not gated itself, yet it closes the
            // interstitial gate for the time after it.
            ADHelper::TryShow(Manual::Revive);
            runtime->RunFor(2);
        }
        RunUntil(c.at);
        // Set only now, after the earlier ad and the wait, so that the right applies to the
        // request under test alone.
        skipAds = c.skip;
        ServerLogManager::ResetState();
        // The engine's reports reach the presenter as on a phone: a move to the background, or
        // the launch's resume.
        Engine::Application::NotifyLaunchResume();
        // A returned app goes through both reports, the pause and its end, so it differs from one
        // that never left the foreground.
        if (c.life != Life::Launched) Engine::Application::NotifyPause(true);
        if (c.life == Life::Returned) Engine::Application::NotifyPause(false);
        ASSERT_EQ(presenter->IsForegroundState(), c.life != Life::InBackground);
        ServerLogManager::ResetState(); // the background stores the log
        // Shows are counted as a difference, because the SDK's record covers the whole case.
        const int before = kit->InterstitialShows();
        std::vector<bool> results;
        int displayed = 0;
        ADHelper::TryShow(
            c.type, [&](bool r) { results.push_back(r); }, [&] { ++displayed; });
        EXPECT_EQ(kit->InterstitialShows() - before, c.shows ? 1 : 0);
        // A refused request still runs both callbacks, each exactly once and before TryShow
        // returns, since the clock has not moved. A caller waiting for them can go on as if an ad
        // had been shown.
        if (!c.shows) {
            EXPECT_EQ(results, std::vector<bool>{true}) << "a closed gate completes with true";
            EXPECT_EQ(displayed, 1);
            EXPECT_TRUE(AdLogs().empty()) << "nothing is logged";
        }
        // Rewarded videos are never gated.
        runtime->RunFor(2);
        // The two seconds before this let an interstitial that did show come to its end. The
        // skip-ads right and the background state still stand as the case set them, so those cases
        // also prove that rewarded videos ignore them.
        const int rewardedBefore = kit->RewardedShows();
        ADHelper::TryShow(Manual::Shake);
        EXPECT_EQ(kit->RewardedShows() - rewardedBefore, 1);
        runtime->RunFor(2);
    }
}

TEST_F(ADHelperTest, AShowRunsLogsSilenceCountersAndCompletionInOrder) {
    kit->Start(*runtime);
    std::vector<std::string> events;
    // Each entry records how many logs existed at that moment, which puts the callbacks and the
    // log writes into one order that can be compared.
    auto note = [&](const std::string& what) {
        events.push_back(what + " after " + std::to_string(AdLogs().size()) + " logs");
    };
    // Only the address is used, as the observer's identity.
    static int observer;
    Game::Manager::NotificationCenter::DefaultCenter().AddObserver(
        &observer, Game::Manager::NotificationCenter::Name::NeedSilence,
        [&](const std::vector<std::any>& args) {
            note("silence " + std::any_cast<std::string>(args.at(0)));
        });
    // Cleared after the start, so that the log counts in the events begin at 0.
    ServerLogManager::ResetState();
    ADHelper::TryShow(
        Manual::Revive,
        [&](bool rewarded) {
            note(std::string("completion ") + (rewarded ? "true" : "false") + " watched " +
                 std::to_string(ADHelper::TotalWatchedManualADCount()) + " showing " +
                 (Pelk::Ads::ADManager::Instance().isADShowing ? "yes" : "no"));
        },
        [&] {
            note("display impressions " + std::to_string(ADHelper::TotalImpressionManualADCount()));
        });
    runtime->RunFor(5.5);
    // The display callback runs before the impression is counted, hence 0 there and 1 in the check
    // further down. By the completion the video already counts as watched and no ad is showing any
    // more. Only three logs exist at that point, so the rewarded and finish entries of the list
    // below are written after the completion.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "display impressions 0 after 1 logs",
                          "silence True after 2 logs",
                          "silence False after 3 logs",
                          "completion true watched 1 showing no after 3 logs",
                      }));
    EXPECT_EQ(AdLogs(), (std::vector<std::string>{
                            "ad_manual/ad_play_encount",
                            "game_ad_manual/display",
                            "ad_manual/rewarded_video_impression",
                            "game_ad_manual/rewarded",
                            "ad_manual/rewarded_video_finish",
                        }));
    // Only the game_ad_manual entries are looked at, since those are the ones expected to name the
    // placement, here in lower case.
    for (const LogEvent& r : ServerLogManager::Pending())
        if (r.event == "game_ad_manual")
            EXPECT_EQ(r.extra->at("refer").get<std::string>(), "revive");
    EXPECT_EQ(ADHelper::TotalImpressionManualADCount(), 1);
    EXPECT_NEAR(ADHelper::ManualADRewardRealtimeSinceStartup, 1.5 + 5, 0.1)
        << "the reward's close set the stamp";
}

TEST_F(ADHelperTest, AVideoClosedEarlyLogsBreakAndCountsOnlyTheImpression) {
    kit->Start(*runtime);
    // Scripted before the request, because the SDK needs to know the outcome when the show begins.
    sdk->ScriptShow(AdTestKit::ManualId(), {ShowKind::ClosedEarly, 2});
    // Starts as true, so the false expected below proves that the completion ran.
    bool result = true;
    ADHelper::TryShow(Manual::Shake, [&](bool r) { result = r; });
    // Read right after the request, before the clock moves: the display has set the stamp by then.
    // Without a reward the close must leave it as it is.
    const float displayedAt = ADHelper::ManualADRewardRealtimeSinceStartup;
    runtime->RunFor(3);
    EXPECT_FALSE(result);
    EXPECT_EQ(ADHelper::TotalImpressionManualADCount(), 1);
    EXPECT_EQ(ADHelper::TotalWatchedManualADCount(), 0);
    EXPECT_EQ(ADHelper::ManualADRewardRealtimeSinceStartup, displayedAt)
        << "the stamp stays as the display set it";
    const auto logs = AdLogs();
    // Exactly one entry, so neither a missing break log nor a doubled one passes.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "game_ad_manual/break"), 1);
}

TEST_F(ADHelperTest, WithNoAdReadyTheDefaultTipCallbackRunsAfterTheCompletion) {
    std::vector<std::string> order;
    ADHelper::DefaultManualNotReadyCallback = [&] { order.push_back("tip"); };
    // The kit was not started in this test, which is why no ad is ready. The request is then
    // answered within the call, and no clock run is needed.
    ADHelper::TryShow(Manual::Revive, [&](bool r) { order.push_back(r ? "true" : "false"); });
    EXPECT_EQ(order, (std::vector<std::string>{"false", "tip"}));
    // Nothing was displayed, so there is no display or impression entry, but the attempt is still
    // closed with a break.
    EXPECT_EQ(AdLogs(), (std::vector<std::string>{"ad_manual/ad_play_encount",
                                                  "ad_manual/encount_not_impression",
                                                  "game_ad_manual/break"}));
}

TEST_F(ADHelperTest, TheCountersAreWrittenByTheSavePassOnlyOnceLoaded) {
    // A save pass before loading must leave the key alone; writing the unloaded counters would
    // replace the stored ones with zeros.
    Game::Helper::SaveHelper::Save();
    EXPECT_FALSE(ADHelper::SAVE_KEY.HasSavedData()) << "nothing loaded, nothing written";
    kit->Start(*runtime); // loads the counters
    ADHelper::TryShow(Passive::GameOver);
    runtime->RunFor(6);
    Game::Helper::SaveHelper::Save();
    ASSERT_TRUE(ADHelper::SAVE_KEY.HasSavedData());
    // The counters are reset in memory and loaded again, so the values below can only come from
    // the saved document.
    ADHelper::ResetState();
    ADHelper::Load();
    EXPECT_EQ(ADHelper::TotalImpressionPassiveADCount(), 1);
    EXPECT_EQ(ADHelper::TotalWatchedPassiveADCount(), 1);
    // Searches the raw text to pin the stored key letter by letter. A changed spelling in the code
    // would no longer find the count in documents saved earlier.
    EXPECT_NE(Engine::PlayerPrefs::GetString("ZB.WQ.ADHelper")
                  .find(R"("manual_ad_rewarded_by_coupue_count":0)"),
              std::string::npos);
}

TEST_F(ADHelperTest, TheBannerHeightFollowsTheScreenTheAdSdkReports) {
    kit->Start(*runtime);
    // The banner has to be showing first, since the height is 0 without one, as the last check
    // confirms.
    ASSERT_TRUE(ADHelper::TryShowBanner(false));
    struct Case {
        float density;
        bool tablet;
        float height; // reference units on a 960-pixel-high screen with no unsafe area
    };
    // The screen height is divided by the density: 960 / 2 = 480, so a phone banner of 50 becomes
    // 50 * 1560 / 480 = 162.5 and a tablet banner of 90 becomes 292.5. At density 1.5 the divisor
    // is 640 and the result 121.875. A density of 0 cannot be divided by, so a fixed height stands
    // in.
    const Case cases[] = {
        {2, false, 50 * 1560.0f / 480},
        {2, true, 90 * 1560.0f / 480},
        {1.5f, false, 50 * 1560.0f / 640},
        {0, false, 168}, // density unknown
    };
    Engine::Screen::SetSize(540, 960);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.density) + (c.tablet ? " tablet" : " phone"));
        sdk->screenDensity = c.density;
        sdk->tablet = c.tablet;
        // The banner is not shown again between cases, so the height has to follow the SDK's
        // present values and not those from when the banner appeared.
        EXPECT_FLOAT_EQ(Pelk::Utility::GameUtilities::BannerHeight(), c.height);
    }
    // A plain hide, not a temporary one.
    ADHelper::HideBanner(false);
    EXPECT_FLOAT_EQ(Pelk::Utility::GameUtilities::BannerHeight(), 0) << "no banner shows";
}

TEST_F(ADHelperTest, TheBannerFrontCountsTemporaryHidesAndHonoursTheSkipAdsRight) {
    kit->Start(*runtime);
    std::vector<bool> raised;
    ADHelper::OnBannerShow().Subscribe([&](bool shown) { raised.push_back(shown); });
    // Temporary hides add up: after two of them the first temporary show only brings the count
    // from 2 to 1 and is refused, and the second brings it to 0 and shows the banner.
    ADHelper::HideBanner(true);
    ADHelper::HideBanner(true);
    EXPECT_FALSE(ADHelper::TryShowBanner(true)) << "one temporary hide is still pending";
    EXPECT_TRUE(ADHelper::TryShowBanner(true));
    EXPECT_TRUE(ADHelper::TryShowBanner(false)) << "already showing";
    // The third request was answered with true because the banner was up already, without a second
    // call to the SDK.
    EXPECT_EQ(sdk->CountOf("ShowBanner"), 1);
    ADHelper::HideBanner(false);
    skipAds = true;
    EXPECT_FALSE(ADHelper::TryShowBanner(false));
    // Only real changes are raised: the hides before any banner, the repeated show and the request
    // refused by the skip-ads right add nothing.
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_FALSE(ADHelper::IsBannerShowing());
}

} // namespace

// The policy's first look at the skip-ads right makes the privilege manager, whose document the save
// pass then keeps; before that no privilege document exists to be written.
TEST_F(ADHelperTest, TheFirstSkipAdsCheckMakesThePrivilegeManagerWhoseDocumentTheSavePassKeeps) {
    using Pelk::Global::PrivilegeManager;
    struct Case {
        const char* name;
        std::function<void()> check;
    };
    // All three ways in have to ask for the right themselves. The in-game row counts although its
    // other gates are closed at this time, so the right is looked up even for a request that will
    // not show.
    const Case cases[] = {
        {"game-over interstitial", [] { ADHelper::TryShow(Passive::GameOver); }},
        {"in-game interstitial", [] { ADHelper::TryShow(Passive::InnerGame); }},
        {"banner", [] { ADHelper::TryShowBanner(false); }},
    };
    ADHelper::SkipPassiveAD = {}; // the privilege manager's own answer
    kit->Start(*runtime);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager is destroyed before its key is deleted, because a living one would have its
        // document written again by the save pass. The pass that follows shows that nothing comes
        // back without it.
        if (PrivilegeManager::IsNotNull()) PrivilegeManager::Instance().DestroyImmediate();
        Engine::PlayerPrefs::DeleteKey("ZB.WQ.PrivilegeManager");
        Game::Helper::SaveHelper::Save();
        EXPECT_FALSE(Engine::PlayerPrefs::HasKey("ZB.WQ.PrivilegeManager"));
        c.check();
        EXPECT_TRUE(PrivilegeManager::IsNotNull());
        Game::Helper::SaveHelper::Save();
        // The check grants nothing, so the document that appears holds an empty dictionary.
        EXPECT_EQ(Engine::PlayerPrefs::GetString("ZB.WQ.PrivilegeManager"),
                  R"({"privilege_info_dict":{}})");
    }
}
