/*
 * Checks how a request gets its identity and address: the string hash, the cache key made from
 * URL, method and pattern, the URL with its query, and the setters. The key is the hash of a text
 * printed as a decimal number, so a change in the hash or in that text changes the keys.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "src/webcache/BytesRequest.h"
#include "src/webcache/Request.h"

using namespace Brask::Tools::UWebCache;

namespace {

TEST(RequestKeyTest, TheStringHashIsTheOneTheFileNamesDependOn) {
    EXPECT_EQ(Request::GetStringHash("abc"), 1099313834);
    // Even and odd lengths end in each of the two halves; a NUL ends the text.
    EXPECT_EQ(Request::GetStringHash(""), static_cast<std::int32_t>(5381u + 5381u * 1566083941u));
    // The explicit length of 6 keeps the NUL and the text after it in the string; a plain literal
    // would be cut at the NUL before the hash saw it.
    EXPECT_EQ(Request::GetStringHash(std::string("abc\0zz", 6)), 1099313834);
    // Text beyond ASCII hashes its UTF-16 units: "é" is the one unit 0xE9.
    const std::uint32_t h1 = (5381u * 33u) ^ 0xE9u;
    // The two UTF-8 bytes become one unit, which goes into the first half only: 177573 ^ 233 =
    // 177484. The second half keeps its seed of 5381. The sum wraps in 32 unsigned bits before it
    // is read as signed.
    EXPECT_EQ(Request::GetStringHash("\xC3\xA9"),
              static_cast<std::int32_t>(h1 + 5381u * 1566083941u));
}

TEST(RequestKeyTest, KeysOfPatternsAndMethods) {
    const std::string url = "http://h/a.png?v=2&x=1";
    struct Case {
        const char* pattern;
        const char* method;
        // The text before hashing: the part of the URL picked by the pattern, then "_m_" and the
        // method, so GET and POST of one URL get different keys.
        std::string keyText;
    } cases[] = {
        {Request::KEY_PATTEN_DEFAULT, "GET", url + "_m_GET"},
        {Request::KEY_PATTEN_DEFAULT, "POST", url + "_m_POST"},
        {Request::KEY_PATTEN_WITHOUT_QUERY, "GET", "http://h/a.png_m_GET"},
        // No capture group: the whole match.
        {"h/a", "GET", "h/a_m_GET"},
        // No match: the whole URL.
        {"^zzz", "GET", url + "_m_GET"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Request::GetKey(url, c.method, c.pattern),
                  std::to_string(Request::GetStringHash(c.keyText)))
            << c.pattern << " " << c.method;
    // A URL without "?" keeps its whole text under the pattern without query.
    EXPECT_EQ(Request::GetKey("http://h/a.png", "GET", Request::KEY_PATTEN_WITHOUT_QUERY),
              std::to_string(Request::GetStringHash("http://h/a.png_m_GET")));
    // An invalid pattern is not replaced by a default; the exception reaches the caller.
    EXPECT_THROW(Request::GetKey(url, "GET", "("), std::regex_error);
}

TEST(RequestKeyTest, FullUrlsAddTheQueryWithoutEscaping) {
    // The pairs come out in the order given here, not sorted by name, and true is written as
    // "True".
    const Request::ValueMap query{{"b", "x y"}, {"a", 7}, {"f", 0.5}, {"t", true}};
    EXPECT_EQ(Request::GetFullUrl("http://h/p", query), "http://h/p?b=x y&a=7&f=0.5&t=True");
    EXPECT_EQ(Request::GetFullUrl("http://h/p?z=1", query),
              "http://h/p?z=1&b=x y&a=7&f=0.5&t=True");
    // An empty query adds no "?".
    EXPECT_EQ(Request::GetFullUrl("http://h/p", {}), "http://h/p");
}

TEST(RequestKeyTest, RequestsNumberThemselvesAndChainTheirSetters) {
    auto first = std::make_shared<BytesRequest>("http://h/1");
    // The tag must be a std::string, because the any_cast below needs the exact type and would
    // throw for a string literal.
    auto second = std::make_shared<BytesRequest>("http://h/2", std::string("tag"), "POST");
    EXPECT_EQ(second->RequestID(), first->RequestID() + 1);
    Request& same = second->SetQuery({{"a", 1}}).SetHeader({{"X-A", "b"}}).SetBody({1, 2});
    EXPECT_EQ(&same, second.get());
    EXPECT_EQ(second->Method(), "POST");
    EXPECT_EQ(std::any_cast<std::string>(second->Tag()), "tag");
    EXPECT_EQ(second->Timeout(), 10);
    EXPECT_TRUE(second->MemoryCache() && second->DiskCache() && second->DiskCacheAsResponse());
}

} // namespace
