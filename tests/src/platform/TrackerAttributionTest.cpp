/*
 * Checks that the tracker keeps the first non-empty attribution id the SDK gives and turns an SDK
 * error into an empty id plus one report. Recording services stand in for the SDKs during each
 * test. The cached id is cleared before and after it, because the cache is static and would carry
 * an id into the next test.
 */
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
        Pelk::Global::ExceptionHelper::SetCrashReporter(
            [this](std::exception_ptr e) { reported.push_back(e); });
    }
    void TearDown() override {
        Pelk::Global::ExceptionHelper::SetCrashReporter(nullptr);
        Tracker::ResetAttributionId();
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
    // Three calls make two requests: the empty answer and "af-1" came from the SDK, the third from
    // the cache.
    EXPECT_EQ(attribution->idRequests, 2);

    // Without this reset the cached "af-1" would answer and the error below would not be met.
    Tracker::ResetAttributionId();
    attribution->error = std::make_exception_ptr(std::runtime_error("sdk not started"));
    EXPECT_EQ(Tracker::AttributionId(), "");
    EXPECT_EQ(reported.size(), 1u);
}

} // namespace
