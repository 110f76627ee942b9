// A child process runs the save pass in a loop and is killed with SIGKILL at random moments; after every
// kill each document must read back as one whole version, old or new, and each encrypted value must
// still read with its own companion.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <string>

#include <unistd.h>

#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/SaveHelper.h"
#include "src/foundation/SaveKey.h"
#include "tests/src/foundation/FoundationFixture.h"
#include "tests/support/ForkAndKill.h"

namespace {

using Engine::PlayerPrefs;
using Game::Helper::GameHelper;
using Game::Helper::SaveHelper;

constexpr int Kills = 50;

// A document whose members all derive from its generation, so that a mix of two versions shows.
struct Document {
    int generation = -1;
    std::string payload;
    int check = 0;
};
POMVEX_JSON_FIELDS(Document, (generation, "generation"), (payload, "payload"), (check, "check"))

Document Version(int generation) {
    Document doc;
    doc.generation = generation;
    doc.payload = std::string(static_cast<std::size_t>(200 + generation % 300),
                              static_cast<char>('a' + generation % 26));
    doc.check = generation * 7 + 3;
    return doc;
}

bool IsWhole(const Document& doc) {
    const Document expected = Version(doc.generation);
    return doc.payload == expected.payload && doc.check == expected.check;
}

std::string DocumentKey(SaveHelper::Step step) {
    return "ZB.WQ.Doc" + std::to_string(static_cast<int>(step));
}

// The child: every owner holds a model of the current generation; each round saves them all through the
// pass and writes one encrypted value. Signals after its first whole round. Never returns.
[[noreturn]] void RunSaver(const std::filesystem::path& folder, int first, int readyFd) {
    try {
        PlayerPrefs::Open(folder);
        int generation = first;
        for (SaveHelper::Step step : SaveHelper::Order) {
            SaveHelper::SetStep(step, [step, &generation] {
                Game::Save::SaveKey<Document>(DocumentKey(step)).Save(Version(generation));
            });
        }
        for (;; ++generation) {
            SaveHelper::Save();
            GameHelper::SetPlayerPrefForString("ZB.WQ.AB.LC", std::to_string(generation));
            if (generation == first && write(readyFd, "r", 1) != 1) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}

using SavePassKillTest = FoundationTest::PrefsTest;

TEST_F(SavePassKillTest, EveryDocumentReadsBackWholeAfterSigkill) {
    std::array<int, SaveHelper::Order.size()> lastSeen;
    lastSeen.fill(-1);
    int lastValue = -1;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 20000);

    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const int first = *std::max_element(lastSeen.begin(), lastSeen.end()) + 1;
        // The child opens its own connection: an SQLite connection must not cross a fork.
        PlayerPrefs::Close();
        const TestSupport::KilledChild child =
            TestSupport::ForkAndKill([&](int readyFd) { RunSaver(folder_, first, readyFd); },
                                     std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(child.forked);
        ASSERT_TRUE(child.started) << "the saver did not start";
        ASSERT_TRUE(child.killed) << "the saver failed, status " << child.status;

        PlayerPrefs::Open(folder_);
        for (SaveHelper::Step step : SaveHelper::Order) {
            SCOPED_TRACE(DocumentKey(step));
            const Document doc = Game::Save::SaveKey<Document>(DocumentKey(step)).Load(Document{});
            ASSERT_GE(doc.generation, first) << "the first round was saved before the signal";
            ASSERT_TRUE(IsWhole(doc)) << "generation " << doc.generation << " is not whole";
            ASSERT_GE(doc.generation, lastSeen[static_cast<int>(step)]);
            lastSeen[static_cast<int>(step)] = doc.generation;
        }
        // The pass writes its documents in order, so an earlier step is never behind a later one.
        for (std::size_t i = 1; i < lastSeen.size(); ++i) ASSERT_GE(lastSeen[i - 1], lastSeen[i]);

        // The value and its companion were written together: it decrypts to a generation number.
        EXPECT_EQ(PlayerPrefs::GetString("ZB.WQ.AB.LC.sk"), "pomvex.prefs.v1");
        const std::string value = GameHelper::GetPlayerPrefForString("ZB.WQ.AB.LC");
        ASSERT_FALSE(value.empty());
        ASSERT_EQ(value.find_first_not_of("0123456789"), std::string::npos) << value;
        ASSERT_GE(std::stoi(value), lastValue);
        lastValue = std::stoi(value);
    }
}

} // namespace
