#pragma once
// Shared test set-up of the foundation: a fresh preference store in a temporary folder, the shipped
// settings (data/settings.json, without the process environment), the crash reports of the error
// funnel recorded, and the static hooks of the foundation put back to their defaults afterwards.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/settings/Settings.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/PlayerSwitches.h"
#include "tests/support/ShippedSettings.h"

namespace FoundationTest {

using TestSupport::ShippedSettings;

// The messages of the errors reported to crash reporting.
class ReportRecorder {
public:
    ReportRecorder() {
        Pelk::Global::ExceptionHelper::SetCrashReporter(
            [this](std::exception_ptr e) { reports.push_back(e); });
    }
    ~ReportRecorder() { Pelk::Global::ExceptionHelper::SetCrashReporter({}); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const std::exception_ptr& e : reports) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& error) {
                messages.push_back(error.what());
            } catch (...) {
                messages.push_back("(not a std::exception)");
            }
        }
        return messages;
    }
    std::vector<std::exception_ptr> reports;
};

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-foundation-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        Engine::PlayerPrefs::Open(folder_);
        Game::Helper::GameHelper::UseSettings(ShippedSettings());
    }
    void TearDown() override {
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
        Pelk::Utility::BaseUtilities::SetSources({});
        Pelk::Utility::PlayerSwitches::Install({});
    }
    // The store as a new process finds it.
    void Reopen() {
        Engine::PlayerPrefs::Close();
        Engine::PlayerPrefs::Open(folder_);
    }

    std::filesystem::path folder_;
    ReportRecorder recorder_;
};

} // namespace FoundationTest
