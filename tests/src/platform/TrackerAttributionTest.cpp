#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sdk/appplatform/RecordingAppPlatform.h"
#include "sdk/attribution/RecordingAttribution.h"
#include "sdk/platform/SdkServices.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/platform/Tracker.h"

namespace {

class TrackerSdkTest : public testing::Test {
protected:
    void SetUp() override {
        Sdk::Services::Install({.analytics = analytics, .attribution = attribution});
        Tracker::ResetAttributionId();
        Tracker::ClearRecent();
        Pelk::Global::ExceptionHelper::SetCrashReporter(
            [this](std::exception_ptr e) { reported.push_back(e); });
    }
    void TearDown() override {
        Pelk::Global::ExceptionHelper::SetCrashReporter(nullptr);
        Tracker::ResetAttributionId();
        Tracker::ClearRecent();
        Sdk::Services::Reset();
    }
    std::shared_ptr<Sdk::AppPlatform::RecordingAnalytics> analytics =
        std::make_shared<Sdk::AppPlatform::RecordingAnalytics>();
    std::shared_ptr<Sdk::Attribution::RecordingAttribution> attribution =
        std::make_shared<Sdk::Attribution::RecordingAttribution>();
    std::vector<std::exception_ptr> reported;
};

TEST_F(TrackerSdkTest, TheAttributionIdIsCachedOnceKnownAndAFailingSdkGivesNone) {
    attribution->attributionId = "";
    EXPECT_EQ(Tracker::AttributionId(), "");
    attribution->attributionId = "af-1";
    EXPECT_EQ(Tracker::AttributionId(), "af-1"); // an empty answer is asked again
    attribution->attributionId = "af-2";
    EXPECT_EQ(Tracker::AttributionId(), "af-1");
    EXPECT_EQ(attribution->idRequests, 2);

    Tracker::ResetAttributionId();
    attribution->error = std::make_exception_ptr(std::runtime_error("sdk not started"));
    EXPECT_EQ(Tracker::AttributionId(), "");
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(TrackerSdkTest, EventsReachTheAnalyticsServiceWithTheirLabelAndExtras) {
    Tracker::Send(Tracker::Category::MAINGAME, Tracker::Event::PLAYROOM, "gameover", std::nullopt,
                  {{"score", 647}, {"skin", std::string("default")}, {"rate", 0.5}});
    Tracker::SendStr("ad", "passive", ""); // dropped: no label
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "main_game_playroom");
    const std::vector<Sdk::AppPlatform::AnalyticsParameter> expected{
        {"label", std::string("gameover")},
        {"rate", 0.5},
        {"score", int64_t{647}},
        {"skin", std::string("default")}};
    EXPECT_EQ(analytics->events[0].parameters, expected);

    analytics->error = std::make_exception_ptr(std::runtime_error("analytics down"));
    Tracker::Send(Tracker::Category::SPLASH, Tracker::Event::LOAD, "finished");
    EXPECT_EQ(Tracker::Recent().size(), 2u); // kept although the service failed
}

} // namespace
