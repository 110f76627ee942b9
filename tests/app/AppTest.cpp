// The desktop game's command line, and a whole screenshot run in process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/AppOptions.h"
#include "app/DesktopApp.h"
#include "engine/json/JsonDocument.h"
#include "engine/render/Texture.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/game/GameDataManager.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"

using Pomvex::AppOptions;
using Pomvex::ParseAppOptions;

// An empty argument list is a valid command line: it gives the window mode at the default size of
// 540 by 960. The other cases name their mode and read back each value they pass.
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

    // The size is split at the "x", so "1080x2340" gives width 1080 and height 2340, and "2.5"
    // must survive as a fraction.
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

    // A seed takes the place of a frame count here: a headless run needs one of the two as its
    // end, and "--headless" alone is refused in the next test.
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
    // The list mixes options given without the mode they belong to, modes or ends that exclude
    // each other, and values that do not parse. "540x960x2" is there because a parser that stopped
    // after the second number would accept it.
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
        // Declared inside the loop, so that a reason left by one case cannot satisfy the check of
        // the next.
        std::string error;
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(ParseAppOptions(args, &error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
    }
}

namespace {
// Returns a path with nothing at it; the folder is not created here. A second call with the same
// name in one process wipes what the first run stored, so each caller passes its own name.
std::string FreshFolder(const char* name) {
    // One folder per process: other checkouts may run these tests on the same machine.
    auto dir = std::filesystem::path(testing::TempDir()) /
               (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}
} // namespace

TEST(DesktopApp, ScreenshotRunWritesAPortraitPngOfAGameInProgress) {
    auto path = std::filesystem::path(testing::TempDir()) /
                ("pomvex-shot-" + std::to_string(::getpid()) + ".png");
    // A picture left by an earlier run would otherwise let the load below succeed although this
    // run wrote nothing.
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
    // Only a difference between two samples is asked for, one near a corner and one at half the
    // width (180 of 360), so the check does not depend on exact colours.
    EXPECT_NE(corner, middle);
}

TEST(DesktopApp, AutoplayPlaysAWholeGameAndSavesTheRecordOnQuit) {
    std::string dir = FreshFolder("pomvex-autoplay");
    std::string error;
    auto options = ParseAppOptions({"--headless", "--autoplay", "5", "--data-dir", dir}, &error);
    ASSERT_TRUE(options) << error;
    // A named object rather than a temporary, because the scene is inspected after Run has
    // returned.
    Pomvex::DesktopApp app(*options);
    // As in a fresh process: the record is read from this run's data folder.
    Game::GameDataManager::ResetCache();
    // Everything printed during the run is captured and parsed as one JSON document, so the
    // summary must be the only output on stdout.
    testing::internal::CaptureStdout();
    EXPECT_EQ(app.Run(), 0);
    std::string line = testing::internal::GetCapturedStdout();
    Engine::JsonParseResult summary = Engine::ParseJson(line);
    ASSERT_TRUE(summary) << line;
    EXPECT_EQ(summary.value["ended"], true) << line;
    const int score = summary.value["score"].get<int>();

    // The printed drops are the board's drops: each piece dropped is on the board or was merged
    // away (a merge of two pieces leaves one, a merge of two of the last level leaves none).
    MainSceneCenter* hub = MainSceneCenter::Instance();
    ASSERT_TRUE(hub && hub->GameWorldPresenter);
    const Game::FruitManager& pieces = hub->GameWorldPresenter->FruitManager;
    const int lastLevelMerges = pieces.mergesByLevel().back();
    int onBoard = 0;
    // Entries of the list can be null; they are not pieces on the board and add nothing.
    for (const auto& f : pieces.AllFruits) onBoard += f ? 1 : 0;
    EXPECT_EQ(summary.value["merges"], pieces.mergeCount());
    // An ordinary merge takes one piece off the board and a last-level merge takes two, hence the
    // extra term. With 3 pieces left after 10 merges, 1 of them of the last level, the drops are 3
    // + 10 + 1 = 14; backwards, 14 - 9 - 2 = 3.
    EXPECT_EQ(summary.value["drops"], onBoard + pieces.mergeCount() + lastLevelMerges) << line;
    EXPECT_EQ(summary.value["score"], hub->GameWorldPresenter->ScoreManager.Score);

    // Opened only after the run has ended, on the same folder, so this reads what the game really
    // stored and not its state in memory.
    Engine::PlayerPrefs::Open(dir);
    Engine::JsonParseResult record =
        Engine::ParseJson(Engine::PlayerPrefs::GetString("ZB.WQ.GameDataManager"));
    // Closed before the assertion, which leaves the test at once on failure and would leave the
    // store open.
    Engine::PlayerPrefs::Close();
    ASSERT_TRUE(record) << record.error;
    // The highest level index made by a merge (a merge of the last level makes none); 1 before any.
    int reached = 1;
    // A merge at index i makes a piece of index i + 1, and later hits overwrite earlier ones, so
    // the highest wins: if index 3 is the highest that merged, reached is 4. Index 0 can be
    // skipped because its merge makes 1, the starting value, and the bound leaves out the last
    // level.
    for (int i = 1; i + 1 < Game::kFruitLevelCount; ++i)
        if (pieces.mergesByLevel()[static_cast<size_t>(i)] > 0) reached = i + 1;
    // The whole object is compared, so an added or missing field fails as well as a wrong value.
    // The count of 1 relies on the data folder being new.
    const Engine::Json expected = {{"merge_max_fruit_level", reached},
                                   {"max_score", score},
                                   {"game_count", 1},
                                   {"cur_skin_id", nullptr}};
    EXPECT_EQ(record.value, expected) << Engine::DumpJson(record.value);
}

TEST(DesktopApp, HeadlessRunStepsItsFramesAndAnUnwritableScreenshotFails) {
    std::string error;
    auto headless = ParseAppOptions(
        {"--headless", "--frames", "5", "--data-dir", FreshFolder("pomvex-frames")}, &error);
    ASSERT_TRUE(headless);
    // Kept in a variable because the frame counter is read from its runtime after Run.
    Pomvex::DesktopApp app(*headless);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.runtime().time().frameCount, 5);

    // The path is not checked while parsing: the options are accepted, and the failure shows only
    // as exit code 1 from Run.
    auto shot = ParseAppOptions(
        {"--screenshot", "/nonexistent-dir/x.png", "--data-dir", FreshFolder("pomvex-bad")},
        &error);
    ASSERT_TRUE(shot);
    EXPECT_EQ(Pomvex::DesktopApp(*shot).Run(), 1);
}
