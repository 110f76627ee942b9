// Application::OpenURL starts the opener program with the address as one argument, never through a
// shell, and only for web addresses; temporaryCachePath follows the data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/app/Application.h"

using namespace Engine;

namespace {

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-openurl-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // The stand-in opener writes its argument count and each argument on a line of its own,
        // into a file of its own that it then renames, so that what it wrote shows all at once.
        opener_ = folder_ / "opener";
        std::ofstream(opener_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.part\"\n"
                                  "mv \"$0.part\" \"$0.out\"\n";
        ::chmod(opener_.c_str(), 0755);
        Application::SetUrlOpener(opener_.string());
    }
    void TearDown() override {
        Application::SetUrlOpener("");
        std::filesystem::remove_all(folder_);
    }

    // What the opener was given, once it has run; empty when it has not run within the limit. A
    // started opener may take long to run on a loaded machine, hence the wide default.
    std::string Opened(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto out = opener_.string() + ".out";
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        std::filesystem::remove(out);
        return text.str();
    }

    std::filesystem::path folder_, opener_;
};

TEST_F(OpenUrlTest, WebAddressesGoToTheOpenerAsOneArgument) {
    const std::string urls[] = {
        "https://www.pomvexmerge.example/privacy",
        "HTTP://127.0.0.1:8730/a?b=c&d=e",
        // Shell syntax stays text: no shell ever reads it.
        "https://example.org/$(touch${IFS}pwned);`id`|x>y",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(Application::OpenURL(url));
        EXPECT_EQ(Opened(), "1\n" + url + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "pwned"));
}

TEST_F(OpenUrlTest, OtherAddressesOpenNothing) {
    const std::string urls[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.org/",
        "https://",
        "-https://example.org",
        "https://example.org/a b",
        "https://example.org/\nrm",
        "mailto:someone@example.org",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(Application::OpenURL(url));
    }
    // Nothing was started, so there is nothing to wait for: a second shows an opener run anyway.
    EXPECT_EQ(Opened(std::chrono::seconds(1)), "");
}

TEST_F(OpenUrlTest, AMissingOpenerIsReported) {
    Application::SetUrlOpener((folder_ / "no-such-program").string());
    EXPECT_FALSE(Application::OpenURL("https://example.org/"));
}

TEST(TemporaryCachePathTest, FollowsTheDataFolderUnlessSetItself) {
    auto base =
        std::filesystem::temp_directory_path() / ("pomvex-cachepath-" + std::to_string(::getpid()));
    Application::SetPersistentDataPath((base / "data").string());
    EXPECT_EQ(Application::temporaryCachePath(), (base / "data" / "cache").string());
    Application::SetTemporaryCachePath((base / "tmp/").string());
    EXPECT_EQ(Application::temporaryCachePath(), (base / "tmp").string());
    EXPECT_TRUE(std::filesystem::is_directory(base / "tmp"));
    Application::SetTemporaryCachePath("");
    Application::SetPersistentDataPath("");
    EXPECT_NE(Application::temporaryCachePath(), (base / "data" / "cache").string());
    std::filesystem::remove_all(base);
}

} // namespace
