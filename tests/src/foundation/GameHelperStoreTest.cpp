/*
 * Checks how preference values are encrypted, read back, deleted and refused, using two entries
 * per value: the value itself and a companion under the same key with ".sk" added. The companion
 * tells how to read the value: the marker stands for the store key from the settings, a text of
 * AES key length is itself the key, and an empty or absent one means plain text. Fixed ciphertexts
 * tie the tests to a particular key and cipher, so changing either breaks stored data and these
 * checks alike. Later tests cover the settings that supply key and marker, and resource files
 * encrypted with the same key.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/assets/DataFolder.h"
#include "engine/crypto/Base64.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/GameHelper.h"
#include "tests/src/foundation/FoundationFixture.h"

namespace {

using Engine::PlayerPrefs;
using Game::Helper::GameHelper;

using GameHelperStoreTest = FoundationTest::PrefsTest;

// It has 15 characters, so it cannot be mistaken for a legacy key text of 16, 24 or 32.
const std::string kMarker = "pomvex.prefs.v1";
// These are 21 bytes, which padding extends to two AES blocks, so each ciphertext of it below is
// 32 bytes or 44 Base64 characters long.
const std::string kLegacyPlain = R"({"ab":"legacy","n":7})";

TEST_F(GameHelperStoreTest, AValueWrittenNowIsEncryptedUnderTheMarkerAndReadsBack) {
    // The ü and ß take two bytes each in UTF-8, so the exact ciphertext below also fixes the text
    // encoding used before encryption.
    const std::string text = R"({"note":"grüße","n":[1,2]})";
    GameHelper::SetPlayerPrefForString("ZB.WQ.AB.LC", text);
    EXPECT_EQ(PlayerPrefs::GetString("ZB.WQ.AB.LC.sk"), kMarker);
    // ECB uses no initialisation vector, so equal text under an equal key gives equal output, and
    // the stored value can be compared with a constant.
    const std::string stored = PlayerPrefs::GetString("ZB.WQ.AB.LC");
    // AES-256-ECB under the shipped key, made with the command line (one line):
    //   printf '%s' '{"note":"grüße","n":[1,2]}' | openssl enc -aes-256-ecb -nosalt
    //     -K "$(printf '%s' "$prefs_aes_key" | xxd -p -c 64)" | base64 -w0
    EXPECT_EQ(stored, "G+5n0FIUNlj4FXBViQigUI1pG/ALsCnQmLpWOmGe0L4=");
    EXPECT_EQ(GameHelper::GetPlayerPrefForString("ZB.WQ.AB.LC"), text);
    EXPECT_TRUE(recorder_.reports.empty());
}

struct StoredCase {
    const char* what;
    std::optional<std::string> companion; // none: no companion entry
    std::string value;
    std::string expected;
};

TEST_F(GameHelperStoreTest, ReadsEachKindOfStoredValue) {
    // Ciphertexts of kLegacyPlain made with the command line, e.g. for the 16-character key:
    //   printf '%s' '{"ab":"legacy","n":7}' | openssl enc -aes-128-ecb -nosalt
    //     -K "$(printf '%s' 0123456789abcdef | xxd -p)" | base64 -w0     (one command line)
    const StoredCase cases[] = {
        {"legacy key text of 16 characters", "0123456789abcdef",
         "4nAaYY0VlxiSCJ0hZT6tgkv0qYbXscYCYPhHT4pGmrU=", kLegacyPlain},
        {"legacy key text of 24 characters", "legacy-key-24-characters",
         "aSorVoV0biprGsD/MVJMuhygZGPc1QaLwTT/gH8Rdk8=", kLegacyPlain},
        {"legacy key text of 32 characters", "an-old-32-character-key-text-xyz",
         "pWimRv1Q6DYZLKoiB0CbE0P3u8M7H+6/b/g/1SM41H4=", kLegacyPlain},
        {"empty companion: plain", "", "plain text", "plain text"},
        {"missing companion: plain", std::nullopt, "plain text", "plain text"},
        {"key text but not Base64: as stored", "an-old-32-character-key-text-xyz", "not base64 !!",
         "not base64 !!"},
        {"companion of no key length: as stored", "short",
         "4nAaYY0VlxiSCJ0hZT6tgkv0qYbXscYCYPhHT4pGmrU=",
         "4nAaYY0VlxiSCJ0hZT6tgkv0qYbXscYCYPhHT4pGmrU="},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a row that has no companion would inherit the one written by the row
        // before it.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("value", c.value);
        if (c.companion) PlayerPrefs::SetString("value.sk", *c.companion);
        EXPECT_EQ(GameHelper::GetPlayerPrefForString("value", "default"), c.expected);
    }
    // The default is for a key with no entry. The rows above that cannot be decrypted return the
    // stored text instead, although they pass the same default.
    EXPECT_EQ(GameHelper::GetPlayerPrefForString("nothing", "default"), "default");
}

TEST_F(GameHelperStoreTest, IntegersRoundTripAndFallBackToThePlainEntry) {
    // The number is encrypted as decimal text: "-123" is 4 bytes, padded to one block of 16, which
    // makes 24 Base64 characters.
    GameHelper::SetPlayerPrefForInt("count", -123);
    EXPECT_EQ(PlayerPrefs::GetString("count.sk"), kMarker);
    // The decimal text under the shipped key: printf -- -123 | openssl enc -aes-256-ecb ... | base64
    EXPECT_EQ(PlayerPrefs::GetString("count"), "chrXexPT6cf4Nd30xkzZMA==");
    EXPECT_EQ(GameHelper::GetPlayerPrefForInt("count", 5), -123);

    // printf 42 | openssl enc -aes-256-ecb -K "$(printf '%s' an-old-32-character-key-text-xyz | xxd -p)" | base64
    PlayerPrefs::SetString("legacy", "0ZfCpkS6qoU/4WSDwL6JwQ==");
    PlayerPrefs::SetString("legacy.sk", "an-old-32-character-key-text-xyz");
    EXPECT_EQ(GameHelper::GetPlayerPrefForInt("legacy"), 42);

    // Here the entry is a native integer and the empty companion marks it as plain, so 17 is
    // returned and not the default 5.
    PlayerPrefs::SetInt("plain", 17);
    PlayerPrefs::SetString("plain.sk", "");
    EXPECT_EQ(GameHelper::GetPlayerPrefForInt("plain", 5), 17);

    // A decrypted text that is no integer: the plain entry, here none, so the default.
    GameHelper::SetPlayerPrefForString("words", "seventeen");
    EXPECT_EQ(GameHelper::GetPlayerPrefForInt("words", 5), 5);
    EXPECT_EQ(GameHelper::GetPlayerPrefForInt("nothing", 5), 5);
}

TEST_F(GameHelperStoreTest, DeleteRemovesTheValueAndItsCompanion) {
    // Setting the value creates two entries, so both have to go. A companion left behind would
    // describe a value that no longer exists.
    GameHelper::SetPlayerPrefForString("gone", "x");
    GameHelper::DeletePlayerPrefKey("gone");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_FALSE(PlayerPrefs::HasKey("gone.sk"));
}

TEST_F(GameHelperStoreTest, AStoreKeyThatIsNotAnAes256KeyIsRefusedAndNothingIsTaken) {
    // A key of no AES length would store every value in the clear, one of 16 or 24 characters
    // would pick a weaker cipher, and non-ASCII text is not 32 key bytes of 32 characters.
    struct KeyCase {
        const char* what;
        const char* settings;
    };
    const KeyCase cases[] = {
        {"missing", R"({"prefs_marker": "pomvex.prefs.v1"})"},
        {"empty", R"({"prefs_aes_key": "", "prefs_marker": "pomvex.prefs.v1"})"},
        {"too short", R"({"prefs_aes_key": "too short", "prefs_marker": "pomvex.prefs.v1"})"},
        {"16 characters",
         R"({"prefs_aes_key": "sixteen-chars-k!", "prefs_marker": "pomvex.prefs.v1"})"},
        {"24 characters",
         R"({"prefs_aes_key": "twenty-four-characters-k", "prefs_marker": "pomvex.prefs.v1"})"},
        {"32 bytes of 24 characters", R"({"prefs_aes_key": "sixteen-chars-k!éééééééé",)"
                                      R"( "prefs_marker": "pomvex.prefs.v1"})"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder_ / "bad-settings.json";
        // The temporary stream closes at the end of this statement, which flushes the text to disk
        // before Load opens the file.
        std::ofstream(file) << c.settings;
        Engine::SettingsOptions options;
        options.baseFile = file;
        // Answers every lookup with nothing, so that a variable set on the machine running the
        // tests cannot replace the key under test.
        options.environment = [](const std::string&) -> std::optional<std::string> {
            return std::nullopt;
        };
        try {
            GameHelper::UseSettings(Engine::Settings::Load(options));
            // Reached only when UseSettings accepted the key without throwing.
            ADD_FAILURE() << "the key was taken";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("prefs_aes_key"), std::string::npos) << message;
            // The message has to name the setting but must not repeat its value, since error texts
            // can end up in logs. The three fragments cover the non-empty keys of the table.
            for (const char* value : {"too short", "sixteen", "twenty-four"})
                EXPECT_EQ(message.find(value), std::string::npos) << message;
        }
    }
    // The store keeps the key it had: a value is still written under it.
    GameHelper::SetPlayerPrefForString("text", "kept");
    EXPECT_EQ(PlayerPrefs::GetString("text.sk"), kMarker);
    EXPECT_EQ(GameHelper::GetPlayerPrefForString("text"), "kept");
    EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(GameHelperStoreTest, BuiltInResourcesAreDecryptedWithTheStoreKey) {
    std::filesystem::create_directories(folder_ / "data" / "Resources");
    // The file is sealed with the key currently in use, so the test holds for whichever valid key
    // the settings supply.
    std::ofstream(folder_ / "data" / "Resources" / "sealed.json")
        << GameHelper::Encrypt(R"({"sealed":true})", GameHelper::CurrentJmKey());
    std::ofstream(folder_ / "data" / "Resources" / "open.json") << R"({"open":true})";
    // Opening the stream is enough to create a file of zero length. Such a file is expected to
    // give nullopt, just like one that does not exist.
    std::ofstream(folder_ / "data" / "Resources" / "empty.json");
    Engine::DataFolder::Set(folder_ / "data");
    // The name works with or without its extension: "sealed" finds sealed.json, and "open.json" is
    // taken as it is. Text that was not encrypted comes back unchanged.
    EXPECT_EQ(GameHelper::ReadResourcesJsonText("sealed"), R"({"sealed":true})");
    EXPECT_EQ(GameHelper::ReadResourcesJsonText("open.json"), R"({"open":true})");
    EXPECT_EQ(GameHelper::ReadResourcesJsonText("empty"), std::nullopt);
    EXPECT_EQ(GameHelper::ReadResourcesJsonText("missing"), std::nullopt);
    // The data folder is a static setting, and this one is deleted in TearDown, so it must not
    // stay in force for later tests.
    Engine::DataFolder::Reset();
}

TEST(GameHelperSettingsTest, AMarkerThatCouldBeReadAsAKeyIsRefused) {
    // An empty marker would look like the companion of a plain value, and texts of 16 or 24
    // characters like a legacy key, so values written under them could not be told apart.
    for (const char* marker : {"", "0123456789abcdef", "legacy-key-24-characters"}) {
        SCOPED_TRACE(marker);
        const auto file = std::filesystem::temp_directory_path() /
                          ("pomvex-marker-" + std::to_string(getpid()) + ".json");
        // The key here has 32 ASCII characters and is acceptable, which leaves the marker as the
        // reason for the refusal.
        std::ofstream(file)
            << R"({"prefs_aes_key": "0123456789abcdef0123456789abcdef", "prefs_marker": ")"
            << marker << R"("})";
        Engine::SettingsOptions options;
        options.baseFile = file;
        options.environment = [](const std::string&) -> std::optional<std::string> {
            return std::nullopt;
        };
        EXPECT_THROW(GameHelper::UseSettings(Engine::Settings::Load(options)),
                     std::invalid_argument);
        std::filesystem::remove(file);
    }
}

} // namespace
