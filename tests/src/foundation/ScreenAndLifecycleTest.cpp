/*
 * Covers two separate areas: screen measurements and the log of non-fatal errors. The screen test
 * sets a size, a safe area and a banner source, then compares strips in pixels with heights in
 * reference units, 1560 to the full screen height. The crash test passes exceptions to
 * ExceptionHelper and reads the resulting file back line by line. Both alter process-wide state,
 * which TearDown or the end of the test puts back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/loop/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/appplatform/DesktopAppPlatform.h"
#include "sdk/platform/SdkServices.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/GameUtilities.h"
#include "src/foundation/SaveHelper.h"
#include "src/foundation/ScreenUtils.h"
#include "src/platform/CrashReportHelper.h"
#include "tests/src/foundation/FoundationFixture.h"

namespace {

using Pelk::Utility::BaseUtilities;
using Pelk::Utility::GameUtilities;

class ScreenTest : public testing::Test {
protected:
    // The banner source holds references to locals of the test body, so it has to be dropped once
    // the body has ended.
    void TearDown() override {
        Engine::Screen::SetSize(540, 960);
        Engine::Screen::SetSafeArea(std::nullopt);
        GameUtilities::SetBannerSource({});
    }
};

TEST_F(ScreenTest, ResolutionAndTheStripsOutsideTheSafeArea) {
    Engine::Screen::SetSize(1080, 2400);
    EXPECT_EQ(BaseUtilities::GetResolution(), "1080x2400");
    EXPECT_FALSE(BaseUtilities::IsPhoneType());
    // 120 px of notch at the top, 60 px of home indicator at the bottom.
    Engine::Screen::SetSafeArea(Engine::Rect(0, 60, 1080, 2220));
    // The rectangle is measured from the bottom edge: it starts at 60 and ends at 60 + 2220 =
    // 2280, leaving 2400 - 2280 = 120 pixels above.
    EXPECT_FLOAT_EQ(Pelk::Utility::ScreenUtils::GetCanvasOutsideTop(), 120);
    EXPECT_FLOAT_EQ(Pelk::Utility::ScreenUtils::GetCanvasOutsideBottom(), 60);
    // Pixels become reference units: 120 x 1560 / 2400 = 78. The strip below gives 39 in the same
    // way.
    EXPECT_FLOAT_EQ(GameUtilities::TopSafeAreaHeight(), 120 * 1560.0f / 2400);

    const float below = 60 * 1560.0f / 2400;
    float density = 0;
    bool showing = false;
    GameUtilities::SetBannerSource({.isBannerShowing = [&] { return showing; },
                                    .screenDensity = [&] { return density; },
                                    .isTablet = [] { return false; }});
    EXPECT_FLOAT_EQ(GameUtilities::BannerHeight(), below);
    // The argument true counts the banner although showing is false. With density 0 there is no
    // way to convert dp, so a fixed height is returned.
    EXPECT_FLOAT_EQ(GameUtilities::BannerHeight(true), 168); // density unknown
    density = 3;
    showing = true;
    // 50 dp on a 2400 px screen of density 3 (800 dp high): 50 x 1560 / 800 reference units.
    EXPECT_FLOAT_EQ(GameUtilities::BannerHeight(), below + 50 * 1560.0f / 800);
    // The argument outranks the source: showing is still true, yet the result is the strip alone,
    // 39 instead of 39 + 97.5 = 136.5.
    EXPECT_FLOAT_EQ(GameUtilities::BannerHeight(false), below);
}

TEST(CrashReportTest, ANonFatalReportIsAppendedAsOneJsonLine) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("pomvex-crash-" + std::to_string(getpid()));
    // Reports are appended, so a file left by an earlier process with the same id would add lines
    // to the count.
    std::filesystem::remove_all(folder);
    Sdk::Services::Install(
        {.crashReporting = std::make_shared<Sdk::AppPlatform::DesktopCrashReporting>(folder)});
    CrashReportHelper::Install();
    CrashReportHelper::isAvailable = true;
    Pelk::Global::ExceptionHelper::Handle(
        std::make_exception_ptr(std::logic_error("first \"quoted\"\nfault")));
    Pelk::Global::ExceptionHelper::Handle(
        std::make_exception_ptr(Engine::TimeoutException())); // dropped
    Pelk::Global::ExceptionHelper::Handle(std::make_exception_ptr(std::out_of_range("second")));
    // Detaches the reporter before the file is read and the services are reset, so later
    // exceptions in this process do not go to it.
    Pelk::Global::ExceptionHelper::SetCrashReporter({});
    CrashReportHelper::isAvailable = false;

    std::ifstream in(folder / "crash_reports.jsonl");
    std::vector<Engine::Json> lines;
    // The first message contains quotes and a line break. JSON escapes both, so getline still
    // hands the parser one complete report.
    for (std::string line; std::getline(in, line);) lines.push_back(Engine::Json::parse(line));
    // Three exceptions went in and the timeout left no line, so the out_of_range report is second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["type"], "std::logic_error");
    EXPECT_EQ(lines[0]["message"], "first \"quoted\"\nfault");
    EXPECT_TRUE(lines[0]["time"].is_number_integer());
    EXPECT_EQ(lines[1]["type"], "std::out_of_range");
    std::filesystem::remove_all(folder);
    Sdk::Services::Reset();
}

} // namespace
