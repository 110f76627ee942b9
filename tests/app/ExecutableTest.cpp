// The built game started as a separate process, as a player or a script starts it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>
#include <thread>
#include <vector>

#include "engine/json/JsonDocument.h"
#include "engine/render/Texture.h"
#include "engine/storage/PlayerPrefs.h"
#include "server/GameServer.h"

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

// Starts the game with these arguments, its output going to files in the folder; 0 when it could not.
pid_t StartGame(const std::vector<std::string>& arguments, const fs::path& folder) {
    std::vector<std::string> words = {POMVEX_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, (folder / "stdout.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (folder / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? pid : 0;
}

// The child's status once it ends, waiting at most `limit`; a child still running then is killed.
int WaitForEnd(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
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

// A headless run stopped by SIGTERM or SIGINT leaves as a closed window does: the save pass, the quit
// log and the stored server log, then exit 0. Every record is either delivered (the quit's upload got
// its reply) or stored for the next launch, never both.
TEST_F(ExecutableTest, AHeadlessRunStoppedBySignalLeavesThroughTheQuitPath) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        PomvexServer::GameServer server{PomvexServer::GameServerOptions{}};
        server.Start();
        const std::string data = Fresh(std::string("data-") + std::to_string(signal));
        const pid_t game = StartGame({"--headless", "--frames", "100000000", "--data-dir", data,
                                      "--server", server.endpoint()},
                                     folder_);
        ASSERT_NE(game, 0);
        // The start-up chain runs once the game has asked for its identity.
        const bool asked =
            server.WaitForRequests("/common/unique_device_id", 1, std::chrono::seconds(30));
        ::kill(game, signal);
        const int status = WaitForEnd(game, std::chrono::seconds(30));
        server.Stop();
        ASSERT_TRUE(asked) << Slurp(folder_ / "stderr.txt");
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(folder_ / "stderr.txt");

        std::set<std::string> delivered;
        for (const auto& log : server.store().Logs()) delivered.insert(log.logId);
        Engine::PlayerPrefs::Open(data);
        const std::string stored = Engine::PlayerPrefs::GetString("KEY_MAIN_QUEUE");
        const bool saved = Engine::PlayerPrefs::HasKey("ZB.WQ.GameDataManager");
        Engine::PlayerPrefs::Close();
        EXPECT_TRUE(saved) << "no save pass";
        const Engine::JsonParseResult queue = Engine::ParseJson(stored);
        ASSERT_TRUE(queue && queue.value.is_array()) << stored;
        std::set<std::string> labels;
        for (const Engine::Json& record : queue.value) {
            labels.insert(record["event"].get<std::string>() + "/" +
                          record["label"].get<std::string>());
            EXPECT_EQ(delivered.count(record["log_id"].get<std::string>()), 0u)
                << "stored and delivered: " << record.dump();
        }
        EXPECT_EQ(labels.count("user_behavior_app/quit"), 1u) << stored;
        EXPECT_EQ(labels.count("user_behavior_app/background"), 1u) << stored;
    }
}

// The splash title fits a 540 x 960 window in every language: the title's colour is drawn, and
// nowhere within a margin of the window's edges.
TEST_F(ExecutableTest, TheSplashTitleFitsTheWindowInEveryLanguage) {
    const std::uint8_t title[3] = {140, 69, 31}; // the splash title's colour
    for (const char* lang : {"en", "de", "fr", "es", "pt", "it", "ru", "ja", "ko", "zh-Hans", "zh-Hant"}) {
        SCOPED_TRACE(lang);
        const fs::path shot = folder_ / (std::string(lang) + ".png");
        const Exit run = RunGame("--screenshot '" + shot.string() + "' --after 0.2 --size 540x960 --lang " +
                                     lang + " --data-dir '" + Fresh(lang) + "'",
                                 folder_);
        ASSERT_EQ(run.code, 0) << run.err;
        std::ifstream in(shot, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        auto picture = Engine::Texture::LoadFromBytes(bytes, lang);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width(), 540);
        const auto& rgba = picture->pixels();
        int left = picture->width(), right = -1;
        // The upper half holds the title; the progress bar is further down.
        for (int y = 0; y < picture->height() / 2; ++y)
            for (int x = 0; x < picture->width(); ++x) {
                const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * picture->width() + x) * 4];
                if (std::abs(p[0] - title[0]) < 24 && std::abs(p[1] - title[1]) < 24 &&
                    std::abs(p[2] - title[2]) < 24) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        ASSERT_GE(right, 0) << "no title drawn";
        EXPECT_GE(left, 8);
        EXPECT_LE(right, picture->width() - 1 - 8);
    }
}

} // namespace
