// Bundle names: platform, id and version read from the last path segment of a URL.
#include <gtest/gtest.h>

#include "src/assets/HotUpdateTool.h"

TEST(HotUpdateTool, ReadsIdAndVersionFromTheUrlsLastSegment) {
    struct Case {
        const char* url;
        bool parses;
        const char* id;
        int32_t version;
    };
    const Case cases[] = {
        {"https://cdn.example.org/b/android-prompt-3-a1b2", true, "prompt", 3},
        {"https://cdn.example.org/b/android-prompt-3-a1b2-more?sig=x&t=1", true, "prompt", 3},
        {"android-prompt-3-tail", true, "prompt", 3}, // no "/" at all: the whole text
        {"https://h/b/android-prompt- +12 -tail", true, "prompt", 12}, // white space and sign
        {"https://h/b/android-prompt--7-tail", false, "", -1},      // "-" splits: version part ""
        {"https://h/b/android-prompt-3", false, "", -1},            // only three parts
        {"https://h/b/android-prompt-x3-tail", false, "", -1},      // version not a number
        {"https://h/b/android-prompt-2147483648-t", false, "", -1}, // past 32 bits
        {"https://h/b/android-prompt-3-tail/", false, "", -1},      // ends in "/"
        {"https://h/b/android-prompt-3-tail?next=/a-b-4-c", true, "b", 4}, // "/" in the query
        {"", false, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<std::string> id;
        int32_t version = 99;
        const bool parsed = HotUpdateTool::TryGetBundleInfoFromUrl(c.url, id, version);
        EXPECT_EQ(parsed, c.parses);
        if (c.parses) {
            EXPECT_EQ(id.value_or("<none>"), c.id);
            EXPECT_EQ(version, c.version);
        }
    }
}

TEST(HotUpdateTool, BundleNameKeepsEmptyPartsAndGivesThePlatform) {
    std::optional<std::string> platform, id;
    int32_t version = 0;
    ASSERT_TRUE(HotUpdateTool::TryGetBundleInfo("ios--5-", platform, id, version));
    EXPECT_EQ(platform, "ios");
    EXPECT_EQ(id, ""); // an empty id parses; the fetcher refuses it as a file name
    EXPECT_EQ(version, 5);
    // A minus sign is a separator, so only "+" can lead a version.
    EXPECT_FALSE(HotUpdateTool::TryGetBundleInfo("ios-skin--7-x", platform, id, version));
    ASSERT_TRUE(HotUpdateTool::TryGetBundleInfo("ios-skin-\t+7 -x", platform, id, version));
    EXPECT_EQ(version, 7);
}
