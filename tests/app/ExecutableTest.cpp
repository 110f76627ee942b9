// The built game started as a separate process, as a player or a script starts it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/json/JsonDocument.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

// The code stays -1 unless the process exited normally; a real exit code lies between 0 and 255,
// so the two cannot be confused.
struct Exit {
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the game with the arguments (each single-quoted) and returns its exit code and output.
Exit RunGame(const std::string& arguments, const fs::path& folder) {
    // Each run in a folder overwrites these two files, so their text is copied into the result
    // before returning.
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    // The argument string is pasted in as given, so callers quote values that may hold spaces. The
    // executable's path is joined at compile time and must be a string literal.
    const std::string command = "'" POMVEX_EXECUTABLE "' " + arguments + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    Exit result;
    // A game killed by a signal gives -1 or, when the shell reports it, 128 plus the signal
    // number; neither passes for success.
    if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
    result.out = Slurp(out);
    result.err = Slurp(err);
    return result;
}

class ExecutableTest : public testing::Test {
protected:
    void SetUp() override {
        // One folder per process: other checkouts may run these tests on the same machine.
        folder_ = fs::path(testing::TempDir()) /
                  ("pomvex-exe-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removed first, then created: the shell opens the output files in this folder before the
        // game starts, so it must exist by then.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Only builds the path and creates nothing, which lets a test check whether the game made the
    // folder.
    std::string Fresh(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(ExecutableTest, OneSeedPlaysTheSameGameAndTheRecordHoldsItsScore) {
    const Exit first = RunGame("--headless --autoplay 7 --data-dir '" + Fresh("a") + "'", folder_);
    // The second run has its own data folder; sharing the first would let the stored record carry
    // over and raise the game count.
    const Exit second = RunGame("--headless --autoplay 7 --data-dir '" + Fresh("b") + "'", folder_);
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(first.out, second.out);

    Engine::JsonParseResult line = Engine::ParseJson(first.out);
    ASSERT_TRUE(line) << first.out;
    EXPECT_EQ(line.value["seed"], 7);
    EXPECT_EQ(line.value["ended"], true);
    const int score = line.value["score"].get<int>();
    EXPECT_GT(score, 0);

    Engine::PlayerPrefs::Open(Fresh("a"));
    Engine::JsonParseResult record =
        Engine::ParseJson(Engine::PlayerPrefs::GetString("ZB.WQ.GameDataManager"));
    const bool counted = Engine::PlayerPrefs::HasKey("ZB.WQ.GH.LLDK");
    const int loginDays = Engine::PlayerPrefs::GetInt("ZB.WQ.GH.TLDC");
    Engine::PlayerPrefs::Close();
    ASSERT_TRUE(record) << record.error;
    const int reached = record.value["merge_max_fruit_level"].get<int>();
    // The board of another process cannot be inspected, so the level is only held to a range. It
    // is then copied into the expected record, whose comparison tests the other three fields.
    EXPECT_GE(reached, 1);
    EXPECT_LE(reached, 10);
    const Engine::Json expected = {{"merge_max_fruit_level", reached},
                                   {"max_score", score},
                                   {"game_count", 1},
                                   {"cur_skin_id", nullptr}};
    EXPECT_EQ(record.value, expected) << Engine::DumpJson(record.value);
    // The launch was counted as a login day.
    EXPECT_TRUE(counted);
    EXPECT_EQ(loginDays, 1);
}

TEST_F(ExecutableTest, AnUnusableStoreKeyStopsTheGameAtOnceNamingTheSetting) {
    struct Case {
        const char* name;
        const char* settings; // the settings file laid over the shipped one
    };
    // The escapes stay as text in the raw strings and are decoded by the JSON parser. In the last
    // case 16 ASCII characters and 8 two-byte ones make 32 bytes in UTF-8, so the length in bytes
    // alone does not make a key acceptable.
    const Case cases[] = {
        {"16 characters", R"({"prefs_aes_key": "k3y-of-16-chars!"})"},
        {"empty", R"({"prefs_aes_key": ""})"},
        {"33 characters", R"({"prefs_aes_key": "k3y-of-33-characters-is-too-long!"})"},
        {"32 bytes, not ASCII",
         R"({"prefs_aes_key": "k3y-of-32-bytes-\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path settings = folder_ / "settings.json";
        // The temporary stream closes at the end of this statement, so the settings are on disk
        // before the game starts.
        std::ofstream(settings) << c.settings;
        const std::string data = Fresh(std::string("data-") + c.name);
        const Exit run = RunGame("--headless --autoplay 7 --data-dir '" + data + "' --settings '" +
                                     settings.string() + "'",
                                 folder_);
        EXPECT_NE(run.code, 0);
        EXPECT_NE(run.err.find("prefs_aes_key"), std::string::npos) << run.err;
        // Every non-empty key above begins with this prefix, so finding it would mean the message
        // had printed the key itself. A new key in the list needs the same prefix.
        EXPECT_EQ(run.err.find("k3y-"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        // Refused before anything was stored.
        EXPECT_FALSE(fs::exists(data));
    }
}

} // namespace
