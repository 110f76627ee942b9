/*
 * Parsing returns a result that tests true with the value in its text's member order, or tests
 * false with a message, a byte position and a null value. Dumping turns a value back into text,
 * compact unless an indent is given.
 */
#include "engine/json/JsonDocument.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(JsonDocumentTest, ParseKeepsMemberOrderAndDumpsCompactByDefault) {
    JsonParseResult parsed =
        ParseJson(" {\"z\": 1, \"a\": {\"y\": [1, 2.5, \"t\"], \"b\": null}} \n");
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_EQ(DumpJson(parsed.value), R"({"z":1,"a":{"y":[1,2.5,"t"],"b":null}})");
    EXPECT_EQ(DumpJson(Json{{"k", 1}}, 2), "{\n  \"k\": 1\n}");
}

TEST(JsonDocumentTest, MalformedTextIsAnErrorWithItsPosition) {
    // Positions count bytes from 1: the brace after the comma in the first text is its 8th byte.
    const std::pair<const char*, std::size_t> cases[] = {
        {"{\"a\":1,}", 8},  // trailing comma
        {"{\"a\":1} x", 9}, // text after the value
        {"[1, 2", 6},       // unterminated: one past the end
        {"", 1},
    };
    for (const auto& [text, byte] : cases) {
        SCOPED_TRACE(text);
        JsonParseResult parsed = ParseJson(text);
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.error.find("parse error"), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.errorByte, byte);
        EXPECT_TRUE(parsed.value.is_null());
    }
}

TEST(JsonDocumentTest, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    // Splitting the literal ends the hex escape, which would otherwise take the b as another
    // digit.
    const Json json = std::string("a\xff") + "b";
    EXPECT_EQ(DumpJson(json),
              "\"a\xEF\xBF\xBD"
              "b\"");
}

} // namespace
} // namespace Engine
