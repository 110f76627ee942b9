// The ad mediation SDK stand-in: its own rules (callbacks never inside the call, one start, one
// full-screen ad at a time, readiness per unit) and the desktop placeholder with its countdown, its
// close button, the app's pause around it and the banner bar.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/json/JsonDocument.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/ui/EventSystem.h"
#include "sdk/ads/DesktopAdRevenueBridge.h"
#include "sdk/ads/DesktopAdSdk.h"
#include "sdk/ads/RecordingAdSdk.h"

namespace {

using Sdk::Ads::RecordingAdSdk;

// Runs the recording and the desktop ad SDK on an Engine::Runtime and checks what they report and
// in which order. The recorder turns the callbacks it hears into short strings in one list, so a
// test compares a whole sequence at once. Listeners are attached before InitializeSdk, and a test
// then moves time on with RunFrames or RunFor before it looks for callbacks. Pause, time scale and
// screen density are static engine state that the desktop tests read or change besides the SDK.
// The revenue bridge is tested without a runtime: it writes to a folder and the test reads the
// file back.
struct Recorder {
    std::vector<std::string> seen;
    void Attach(Sdk::Ads::AdMediationSdk& sdk) {
        sdk.OnSdkInitializedEvent.Subscribe(
            [this](const Sdk::Ads::SdkConfiguration&) { seen.push_back("started"); });
        // One set of lambdas serves both ad types. They hold kind by value because the string ends
        // with each turn of the loop, and they hold the recorder by address, so it must stay where
        // it is once attached.
        for (bool rewarded : {false, true}) {
            Sdk::Ads::FullscreenAdEvents& e = rewarded ? sdk.Rewarded : sdk.Interstitial;
            const std::string kind = rewarded ? "rewarded " : "interstitial ";
            e.OnAdLoadedEvent.Subscribe(
                [this, kind](const std::string& u, const Sdk::Ads::AdInfo&) {
                    seen.push_back(kind + "loaded " + u);
                });
            e.OnAdDisplayedEvent.Subscribe(
                [this, kind](const std::string& u, const Sdk::Ads::AdInfo&) {
                    seen.push_back(kind + "displayed " + u);
                });
            e.OnAdHiddenEvent.Subscribe(
                [this, kind](const std::string& u, const Sdk::Ads::AdInfo&) {
                    seen.push_back(kind + "hidden " + u);
                });
            // The error's name goes into the line besides the unit, so two refusals differ in the
            // list: "AlreadyShowing" for a unit that came second, "NotReady" for one that was not
            // loaded.
            e.OnAdDisplayFailedEvent.Subscribe([this, kind](const std::string& u,
                                                            const Sdk::Ads::ErrorInfo& error,
                                                            const Sdk::Ads::AdInfo&) {
                seen.push_back(kind + "failed " + u + " " + Sdk::Ads::ErrorCodeName(error.Code));
            });
            e.OnAdReceivedRewardEvent.Subscribe(
                [this, kind](const std::string& u, const Sdk::Ads::Reward&,
                             const Sdk::Ads::AdInfo&) { seen.push_back(kind + "reward " + u); });
        }
    }
};

TEST(AdSdkStandInTest, CallbacksComeLaterOneStartOneFullScreenAdAtATime) {
    Engine::Runtime runtime;
    RecordingAdSdk sdk;
    Recorder recorder;
    recorder.Attach(sdk);
    sdk.InitializeSdk();
    // The second call comes before any frame has run, while the first start is still pending; the
    // single "started" below shows that it adds no second callback.
    sdk.InitializeSdk();
    EXPECT_TRUE(recorder.seen.empty()) << "nothing inside the call";
    runtime.RunFrames(1);
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"started"});
    EXPECT_EQ(sdk.GetSdkConfiguration()->CountryCode, "ZZ");

    sdk.LoadRewardedAd("r");
    sdk.LoadInterstitial("i");
    sdk.LoadRewardedAd("r"); // loading: ignored
    EXPECT_FALSE(sdk.IsRewardedAdReady("r"));
    runtime.RunFor(1.1);
    EXPECT_TRUE(sdk.IsRewardedAdReady("r"));
    EXPECT_FALSE(sdk.IsInterstitialReady("r")) << "readiness is per ad type";
    // Drops the start and load lines, so that the comparison below holds the shows alone.
    recorder.seen.clear();
    sdk.ShowRewardedAd("r");
    sdk.ShowInterstitial("i"); // another full-screen ad shows
    // Long enough for the rewarded ad to run to its end: the reward and the close both come before
    // the show of "absent" is tried.
    runtime.RunFor(5.1);
    sdk.ShowInterstitial("absent"); // nothing loaded
    runtime.RunFrames(1);
    // The refusal of "i" stands between the display and the reward of "r": it is reported while
    // the first ad is still up, and it does not cut that ad short.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"rewarded displayed r",
                                                       "interstitial failed i AlreadyShowing",
                                                       "rewarded reward r", "rewarded hidden r",
                                                       "interstitial failed absent NotReady"}));
    EXPECT_EQ(sdk.Unit("r"), RecordingAdSdk::UnitState::Idle) << "the ad was used up";
    // A refused show does not use up the loaded ad, so "i" can still be shown later.
    EXPECT_EQ(sdk.Unit("i"), RecordingAdSdk::UnitState::Ready);
    // A number without a name comes back as its digits, so a failure line still tells the code.
    EXPECT_EQ(Sdk::Ads::ErrorCodeName(4711), "4711");
}

TEST(AdSdkStandInTest, TheDesktopPlaceholderCountsDownPausesTheAppAndClosesWithoutAnEarlyReward) {
    Engine::Runtime runtime;
    Sdk::Ads::DesktopAdSdk sdk(Sdk::Ads::DesktopAdSdk::Options{});
    Recorder recorder;
    recorder.Attach(sdk);
    std::vector<bool> pauses;
    // Collects each change of the pause in order, so a second pause or a missing resume shows up
    // as a different list.
    auto id = Engine::Application::pauseChanged().Subscribe([&](bool p) { pauses.push_back(p); });
    sdk.InitializeSdk();
    runtime.RunFrames(1);
    sdk.LoadRewardedAd("r");
    runtime.RunFor(1.1);
    ASSERT_TRUE(sdk.IsRewardedAdReady("r"));

    // Watched to the end: the reward, then the close.
    sdk.ShowRewardedAd("r");
    runtime.RunFrames(1);
    EXPECT_TRUE(sdk.IsPlaceholderShowing());
    EXPECT_EQ(Engine::Time::timeScale(), 0) << "game time stands while the ad shows";
    EXPECT_EQ(pauses, std::vector<bool>{true});
    // The time scale is 0 here and the ad still ends within 5.1 seconds, so the countdown cannot
    // depend on scaled game time. If it did, the ad would wait for a clock that it has stopped
    // itself.
    runtime.RunFor(5.1);
    EXPECT_FALSE(sdk.IsPlaceholderShowing());
    EXPECT_EQ(Engine::Time::timeScale(), 1);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    // Closed after 2 s: hidden, no reward.
    sdk.LoadRewardedAd("r");
    runtime.RunFor(1.1);
    recorder.seen.clear();
    sdk.ShowRewardedAd("r");
    runtime.RunFor(2);
    sdk.PressClose();
    // 2 seconds before the press and 4 after it make 6, past the 5.1 in which a watched ad pays. A
    // reward left scheduled by the early close would therefore have reached the list by now.
    runtime.RunFor(4);
    EXPECT_EQ(recorder.seen,
              (std::vector<std::string>{"rewarded displayed r", "rewarded hidden r"}));
    EXPECT_FALSE(sdk.IsPlaceholderShowing());

    sdk.CreateBanner("b", Sdk::Ads::BannerPosition::BottomCenter);
    sdk.ShowBanner("b");
    // Unlike the callbacks, the state of the bar follows ShowBanner and HideBanner at once: no
    // frame runs between the calls and the checks.
    EXPECT_TRUE(sdk.IsBannerBarShowing());
    sdk.HideBanner("b");
    EXPECT_FALSE(sdk.IsBannerBarShowing());
    // The event outlives this test and the listener writes to the local vector, so it has to be
    // removed before the vector is gone.
    Engine::Application::pauseChanged().Unsubscribe(id);
    // If an expectation failed while an ad was up, the pause could still be on; it is lifted here
    // so that the next test in this process does not start paused.
    if (Engine::Application::isPaused()) Engine::Application::NotifyPause(false);
}

TEST(AdSdkStandInTest, TheDesktopBannerIsFiftyDensityIndependentPixelsOfTheDisplayHigh) {
    struct Case {
        float dpi;
        float density;
    };
    // The density is the dpi divided by 96: 144 / 96 = 1.5, which makes the bar 75 pixels high.
    for (const Case& c : {Case{96, 1}, Case{192, 2}, Case{144, 1.5f}}) {
        SCOPED_TRACE(c.dpi);
        Engine::Screen::SetDpi(c.dpi);
        Engine::Runtime runtime;
        Sdk::Ads::DesktopAdSdk sdk(Sdk::Ads::DesktopAdSdk::Options{});
        EXPECT_FLOAT_EQ(sdk.GetScreenDensity(), c.density);
        EXPECT_FALSE(sdk.IsTablet());
        sdk.CreateBanner("b", Sdk::Ads::BannerPosition::BottomCenter);
        sdk.ShowBanner("b");
        runtime.RunFrames(1);
        // Screen points from the bottom-left: the bar ends 50 dp above the bottom edge.
        const float top = 50 * c.density;
        const float x = static_cast<float>(Engine::Screen::width()) / 2;
        auto& events = Engine::EventSystem::Current();
        // One point on each side of the edge pins the height down. At 144 dpi, y = 74 has to hit
        // the bar and y = 76 has to miss it.
        EXPECT_TRUE(events.IsPointerOverGameObject({x, top - 1}));
        EXPECT_FALSE(events.IsPointerOverGameObject({x, top + 1}));
    }
    // The dpi is static and stays after the test, so it is left at the value of density 1 for
    // whatever runs next.
    Engine::Screen::SetDpi(96);
}

TEST(AdSdkStandInTest, DesktopPresetsShowTheRefusalPaths) {
    struct Case {
        const char* preset;
        const char* expected;
    };
    const Case cases[] = {
        {"nofill", "no ad"}, {"fail-display", "failed DisplayError"}, {"never-start", "no start"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        Engine::Runtime runtime;
        Sdk::Ads::DesktopAdSdk sdk({.preset = c.preset});
        // Holds the last step reached, as each callback overwrites it. With "never-start" nothing
        // does, so the first value is the expected one; an ad that displayed without an error
        // would leave "started", which matches no case.
        std::string outcome = "no start";
        sdk.OnSdkInitializedEvent.Subscribe([&](const Sdk::Ads::SdkConfiguration&) {
            outcome = "started";
            sdk.LoadRewardedAd("r");
        });
        sdk.Rewarded.OnAdLoadFailedEvent.Subscribe(
            [&](const std::string&, const Sdk::Ads::ErrorInfo&) { outcome = "no ad"; });
        // Each step is asked for from the callback of the one before: start, load, show. With
        // "fail-display" the load succeeds and only this show is refused.
        sdk.Rewarded.OnAdLoadedEvent.Subscribe(
            [&](const std::string&, const Sdk::Ads::AdInfo&) { sdk.ShowRewardedAd("r"); });
        sdk.Rewarded.OnAdDisplayFailedEvent.Subscribe(
            [&](const std::string&, const Sdk::Ads::ErrorInfo& e, const Sdk::Ads::AdInfo&) {
                outcome = "failed " + Sdk::Ads::ErrorCodeName(e.Code);
            });
        sdk.InitializeSdk();
        runtime.RunFor(3);
        EXPECT_EQ(outcome, c.expected);
    }
}

// Whatever the preset, what the desktop source pays is its own: zero from "desktop-fake".
TEST(AdSdkStandInTest, EveryDesktopPresetPaysZeroFromTheDesktopSource) {
    // The refusals of "nofill" and "fail-display" do not keep the banner from paying, so these
    // presets have payments to check as well.
    for (const char* preset : {"", "nofill", "fail-display"}) {
        SCOPED_TRACE(preset);
        Engine::Runtime runtime;
        Sdk::Ads::DesktopAdSdk sdk({.preset = preset});
        std::vector<Sdk::Ads::AdInfo> paid;
        sdk.OnBannerAdRevenuePaidEvent.Subscribe(
            [&](const std::string&, const Sdk::Ads::AdInfo& info) { paid.push_back(info); });
        sdk.InitializeSdk();
        runtime.RunFrames(1);
        sdk.CreateBanner("b", Sdk::Ads::BannerPosition::BottomCenter);
        sdk.ShowBanner("b");
        runtime.RunFor(sdk.bannerRevenueInterval * 2 + 1);
        // Without a payment the loop below would pass with nothing checked.
        ASSERT_FALSE(paid.empty());
        for (const auto& info : paid) {
            EXPECT_EQ(info.NetworkName, "desktop-fake");
            EXPECT_EQ(info.Revenue, 0.0);
        }
    }
}

TEST(AdSdkStandInTest, TheDesktopRevenueBridgeWritesEachReportAsAJsonLine) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("pomvex-ad-revenue-" + std::to_string(getpid()));
    // The process number can come round again, and lines left by an earlier run could upset the
    // count of two.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Sdk::Ads::DesktopAdRevenueBridge bridge(folder);
    // The empty value before the revenue is the placement. It is expected as null in the written
    // line, while "end" of the second report stays a string.
    Sdk::Ads::AdInfo banner{"b", "banner", "desktop-fake", "desktop", "placeholder", {}, 0.0};
    Sdk::Ads::AdInfo rewarded{"r", "rewarded", "net", "np", "cr", "end", 0.25};
    bridge.ReportAdRevenue(banner, "attribution", "user-1");
    bridge.ReportAdRevenue(rewarded, "attribution", "user-1");

    // The bridge is still alive while its file is read, so a report has to be in the file when
    // ReportAdRevenue returns, not only once the bridge is destroyed.
    std::ifstream in(folder / Sdk::Ads::DesktopAdRevenueBridge::kFile);
    std::vector<Engine::Json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Engine::Json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    const struct {
        const char* field;
        Engine::Json first, second;
    } cases[] = {
        {"attribution_platform", "attribution", "attribution"},
        {"attribution_user_id", "user-1", "user-1"},
        {"ad_unit", "b", "r"},
        {"ad_format", "banner", "rewarded"},
        {"network", "desktop-fake", "net"},
        {"network_placement", "desktop", "np"},
        {"creative", "placeholder", "cr"},
        {"placement", nullptr, "end"},
        {"revenue", 0.0, 0.25},
        {"currency", "USD", "USD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lines[0][c.field], c.first) << c.field;
        EXPECT_EQ(lines[1][c.field], c.second) << c.field;
    }
    // The value changes from run to run, so only its type is checked.
    EXPECT_TRUE(lines[0]["time"].is_number_integer());
    std::filesystem::remove_all(folder);
}

} // namespace
