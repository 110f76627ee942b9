// The desktop game's command line, and a whole screenshot run in process.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppOptions.h"
#include "app/DesktopApp.h"
#include "engine/render/Texture.h"
#include "engine/storage/PlayerPrefs.h"

using Pomvex::AppOptions;
using Pomvex::ParseAppOptions;

TEST(AppOptions, ParsesEachModeAndItsValues) {
    std::string error;
    auto window = ParseAppOptions({}, &error);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->mode, AppOptions::Mode::Window);
    EXPECT_EQ(window->width, 540);
    EXPECT_EQ(window->height, 960);

    auto headless = ParseAppOptions({"--headless", "--frames", "120", "--lang", "ja"}, &error);
    ASSERT_TRUE(headless) << error;
    EXPECT_EQ(headless->mode, AppOptions::Mode::Headless);
    EXPECT_EQ(headless->frames, 120);
    EXPECT_EQ(headless->language, "ja");

    auto shot = ParseAppOptions({"--screenshot", "out.png", "--after", "2.5", "--size", "1080x2340",
                                 "--data-dir", "content", "--settings", "mine.json"},
                                &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->mode, AppOptions::Mode::Screenshot);
    EXPECT_EQ(shot->screenshotPath, "out.png");
    EXPECT_DOUBLE_EQ(shot->screenshotAfter, 2.5);
    EXPECT_EQ(shot->width, 1080);
    EXPECT_EQ(shot->height, 2340);
    EXPECT_EQ(shot->dataDir, "content");
    EXPECT_EQ(shot->settingsFile, "mine.json");

    auto autoplay =
        ParseAppOptions({"--headless", "--autoplay", "42", "--data-dir", "/tmp/x"}, &error);
    ASSERT_TRUE(autoplay) << error;
    EXPECT_EQ(autoplay->mode, AppOptions::Mode::Headless);
    EXPECT_EQ(autoplay->autoplaySeed, 42u);
    auto idle = ParseAppOptions({"--screenshot", "a.png", "--idle"}, &error);
    ASSERT_TRUE(idle) << error;
    EXPECT_TRUE(idle->idle);
}

TEST(AppOptions, RejectsBadInputWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--frames", "10"}, // frames without headless
        {"--headless"},     // headless with no end
        {"--headless", "--frames", "-1"},
        {"--headless", "--frames", "ten"},
        {"--screenshot"}, // value missing
        {"--screenshot", "a.png", "--after", "soon"},
        {"--after", "1"}, // after without screenshot
        {"--size", "540"},
        {"--size", "0x960"},
        {"--size", "540x960x2"},
        {"--headless", "--frames", "1", "--screenshot", "a.png"},
        {"--headless", "--autoplay", "-3"},
        {"--headless", "--frames", "1", "--autoplay", "3"},
        {"--autoplay", "3"}, // autoplay in a window
        {"--idle"},          // idle without a screenshot
    };
    for (const auto& args : bad) {
        std::string error;
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(ParseAppOptions(args, &error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
    }
}

namespace {
std::string FreshFolder(const char* name) {
    auto dir = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(dir);
    return dir.string();
}
} // namespace

TEST(DesktopApp, ScreenshotRunWritesAPortraitPngOfAGameInProgress) {
    auto path = std::filesystem::path(testing::TempDir()) / "pomvex-shot.png";
    std::filesystem::remove(path);
    std::string error;
    auto options = ParseAppOptions({"--screenshot", path.string(), "--after", "4", "--size",
                                    "360x640", "--data-dir", FreshFolder("pomvex-shot-data")},
                                   &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(Pomvex::DesktopApp(*options).Run(), 0);
    auto shot = Engine::Texture::Load(path.string(), &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width(), 360);
    EXPECT_EQ(shot->height(), 640);
    // The picture is not one flat colour: board, pieces and interface are drawn.
    Engine::Color corner = shot->GetPixel(2, 2), middle = shot->GetPixel(180, 560);
    EXPECT_NE(corner, middle);
}

TEST(DesktopApp, AutoplayPlaysAWholeGameAndSavesTheRecordOnQuit) {
    std::string dir = FreshFolder("pomvex-autoplay");
    std::string error;
    auto options = ParseAppOptions({"--headless", "--autoplay", "5", "--data-dir", dir}, &error);
    ASSERT_TRUE(options) << error;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Pomvex::DesktopApp(*options).Run(), 0);
    std::string line = testing::internal::GetCapturedStdout();
    EXPECT_NE(line.find("\"score\":"), std::string::npos) << line;
    EXPECT_NE(line.find("\"ended\":true"), std::string::npos) << line;

    Engine::PlayerPrefs::Open(dir);
    std::string record = Engine::PlayerPrefs::GetString("ZB.WQ.GameDataManager");
    Engine::PlayerPrefs::Close();
    EXPECT_NE(record.find("\"game_count\":"), std::string::npos) << record;
}

TEST(DesktopApp, HeadlessRunStepsItsFramesAndAnUnwritableScreenshotFails) {
    std::string error;
    auto headless = ParseAppOptions(
        {"--headless", "--frames", "5", "--data-dir", FreshFolder("pomvex-frames")}, &error);
    ASSERT_TRUE(headless);
    Pomvex::DesktopApp app(*headless);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.runtime().time().frameCount, 5);

    auto shot = ParseAppOptions(
        {"--screenshot", "/nonexistent-dir/x.png", "--data-dir", FreshFolder("pomvex-bad")},
        &error);
    ASSERT_TRUE(shot);
    EXPECT_EQ(Pomvex::DesktopApp(*shot).Run(), 1);
}
