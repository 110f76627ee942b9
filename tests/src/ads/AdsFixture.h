#pragma once
// Ad tests on the manual clock: a runtime, a fresh preference store, the shipped settings, the
// recording ad SDK, revenue bridge, app-platform availability, analytics and attribution, a known
// device id, and the errors of the error funnel recorded. The app-platform availability check is
// not started: a test that reads the analytics starts it.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/loop/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/appplatform/RecordingAppPlatform.h"
#include "sdk/attribution/RecordingAttribution.h"
#include "sdk/platform/SdkServices.h"
#include "src/account/UDIDManager.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/Singleton.h"
#include "src/platform/AppPlatformHelper.h"
#include "src/platform/ServerLogManager.h"
#include "tests/src/ads/AdTestKit.h"

namespace AdTest {

class AdsFixture : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("pomvex-ads-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        Engine::PlayerPrefs::Open(folder);
        Game::Helper::GameHelper::UseSettings(ShippedSettings());
        Pelk::Utility::SingletonRegistry::ResetAll();
        runtime = std::make_unique<Engine::Runtime>();
        AppPlatformHelper::ResetState();
        Sdk::Services::Install(
            {.availability = availability, .analytics = analytics, .attribution = attribution});
        kit = std::make_unique<AdTestKit>();
        sdk = kit->sdk.get();
        Pelk::Global::UDIDManager::SetIds("device-1", "account-1");
        Pelk::Global::ExceptionHelper::SetCrashReporter(
            [this](std::exception_ptr e) { reports.push_back(e); });
        ServerLogManager::ResetState();
    }
    void TearDown() override {
        Pelk::Global::ExceptionHelper::SetCrashReporter({});
        Pelk::Utility::SingletonRegistry::ResetAll();
        kit.reset();
        Sdk::Services::Reset();
        runtime.reset();
        AppPlatformHelper::ResetState();
        Pelk::Global::UDIDManager::SetIds("", "");
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder);
    }

    // The server-log records of the ad module, as "name/label".
    static std::vector<std::string> AdLogs() {
        std::vector<std::string> logs;
        for (const LogEvent& r : ServerLogManager::Pending())
            if (r.event.rfind("ad_", 0) == 0 || r.event.rfind("game_ad_", 0) == 0)
                logs.push_back(r.event + "/" + r.label);
        return logs;
    }
    std::vector<std::string> ReportMessages() const {
        std::vector<std::string> messages;
        for (const std::exception_ptr& e : reports) try {
                std::rethrow_exception(e);
            } catch (const std::exception& error) {
                messages.push_back(error.what());
            }
        return messages;
    }
    // Seconds of unscaled time between the recorded calls of op on unit.
    std::vector<double> GapsBetween(const std::string& op, const std::string& unit) const {
        std::vector<double> at;
        for (const auto& call : sdk->calls)
            if (call.op == op && call.unit == unit) at.push_back(call.at);
        std::vector<double> gaps;
        for (size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
        return gaps;
    }

    static inline int counter = 0;
    std::filesystem::path folder;
    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<Sdk::AppPlatform::RecordingAvailability> availability =
        std::make_shared<Sdk::AppPlatform::RecordingAvailability>();
    std::shared_ptr<Sdk::AppPlatform::RecordingAnalytics> analytics =
        std::make_shared<Sdk::AppPlatform::RecordingAnalytics>();
    std::shared_ptr<Sdk::Attribution::RecordingAttribution> attribution =
        std::make_shared<Sdk::Attribution::RecordingAttribution>();
    std::unique_ptr<AdTestKit> kit;
    Sdk::Ads::RecordingAdSdk* sdk = nullptr;
    std::vector<std::exception_ptr> reports;
};

} // namespace AdTest
