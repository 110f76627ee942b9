/*
 * Exercises the preference store on a real folder: values keep their type and exact bits across a
 * close and reopen, batches commit whole or not at all, and misuse raises PlayerPrefsError. The
 * store is used through static functions, so the open store is state shared by the whole process;
 * the PrefsFolder fixture opens it before each test and closes it afterwards. Reopen() between
 * writing and reading makes the checks see what was stored in the folder, not what the open store
 * still held.
 */
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "tests/engine/storage/PrefsFolder.h"

namespace Engine {
namespace {

using PlayerPrefsTest = PrefsFolder;

TEST_F(PlayerPrefsTest, EachTypeRoundTripsAcrossReopen) {
    // Keys are outside input: quotes and SQL in them are plain text.
    const std::pair<std::string, std::string> strings[] = {
        {"empty", ""},
        {"unicode", "héllo 世界"},
        {"with nul", std::string("a\0b", 3)},
        {"number-like", "1e2"},
        {"leading zeros", "007"},
        {"'; DROP TABLE prefs; --", "Robert'); DROP TABLE prefs;--"},
        {"", "the empty key"},
        {"large", std::string(1 << 20, 'x')},
    };
    // Both ends of the 32-bit range, where a narrower or unsigned column or conversion would
    // change the value.
    const std::pair<std::string, std::int32_t> ints[] = {
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"minus one", -1},
        {"zero", 0},
        {"max", std::numeric_limits<std::int32_t>::max()}};
    const std::pair<std::string, float> floats[] = {
        {"tenth", 0.1f},
        {"negative zero", -0.0f},
        {"max float", std::numeric_limits<float>::max()},
        {"smallest", std::numeric_limits<float>::denorm_min()},
        {"volume", 0.75f}};

    // A key holds one value of one type, and a later write replaces it, so the prefixes keep the
    // three groups from overwriting each other if they ever use the same name.
    for (const auto& [key, value] : strings) PlayerPrefs::SetString("s." + key, value);
    for (const auto& [key, value] : ints) PlayerPrefs::SetInt("i." + key, value);
    for (const auto& [key, value] : floats) PlayerPrefs::SetFloat("f." + key, value);
    Reopen();

    // The defaults passed here and below ("default", 42 and 42.0f) are not among the stored
    // values, so a lost key cannot pass for one that was found.
    for (const auto& [key, value] : strings)
        EXPECT_EQ(PlayerPrefs::GetString("s." + key, "default"), value) << key;
    for (const auto& [key, value] : ints)
        EXPECT_EQ(PlayerPrefs::GetInt("i." + key, 42), value) << key;
    for (const auto& [key, value] : floats) {
        // Compared by bits, since == holds -0.0f and 0.0f to be equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(PlayerPrefs::GetFloat("f." + key, 42.0f)),
                  std::bit_cast<std::uint32_t>(value))
            << key;
    }
}

// The stored type decides and nothing is converted: the text "5" is not parsed as a number, and
// the int 5 is not widened to a float.
TEST_F(PlayerPrefsTest, ReadAsAnotherTypeGivesTheDefault) {
    PlayerPrefs::SetString("string", "5");
    PlayerPrefs::SetInt("int", 5);
    PlayerPrefs::SetFloat("float", 5.0f);

    EXPECT_EQ(PlayerPrefs::GetInt("string", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("string", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("int", "default"), "default");
    EXPECT_EQ(PlayerPrefs::GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("float", "default"), "default");
    EXPECT_EQ(PlayerPrefs::GetInt("float", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", -1), -1);
    // A getter answers alike for a missing key and for one of another type; HasKey is what tells
    // them apart.
    EXPECT_TRUE(PlayerPrefs::HasKey("float"));

    // A write of another type replaces the value and its type.
    PlayerPrefs::SetInt("string", 7);
    EXPECT_EQ(PlayerPrefs::GetString("string", "default"), "default");
    EXPECT_EQ(PlayerPrefs::GetInt("string", -1), 7);
}

TEST_F(PlayerPrefsTest, HasKeyDeleteKeyAndDeleteAllPersist) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "2");
    PlayerPrefs::SetString("Key", "upper");
    PlayerPrefs::DeleteKey("a");
    // Deleting a key that does not exist is no error; an exception here would fail the test.
    PlayerPrefs::DeleteKey("never there");
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("key")); // keys are case-sensitive

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Key"));
}

TEST_F(PlayerPrefsTest, WriteBatchCommitsAllOrNothing) {
    // Old values are stored first so that a batch applied by half would show as one new entry
    // beside an old one.
    PlayerPrefs::SetString("value", "old");
    PlayerPrefs::SetString("value.sk", "old key");

    PlayerPrefs::WriteBatch([] {
        PlayerPrefs::SetString("value", "new");
        PlayerPrefs::SetString("value.sk", "new key");
        EXPECT_EQ(PlayerPrefs::GetString("value"), "new"); // the batch reads its own writes
    });
    // The exception reaches the caller of WriteBatch, and both the write and the deletion before
    // it are undone, so the reopened store still has the pair of the first batch.
    EXPECT_THROW(PlayerPrefs::WriteBatch([] {
                     PlayerPrefs::SetString("value", "lost");
                     PlayerPrefs::DeleteKey("value.sk");
                     throw std::runtime_error("encryption failed");
                 }),
                 std::runtime_error);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("value"), "new");
    EXPECT_EQ(PlayerPrefs::GetString("value.sk"), "new key");
}

TEST_F(PlayerPrefsTest, InnerBatchThatThrowsUndoesOnlyItsOwnWrites) {
    PlayerPrefs::WriteBatch([] {
        PlayerPrefs::SetInt("outer", 1);
        // Caught inside the outer batch on purpose: if the exception left the outer function too,
        // "outer" would be undone with the rest.
        try {
            PlayerPrefs::WriteBatch([] {
                PlayerPrefs::SetInt("inner", 2);
                throw std::runtime_error("inner failed");
            });
        } catch (const std::runtime_error&) {}
        // The outer batch is still usable after the inner one was rolled back, and this write is
        // committed together with "outer".
        PlayerPrefs::SetInt("after", 3);
    });
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("outer"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("inner"));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 3);
}

TEST_F(PlayerPrefsTest, MisuseAndUnusableFolderAreErrors) {
    // Close refuses to run in the middle of a batch. Its exception passes out through WriteBatch,
    // and the store stays open.
    EXPECT_THROW(PlayerPrefs::WriteBatch([] { PlayerPrefs::Close(); }), PlayerPrefsError);
    EXPECT_TRUE(PlayerPrefs::IsOpen());

    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    // A closed store throws even on a read; giving the default would make it look like a missing
    // key.
    EXPECT_THROW(PlayerPrefs::GetInt("a"), PlayerPrefsError);
    EXPECT_THROW(PlayerPrefs::SetInt("a", 1), PlayerPrefsError);

    // No folder can be made beneath a regular file, whatever rights the user has, so this Open
    // fails even for root, unlike one on a folder with its permissions removed.
    const auto blocker = folder_ / "not-a-folder";
    std::ofstream(blocker) << "x";
    try {
        PlayerPrefs::Open(blocker / "prefs");
        FAIL() << "opened under a file";
    } catch (const PlayerPrefsError& error) {
        EXPECT_NE(std::string(error.what()).find((blocker / "prefs").string()), std::string::npos)
            << error.what();
    }
    // An Open that fails leaves the store closed, so the next one can go ahead.
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::Open(folder_); // for TearDown
}

} // namespace
} // namespace Engine
