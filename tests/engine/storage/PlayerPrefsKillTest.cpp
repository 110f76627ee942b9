// A writer process is killed with SIGKILL at random moments while it writes; after every kill each key
// must still be readable, hold a value the writer committed, and batched pairs must still match.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <random>
#include <string>

#include <unistd.h>

#include "engine/storage/PlayerPrefs.h"
#include "tests/engine/storage/PrefsFolder.h"
#include "tests/support/ForkAndKill.h"

namespace Engine {
namespace {

constexpr int Pairs = 8;
constexpr int Kills = 50;

std::string ValueKey(int pair) { return "pair." + std::to_string(pair) + ".value"; }
std::string CompanionKey(int pair) { return "pair." + std::to_string(pair) + ".sk"; }

// The child: from generation `first` on, writes every pair as one batch (an int and its companion text),
// then two single values; signals the parent after its first whole generation. Never returns.
[[noreturn]] void RunWriter(const std::filesystem::path& folder, int first, int readyFd) {
    try {
        PlayerPrefs::Open(folder);
        for (int generation = first;; ++generation) {
            for (int pair = 0; pair < Pairs; ++pair) {
                PlayerPrefs::WriteBatch([&] {
                    PlayerPrefs::SetInt(ValueKey(pair), generation);
                    PlayerPrefs::SetString(CompanionKey(pair), std::to_string(generation));
                });
            }
            PlayerPrefs::SetFloat("single.float", static_cast<float>(generation));
            PlayerPrefs::SetString("single.string",
                                   std::string(static_cast<std::size_t>(generation % 512), 'x'));
            if (generation == first && write(readyFd, "r", 1) != 1) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* database = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(database);
    return result;
}

using PlayerPrefsKillTest = PrefsFolder;

TEST_F(PlayerPrefsKillTest, EveryKeyHoldsACommittedValueAfterSigkill) {
    std::array<int, Pairs> lastSeen{};
    for (int pair = 0; pair < Pairs; ++pair) {
        PlayerPrefs::SetInt(ValueKey(pair), 0);
        PlayerPrefs::SetString(CompanionKey(pair), "0");
    }
    float lastFloat = -1.0f;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 15000);

    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int maxSeen = 0;
        for (int value : lastSeen) maxSeen = std::max(maxSeen, value);
        // The child opens its own connection: an SQLite connection must not cross a fork.
        PlayerPrefs::Close();
        const TestSupport::KilledChild child =
            TestSupport::ForkAndKill([&](int readyFd) { RunWriter(folder_, maxSeen + 1, readyFd); },
                                     std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(child.forked);
        ASSERT_TRUE(child.started) << "writer did not start";
        ASSERT_TRUE(child.killed) << "writer failed on its own, status " << child.status;

        PlayerPrefs::Open(folder_);
        ASSERT_EQ(IntegrityCheck(folder_ / PlayerPrefs::FileName), "ok");
        for (int pair = 0; pair < Pairs; ++pair) {
            SCOPED_TRACE("pair " + std::to_string(pair));
            ASSERT_TRUE(PlayerPrefs::HasKey(ValueKey(pair)));
            const int value = PlayerPrefs::GetInt(ValueKey(pair), -1);
            // The batch wrote both or neither.
            ASSERT_EQ(PlayerPrefs::GetString(CompanionKey(pair), "missing"), std::to_string(value));
            // The writer's first generation was committed before it signalled, so every pair moved on.
            ASSERT_GT(value, lastSeen[pair]);
            lastSeen[pair] = value;
        }
        const float single = PlayerPrefs::GetFloat("single.float", -1.0f);
        ASSERT_GE(single, lastFloat);
        ASSERT_LE(single, static_cast<float>(lastSeen[0]));
        lastFloat = single;
        const std::string text = PlayerPrefs::GetString("single.string", "missing");
        ASSERT_EQ(text.find_first_not_of('x'), std::string::npos)
            << "single.string holds " << text.substr(0, 20);
    }
}

} // namespace
} // namespace Engine
