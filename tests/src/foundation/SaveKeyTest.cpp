/*
 * Checks how a typed key writes a small document to PlayerPrefs as JSON and reads it back. Tests
 * put text in directly and load it through the key, or save through the key and compare the raw
 * text, so the stored format and the fallback rules are checked separately.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/json/Json.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/SaveKey.h"
#include "tests/src/foundation/FoundationFixture.h"

namespace {

using Engine::PlayerPrefs;
using Game::Save::SaveKey;

// level is constructed as 1, which keeps a member missing from the text distinguishable from the
// fallback's 99.
struct Doc {
    // Fancy is 3 rather than 1, so the stored number shows the enumerator's value and not its
    // position.
    enum class Kind : int { Plain = 0, Fancy = 3 };
    int level = 1;
    std::optional<std::string> name;
    Kind kind = Kind::Plain;
    bool on = true;
};
POMVEX_JSON_FIELDS(Doc, (level, "level"), (name, "name"), (kind, "kind"), (on, "is_on"))

using SaveKeyTest = FoundationTest::PrefsTest;

struct LoadCase {
    const char* what;
    std::optional<std::string> stored; // none: no entry at all
    bool givesDefault;
    int level; // when read
};

TEST_F(SaveKeyTest, LoadFallsBackToTheWholeDefaultForAnythingUnreadable) {
    // One member of the wrong type discards the whole document: level is a string there, so the
    // readable name "kept?" is lost too. Unknown and missing members do not make a document
    // unreadable.
    const LoadCase cases[] = {
        {"absent", std::nullopt, true, 0},
        {"empty text", "", true, 0},
        {"the literal null", "null", true, 0},
        {"broken JSON", "{\"level\":", true, 0},
        {"not an object", "[1,2]", true, 0},
        {"a member of the wrong type", R"({"level":"five","name":"kept?"})", true, 0},
        {"an unknown member", R"({"level":5,"extra":{"x":1}})", false, 5},
        {"a missing member keeps the construction value", R"({"name":"n"})", false, 1},
    };
    const SaveKey<Doc> key("Test.Doc");
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the text of the previous case, so a case without stored text really has no entry.
        PlayerPrefs::DeleteKey(key);
        if (c.stored) PlayerPrefs::SetString(key, *c.stored);
        // The fallback is never merged into a readable document: with only a name stored, level
        // comes back as 1, not 99.
        Doc fallback;
        fallback.level = 99;
        fallback.name = "fallback";
        const Doc loaded = key.Load(fallback);
        if (c.givesDefault) {
            EXPECT_EQ(loaded.level, 99);
            EXPECT_EQ(loaded.name, "fallback");
        } else {
            EXPECT_EQ(loaded.level, c.level);
            EXPECT_NE(loaded.name, "fallback");
        }
    }
}

TEST_F(SaveKeyTest, SaveWritesCompactJsonWithNullsAndEnumerationNumbers) {
    const SaveKey<Doc> key("Test.Doc");
    Doc doc;
    doc.kind = Doc::Kind::Fancy;
    key.Save(doc);
    EXPECT_EQ(PlayerPrefs::GetString("Test.Doc"),
              R"({"level":1,"name":null,"kind":3,"is_on":true})");
    // The fallback given here has kind Plain, so reading Fancy shows that the stored text was
    // used.
    const Doc back = key.Load(Doc{});
    EXPECT_EQ(back.kind, Doc::Kind::Fancy);
    EXPECT_FALSE(back.name.has_value());

    // The cast gives the null a type, which selects the form of Save that takes a pointer.
    key.Save(static_cast<const Doc*>(nullptr)); // a null model leaves the text as it was
    EXPECT_EQ(PlayerPrefs::GetString("Test.Doc"),
              R"({"level":1,"name":null,"kind":3,"is_on":true})");
}

TEST_F(SaveKeyTest, KeyConvertsToItsTextAndManagesItsEntry) {
    const SaveKey<Doc> key("Test.Doc");
    const std::string& text = key;
    EXPECT_EQ(text, "Test.Doc");
    EXPECT_EQ(key.ToString(), "Test.Doc");
    EXPECT_FALSE(key.HasSavedData());
    key.Save(Doc{});
    EXPECT_TRUE(key.HasSavedData());
    key.DeleteKey();
    EXPECT_FALSE(key.HasSavedData());
}

TEST_F(SaveKeyTest, AnEmptyKeyRaisesOnLoadAndWritesNothingOnSave) {
    // An empty key can be constructed; it matters only on use. Load throws even though a fallback
    // is at hand, while Save returns without an error.
    const SaveKey<Doc> key("");
    try {
        key.Load(Doc{});
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Key为null或空");
    }
    key.Save(Doc{});
    EXPECT_FALSE(PlayerPrefs::HasKey(""));
}

} // namespace
