/*
 * Checks how the player's record is loaded, changed and saved through the preference store. A test
 * writes a document into the store or updates the record, then calls Relaunch to forget everything
 * held in memory, so that the next Instance call has to read the store again. Changes stay in
 * memory until Save.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/Singleton.h"
#include "src/game/GameDataManager.h"

using Game::GameDataManager;

namespace {

class GameRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("pomvex-record-" + std::to_string(::getpid()));
        // The folder name depends only on the process id, so leftovers are removed before the
        // store opens.
        std::filesystem::remove_all(dir);
        Engine::PlayerPrefs::Open(dir);
        Relaunch();
    }
    void TearDown() override {
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    // A new process: the cached document and the singleton are gone, the store stays.
    void Relaunch() {
        // Both have to go: a surviving singleton or cached document would answer from memory and
        // hide what was really stored.
        Pelk::Utility::SingletonRegistry::ResetAll();
        GameDataManager::ResetCache();
    }
    std::filesystem::path dir;
};

TEST_F(GameRecordTest, LoadsWithDefaultsAndFallsBackOnUnreadableDocuments) {
    struct Case {
        const char* stored; // nullptr: nothing stored
        int best, count, level;
    };
    // An absent, empty or malformed document gives a full set of defaults, with the highest merged
    // level starting at 1, not 0.
    const Case cases[] = {
        {nullptr, 0, 0, 1},
        {"", 0, 0, 1},
        {"not json", 0, 0, 1},
        {R"({"max_score":230,"game_count":7})", 230, 7, 1}, // a missing member keeps its default
        {R"({"merge_max_fruit_level":4,"max_score":230,"game_count":7,"cur_skin_id":null})", 230, 7,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        Engine::PlayerPrefs::DeleteAll();
        if (c.stored) Engine::PlayerPrefs::SetString("ZB.WQ.GameDataManager", c.stored);
        // Relaunch follows the write to the store; otherwise the record of the previous case would
        // be read.
        Relaunch();
        GameDataManager& record = GameDataManager::Instance();
        EXPECT_EQ(record.MaxScore(), c.best);
        EXPECT_EQ(record.GameCount(), c.count);
        EXPECT_EQ(record.MergeMaxFruitLevel(), c.level);
    }
}

TEST_F(GameRecordTest, UpdatesOnlyRaiseAndOnlySaveWrites) {
    GameDataManager& record = GameDataManager::Instance();
    record.UpdateMaxScore(50);
    // A lower value is ignored: 20 after 50 leaves 50, and level 3 after 6 leaves 6.
    record.UpdateMaxScore(20);
    record.UpdateMergeFruitMaxLevel(6);
    record.UpdateMergeFruitMaxLevel(3);
    record.UpdateGameCount();
    EXPECT_EQ(record.MaxScore(), 50);
    EXPECT_EQ(record.MergeMaxFruitLevel(), 6);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("ZB.WQ.GameDataManager")); // nothing written on change

    GameDataManager::Save();
    // The exact text pins member names and order, which stored records depend on. The skin id is
    // saved as null even though GetCurSkinId answers "Pomvex", so that default is applied on
    // reading.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("ZB.WQ.GameDataManager"),
              R"({"merge_max_fruit_level":6,"max_score":50,"game_count":1,"cur_skin_id":null})");
    Relaunch();
    EXPECT_EQ(GameDataManager::Instance().MaxScore(), 50);
    EXPECT_EQ(GameDataManager::Instance().GameCount(), 1);
    EXPECT_EQ(GameDataManager::Instance().GetCurSkinId(), "Pomvex");
}

// Save is the first call after the relaunch, with no Instance before it. It has to load the stored
// document first, or defaults would overwrite a best score of 230.
TEST_F(GameRecordTest, SaveBeforeAnyGameWritesTheStoredRecordBackUnchanged) {
    const char* stored =
        R"({"merge_max_fruit_level":4,"max_score":230,"game_count":7,"cur_skin_id":null})";
    Engine::PlayerPrefs::SetString("ZB.WQ.GameDataManager", stored);
    Relaunch();
    GameDataManager::Save();
    EXPECT_EQ(Engine::PlayerPrefs::GetString("ZB.WQ.GameDataManager"), stored);
}

} // namespace
