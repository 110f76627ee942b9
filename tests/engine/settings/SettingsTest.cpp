/*
 * Checks how settings are merged from a JSON base file, override files named by --settings
 * arguments and environment variables, and what a failed load reports. The fixture writes a good
 * base file into a folder of its own and points options_ at it; each test then adjusts options_ or
 * environment_ before Settings::Load reads the sources. The environment is a function that looks
 * into a map at the time of the call, so variables set after SetUp still count.
 */
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <unistd.h>

namespace Engine {
namespace {

class SettingsTest : public testing::Test {
protected:
    // The malformed-file test also calls this by hand before each of its cases, so it has to work
    // on a folder that already exists: create_directories accepts one, and Write replaces the old
    // base file.
    void SetUp() override {
        // Process id and test name together keep tests that run side by side in several processes
        // out of each other's files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-settings-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        options_.baseFile = Write("settings.json", R"({
      "api_host": "base.example:443",
      "api_scheme": "https",
      "store_key": "base secret",
      "timeout": 10,
      "ratio": 0.5,
      "verbose": false
    })");
        // Tests see only the variables they set, never the real environment.
        options_.environment = [this](const std::string& variable) -> std::optional<std::string> {
            // An absent variable gives nullopt rather than an empty string, so being unset stays
            // distinct from being set to nothing.
            const auto found = environment_.find(variable);
            if (found == environment_.end()) return std::nullopt;
            return found->second;
        };
    }

    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Binary mode keeps the bytes as given, so the line and column numbers in the expected
    // messages hold. The stream is a temporary, flushed and closed at the end of its statement,
    // before a load opens the file.
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Gives the message of the SettingsError, or "no error" if the load succeeds, so one string
    // comparison covers both outcomes. An exception of another type passes through and fails the
    // test.
    std::string LoadError() {
        try {
            Settings::Load(options_);
        } catch (const SettingsError& error) {
            return error.what();
        }
        return "no error";
    }

    std::filesystem::path folder_;
    SettingsOptions options_;
    std::map<std::string, std::string> environment_;
};

TEST_F(SettingsTest, BaseFileGivesTheValues) {
    const Settings settings = Settings::Load(options_);
    EXPECT_EQ(settings.GetString("api_host"), "base.example:443");
    EXPECT_EQ(settings.GetInt("timeout"), 10);
    EXPECT_EQ(settings.GetDouble("ratio"), 0.5);
    // The default is the opposite of the stored value, so false can only have come from the file.
    EXPECT_FALSE(settings.GetBool("verbose", true));
    EXPECT_FALSE(settings.Has("missing"));
    EXPECT_EQ(settings.GetString("missing", "default"), "default");
}

TEST_F(SettingsTest, OverrideFilesThenEnvironmentWinInOrder) {
    const auto first =
        Write("first.json", R"({"api_host": "first:1", "api_scheme": "http", "timeout": 20,
                                             "unknown": {"nested": [1]}})");
    const auto second = Write("second.json", R"({"api_host": "second:2", "ratio": 2})");
    // --data-dir and its value are not meant for the settings and must be passed over; --settings
    // may appear more than once, and the later file wins.
    options_.arguments = {"pomvex",       "--data-dir", "/tmp/x",       "--settings",
                          first.string(), "--settings", second.string()};
    // A variable is named POMVEX_ plus the setting's name in upper case, so timeout is looked up
    // as POMVEX_TIMEOUT.
    environment_ = {
        {"POMVEX_API_HOST", "env:3"}, {"POMVEX_TIMEOUT", "30"}, {"POMVEX_UNKNOWN", "ignored"}};

    const Settings settings = Settings::Load(options_);
    EXPECT_EQ(settings.GetString("api_host"), "env:3");  // base < first < second < environment
    EXPECT_EQ(settings.GetString("api_scheme"), "http"); // first file
    EXPECT_EQ(settings.GetDouble("ratio"), 2.0);         // second file
    EXPECT_EQ(settings.GetInt("timeout"), 30);           // environment text read as a number
    EXPECT_EQ(settings.GetString("store_key"), "base secret");
    EXPECT_FALSE(settings.Has("unknown")); // only names of the base file are settings
}

TEST_F(SettingsTest, GettersConvertOrGiveTheDefault) {
    // "12abc" begins with digits, so a getter that read as far as it could would give 12 instead
    // of the default.
    environment_ = {{"POMVEX_VERBOSE", "1"}, {"POMVEX_API_SCHEME", "12abc"}};
    const Settings settings = Settings::Load(options_);
    EXPECT_TRUE(settings.GetBool("verbose"));
    EXPECT_EQ(settings.GetInt("api_scheme", -1), -1); // not exactly a number
    EXPECT_EQ(settings.GetDouble("api_scheme", -1.0), -1.0);
    EXPECT_EQ(settings.GetInt("ratio", -1), -1); // not a whole number
    EXPECT_EQ(settings.GetBool("timeout", true), true);
    EXPECT_EQ(settings.GetString("timeout"), "10");
    // A number read as text comes back in its short form, 0.5 and not 0.500000.
    EXPECT_EQ(settings.GetString("ratio"), "0.5");
    EXPECT_EQ(settings.GetDouble("timeout"), 10.0);
}

TEST_F(SettingsTest, MalformedFileIsAnErrorNamingFileAndProblemButNoValue) {
    const std::string base = options_.baseFile.string();
    struct Case {
        const char* name;
        std::string baseText; // replaces the base file when not empty
        // Written to override.json and passed with --settings; when empty, the case runs without
        // an override file.
        std::string overrideText;
        std::string error;
    };
    // Worked out ahead because the expected messages quote the path; the loop writes the file
    // under the same name.
    const std::string over = (folder_ / "override.json").string();
    const Case cases[] = {
        // The position is where the parser stopped: the end of the unexpected token.
        {"syntax in base", "{\n  \"store_key\": \"hunter2\",\n  \"api_host\" \"x\"\n}", "",
         "settings file " + base + ": not valid JSON at line 3, column 16"},
        {"not an object", "[\"hunter2\"]", "",
         "settings file " + base + ": must hold a JSON object of settings, not array"},
        {"nested value", R"({"store_key": {"v": "hunter2"}})", "",
         "settings file " + base +
             ": \"store_key\" must be a string, number or boolean, not object"},
        {"null value", R"({"store_key": null})", "",
         "settings file " + base + ": \"store_key\" must be a string, number or boolean, not null"},
        {"syntax in override", "", "{\"store_key\": \"hunter2\",}",
         "settings file " + over + ": not valid JSON at line 1, column 25"},
        {"truncated override", "", "{\"store_key\": \"hunt",
         "settings file " + over + ": not valid JSON at line 1, column 20"},
        {"array in override", "", R"({"store_key": ["hunter2"]})",
         "settings file " + over +
             ": \"store_key\" must be a string, number or boolean, not array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the good base file, which the case before may have overwritten; an override
        // case needs it for its own error to be the one reported.
        SetUp();
        if (!c.baseText.empty()) Write("settings.json", c.baseText);
        // SetUp leaves the arguments alone, so the --settings of an earlier case would otherwise
        // carry over.
        options_.arguments.clear();
        if (!c.overrideText.empty())
            options_.arguments = {"--settings", Write("override.json", c.overrideText).string()};
        const std::string error = LoadError();
        EXPECT_EQ(error, c.error);
        // A message may name the key but not quote its value, since a value can be a secret;
        // hunter2 is the marker to look for.
        EXPECT_EQ(error.find("hunter"), std::string::npos);
    }
}

TEST_F(SettingsTest, UnreadableFilesAndMissingArgumentAreErrors) {
    const auto missing = folder_ / "missing.json";
    options_.arguments = {"--settings", missing.string()};
    EXPECT_EQ(LoadError(),
              "settings file " + missing.string() + ": cannot be read: No such file or directory");
    // The option stands last with nothing after it, which is reported rather than taken as having
    // no override file.
    options_.arguments = {"--settings"};
    EXPECT_EQ(LoadError(), "settings: --settings needs a file name");
    options_.arguments.clear();
    options_.baseFile = missing;
    EXPECT_EQ(LoadError(),
              "settings file " + missing.string() + ": cannot be read: No such file or directory");
}

TEST_F(SettingsTest, ShippedFileLoadsFromTheProcessEnvironment) {
    options_.baseFile = std::filesystem::path(POMVEX_SOURCE_DIR) / "data" / "settings.json";
    // Without a function, Load falls back to the variables of the process itself, so this test has
    // to use setenv instead of environment_.
    options_.environment = nullptr;
    ASSERT_EQ(setenv("POMVEX_SOCKET_SCHEME", "wss", 1), 0);
    const Settings settings = Settings::Load(options_);
    // The variable is gone before the getters are called, so they have to answer from what Load
    // took in.
    unsetenv("POMVEX_SOCKET_SCHEME");
    EXPECT_EQ(settings.GetString("socket_scheme"), "wss");
    for (const char* name : {"api_host", "api_scheme", "socket_host"})
        EXPECT_TRUE(settings.Has(name)) << name;
}

} // namespace
} // namespace Engine
