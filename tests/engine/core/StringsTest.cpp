// The shared text helpers: trimming with the default and a chosen set, ASCII-only lower case, and
// percent-encoding of every byte outside the unreserved set and the kept extras.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/Strings.h"

namespace {

using namespace std::string_literals;

TEST(StringsTest, TrimDropsTheChosenBytesAtBothEndsOnly) {
    struct Case {
        std::string_view text;
        std::string_view characters;
        std::string trimmed;
    };
    const Case cases[] = {
        {"  a b  ", Engine::Strings::kWhiteSpace, "a b"},
        {"\t\n\v\f\r x \r\n", Engine::Strings::kWhiteSpace, "x"},
        {" \t\r\n ", Engine::Strings::kWhiteSpace, ""},
        {"", Engine::Strings::kWhiteSpace, ""},
        {"\vkeep\f", " \t\r\n", "\vkeep\f"},
        {"?? key ", "? ", "key"},
        {"\xC2\xA0word\xC2\xA0", Engine::Strings::kWhiteSpace, "\xC2\xA0word\xC2\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(Engine::Strings::Trim(c.text, c.characters), c.trimmed);
    }
}

TEST(StringsTest, LowerTurnsOnlyAsciiCapitals) {
    EXPECT_EQ(Engine::Strings::Lower("HTTPS://Host.EXAMPLE/Path"), "https://host.example/path");
    // Bytes beside "A"-"Z" and bytes outside ASCII (Latin-1 capitals, UTF-8 pieces) stay.
    EXPECT_EQ(Engine::Strings::Lower("@AZ[`az{\xC4\xD6\xC3\x84"), "@az[`az{\xC4\xD6\xC3\x84");
    EXPECT_EQ(Engine::Strings::Lower(""), "");
}

TEST(StringsTest, PercentEncodingKeepsTheUnreservedBytesAndTheChosenExtras) {
    struct Case {
        std::string text;
        std::string_view alsoKept;
        std::string encoded;
    };
    const Case cases[] = {
        {"AZaz09-._~", "", "AZaz09-._~"},
        {"a b&c=d/e?f#g%h+", "", "a%20b%26c%3Dd%2Fe%3Ff%23g%25h%2B"},
        {"/data dir/#1", "/", "/data%20dir/%231"},
        {"\xC3\xA9\x7F"s, "", "%C3%A9%7F"},
        {"nul\0byte"s, "/", "nul%00byte"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Engine::Strings::PercentEncode(c.text, c.alsoKept), c.encoded);
    }
}

} // namespace
