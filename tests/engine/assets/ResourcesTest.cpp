/*
 * Looks up text files and templates by path and checks how the data folder is chosen. The text
 * test writes real files into a temporary folder that AssetFolder makes the data folder, then asks
 * for them relative to its "Resources" part. The last test changes an environment variable that
 * the whole process shares, so it has to put the old value back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/DataFolder.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "tests/engine/assets/AssetFolder.h"

using namespace Engine;

namespace {

TEST(ResourcesTest, TextByPathWithOrWithoutItsExtension) {
    AssetFolder folder;
    folder.Write("Resources/Localization/en.json", R"({"ok": "OK"})");
    folder.Write("Resources/Notes.txt", "plain");
    folder.Write("Resources/Exact.data", "as named");
    folder.Write("secret.txt", "outside");
    // Writing this file creates a folder called "de.json", so a lookup that tests for mere
    // existence would take it for the table of "Localization/de".
    folder.Write("Resources/Localization/de.json/readme",
                 "a folder named like a table is no table");

    struct Case {
        const char* path;
        const char* text; // nullptr: nothing found
    };
    // "../secret" would reach secret.txt once an extension is added, and an absolute path would
    // replace the root when joined to it. Both have to find nothing, like the empty path.
    const Case cases[] = {
        {"Localization/en", R"({"ok": "OK"})"},
        {"Localization/en.json", R"({"ok": "OK"})"},
        {"Notes", "plain"},
        {"Exact.data", "as named"},
        {"Localization/fr", nullptr},
        {"Localization/de", nullptr},
        {"../secret", nullptr},
        {"/etc/hostname", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto asset = Resources::LoadText(c.path);
        if (!c.text) {
            EXPECT_EQ(asset, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(asset, nullptr) << c.path;
        EXPECT_EQ(asset->text, c.text) << c.path;
    }
    EXPECT_EQ(Resources::LoadText("Localization/en")->name, "en");
}

TEST(ResourcesTest, TemplatesByPath) {
    Runtime rt;
    Resources::RegisterTemplate("GDPRDialog", {"GDPRDialog", [](Transform* parent) -> GameObject& {
                                                   return GameObject::Create("GDPRDialog", parent);
                                               }});
    const Template* found = Resources::LoadTemplate("GDPRDialog");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Instantiate(*found).name(), "GDPRDialog");
    EXPECT_EQ(Resources::LoadTemplate("Missing"), nullptr);
}

TEST(DataFolderTest, DefaultsToTheRepositoryDataFolderFoundFromTheExecutable) {
    // The value is copied because the pointer from getenv may no longer hold after the variable is
    // changed.
    const char* saved = std::getenv("POMVEX_DATA_DIR");
    std::string keep = saved ? saved : "";
    ::unsetenv("POMVEX_DATA_DIR");
    DataFolder::Reset();
    EXPECT_EQ(std::filesystem::weakly_canonical(DataFolder::Get()),
              std::filesystem::weakly_canonical(std::filesystem::path(POMVEX_SOURCE_DIR) / "data"));

    ::setenv("POMVEX_DATA_DIR", "/somewhere/else", 1);
    // Reset follows each change of the variable, so that the next Get chooses the folder anew.
    DataFolder::Reset();
    EXPECT_EQ(DataFolder::Get(), "/somewhere/else");
    if (saved)
        ::setenv("POMVEX_DATA_DIR", keep.c_str(), 1);
    else
        ::unsetenv("POMVEX_DATA_DIR");
    DataFolder::Reset();
}

} // namespace
