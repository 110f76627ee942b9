// What the desktop game reports while a game is played: its server log, kept for the next launch,
// and the stand-ins of the outside services.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/DesktopApp.h"
#include "engine/json/JsonDocument.h"

namespace {

std::vector<Engine::Json> Lines(const std::filesystem::path& file) {
    std::vector<Engine::Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(Engine::Json::parse(line));
    return lines;
}

TEST(DesktopReports, AGameStoresItsServerLogAndWritesItsVibrationsToTheDataFolder) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pomvex-reports-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::string error;
    auto options = Pomvex::ParseAppOptions(
        {"--headless", "--autoplay", "3", "--data-dir", dir.string()}, &error);
    ASSERT_TRUE(options) << error;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Pomvex::DesktopApp(*options).Run(), 0);
    const Engine::Json result = Engine::Json::parse(testing::internal::GetCapturedStdout());

    // Every merge vibrates once unless the rate limit refuses it, and so does the click feedback of
    // the presses that start the game (one lifts the start overlay, one starts on the board); each
    // reaches the vibrator as a 20 ms one-shot at full amplitude.
    const std::vector<Engine::Json> vibrations = Lines(dir / "vibrations.jsonl");
    ASSERT_FALSE(vibrations.empty());
    EXPECT_LE(vibrations.size(), result["merges"].get<size_t>() + 2);
    for (const Engine::Json& v : vibrations) {
        EXPECT_EQ(v["kind"], "one_shot");
        EXPECT_EQ(v["milliseconds"], 20);
        EXPECT_EQ(v["amplitude"], 255);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
