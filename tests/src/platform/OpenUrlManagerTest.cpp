// Deep links: which links open what, and the query-string helpers the server prompt uses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/app/Application.h"

#include "src/foundation/ExceptionHelper.h"
#include "src/platform/OpenUrlManager.h"

namespace {

// Feeds deep links to the manager and watches its two ways out: the opener that would start a
// browser and the reporter that receives exceptions. Both are process-wide hooks, replaced here by
// lambdas that append to the fixture's lists. A link therefore ends in one of three visible ways:
// an address is opened, an error is reported, or nothing happens at all. One test removes the
// recording opener again to go through the application's own.
class OpenUrlManagerTest : public testing::Test {
protected:
    void SetUp() override {
        OpenUrlManager::SetSystemOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        Pelk::Global::ExceptionHelper::SetCrashReporter(
            [this](std::exception_ptr e) { reported.push_back(e); });
    }
    void TearDown() override {
        // Both hooks capture the fixture, so they must be gone before it is destroyed.
        Pelk::Global::ExceptionHelper::SetCrashReporter(nullptr);
        OpenUrlManager::SetSystemOpener(nullptr);
    }
    std::vector<std::string> opened;
    std::vector<std::exception_ptr> reported;
};

TEST_F(OpenUrlManagerTest, OnlyLocalOpenUrlLinksOpenAndOnlyWebAddresses) {
    struct Case {
        const char* link;
        const char* opens; // nullptr: nothing opens
        bool reported;
    };
    // In "a+b" the plus decodes to a blank, which is then escaped as "%20"; "%2B" decodes to a
    // real plus and stays one. Scheme, host and key match in any case. A well-formed link that is
    // not ours is ignored silently, while one that does not parse as an absolute address is
    // reported.
    const Case cases[] = {
        {"local://open_url?url=https%3A%2F%2Fexample.org%2Fpage%3Fa%3D1",
         "https://example.org/page?a=1", false},
        {"local://open_url?URL=http%3A%2F%2Fexample.org", "http://example.org", false},
        {"LOCAL://Open_Url?url=https%3A%2F%2Fexample.org", "https://example.org", false},
        {"local://open_url?url=https%3A%2F%2Fexample.org%2Fa+b", "https://example.org/a%20b", false},
        {"local://open_url?url=https%3A%2F%2Fexample.org%2Fa%20b%2Bc",
         "https://example.org/a%20b+c", false},
        {"local://open_url?x=1&url=https://example.org&y", "https://example.org", false},
        {"local://open_url?url=file%3A%2F%2F%2Fetc%2Fpasswd", nullptr, false},
        {"local://open_url?url=javascript%3Aalert(1)", nullptr, false},
        {"local://open_url?url=", nullptr, false},
        {"local://open_url", nullptr, false},
        {"local://native_show_app_ad?url=https%3A%2F%2Fexample.org", nullptr, false},
        {"local://feedback?url=https%3A%2F%2Fexample.org", nullptr, false},
        {"localhost://open_url?url=https%3A%2F%2Fexample.org", nullptr, false},
        {"locals://open_url?url=https%3A%2F%2Fexample.org", nullptr, false},
        {"https://example.org/?url=https%3A%2F%2Fexample.org", nullptr, false},
        {"local:open_url?url=https%3A%2F%2Fexample.org", nullptr, false}, // no host
        {"", nullptr, false},
        {"open_url?url=https%3A%2F%2Fexample.org", nullptr, true}, // not absolute
        {"local://open url?url=https%3A%2F%2Fexample.org", nullptr, true},
        {"local://open_url:port?url=https%3A%2F%2Fexample.org", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Both lists are emptied so that each link is judged alone.
        opened.clear();
        reported.clear();
        EXPECT_NO_THROW(OpenUrlManager::SendOpenUrlEvent(c.link));
        if (c.opens)
            EXPECT_EQ(opened, std::vector<std::string>{c.opens});
        else
            EXPECT_TRUE(opened.empty());
        EXPECT_EQ(reported.size(), c.reported ? 1u : 0u);
    }
}

// Through the system's own opener and its check of the address: a blank in the decoded "url" reaches
// the browser escaped, where before the check refused the whole address.
TEST_F(OpenUrlManagerTest, ALinkWhoseUrlHoldsBlanksOpensInTheBrowser) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() /
                            ("pomvex-open-url-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // This path hides the fixture's list of the same name, which stays unused in this test.
    const fs::path opened = folder / "opened.txt";
    const fs::path opener = folder / "opener.sh";
    // The temporary stream closes at the end of the statement, so the script is complete before
    // anything runs it. It appends its first argument as one line.
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    // Without the recording opener the link goes on to the application's opener, the script set
    // next.
    OpenUrlManager::SetSystemOpener(nullptr);
    Engine::Application::SetUrlOpener(opener.string());

    OpenUrlManager::SendOpenUrlEvent("local://open_url?url=https%3A%2F%2Fexample.org%2Fa+b%3Fq%3Dx+y");
    std::string lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The script runs in its own process and may finish after the call returns, so the file is
    // polled for at most ten seconds.
    while (lines.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(opened);
        lines.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(lines, "https://example.org/a%20b?q=x%20y\n");
    EXPECT_TRUE(reported.empty());
    // TearDown does not cover this setting, so the test puts it back itself.
    Engine::Application::SetUrlOpener({});
    fs::remove_all(folder);
}

TEST_F(OpenUrlManagerTest, QueryPairsSplitDecodeAndReplaceCaseInsensitively) {
    using Pairs = OpenUrlManager::QueryPairs;
    // "A=2" replaces the value of "a" under the first spelling. "b" has no equals sign and so no
    // value, and the trailing "&" yields a pair with an empty key.
    EXPECT_EQ(OpenUrlManager::GetQueryPairs("?a=1&b&C=x%2By+z&A=2&"),
              (Pairs{{"a", "2"}, {"b", std::nullopt}, {"C", "x+y z"}, {"", std::nullopt}}));
    EXPECT_EQ(OpenUrlManager::GetQueryPairs("??"), Pairs{});
    // Malformed escapes stay as they are instead of failing the whole query.
    EXPECT_EQ(OpenUrlManager::GetQueryPairs("a=%zz%4", std::nullopt, true),
              (Pairs{{"a", "%zz%4"}}));
    // With decoding off, the plus is left alone too.
    EXPECT_EQ(OpenUrlManager::GetQueryPairs("a=%41+", std::nullopt, false), (Pairs{{"a", "%41+"}}));
    EXPECT_EQ(OpenUrlManager::GetQueryString("?need_close=1&url=x", "NEED_CLOSE"), "1");
    // A key without a value reads as an empty text, the same as a key that is absent.
    EXPECT_EQ(OpenUrlManager::GetQueryString("?need_close", "need_close"), "");
    EXPECT_EQ(OpenUrlManager::GetQueryString("", "url"), "");
    EXPECT_EQ(OpenUrlManager::MyUrlDeCode(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(OpenUrlManager::MyUrlDeCode("%E6%97%A5%E6%9C%AC", std::nullopt), "日本");
}

} // namespace
