/*
 * Checks reading JSON text into a value and writing it back. A parse hands back one result that
 * converts to true or false and carries the value, an error text and the byte of the error, and
 * the failing cases check these together. The nesting cases run each text through both the ordered
 * Json type and nlohmann's sorted one, so the depth limit has to hold for either value type.
 */
#include "engine/json/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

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
    // Bytes are counted from 1: in the first text the brace after the comma is the eighth
    // character, and the empty text already ends at 1.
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

// Arrays nested depth levels deep around one value.
std::string Nested(std::size_t depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonDocumentTest, NestingBeyondTheLimitIsAParseErrorAtTheBracketTooMany) {
    // The escaped quote stands before the brackets, so a scan that ended the string there would
    // count six more levels.
    const std::string quoted = "\"\\\" [[[{{{\""; // brackets and an escaped quote inside a string
    // In the row with objects, the opening {"a": takes five bytes and one level, then come
    // kMaxJsonDepth - 1 arrays. The brace of the inner {} is therefore byte 5 + (kMaxJsonDepth -
    // 1) + 1 and level kMaxJsonDepth + 1, the first one refused.
    const struct {
        const char* name;
        std::string text;
        std::size_t errorByte; // 0: parses
    } cases[] = {
        {"at the limit", Nested(kMaxJsonDepth), 0},
        {"one level too many", Nested(kMaxJsonDepth + 1), kMaxJsonDepth + 1},
        {"objects count as levels", "{\"a\":" + Nested(kMaxJsonDepth - 1, "{}") + "}",
         kMaxJsonDepth + 5},
        {"a hundred thousand levels", Nested(100000), kMaxJsonDepth + 1},
        {"unclosed and deep", std::string(100000, '['), kMaxJsonDepth + 1},
        {"brackets in strings do not count", Nested(kMaxJsonDepth, quoted + "," + quoted), 0},
        {"siblings do not add up", "[" + Nested(kMaxJsonDepth - 1) + "," +
                                       Nested(kMaxJsonDepth - 1) + "]", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonParseResult ordered = ParseJson(c.text);
        const auto sorted = ParseJsonAs<nlohmann::json>(c.text);
        if (c.errorByte == 0) {
            EXPECT_TRUE(ordered) << ordered.error;
            EXPECT_TRUE(sorted) << sorted.error;
            continue;
        }
        for (const auto& [error, byte, isNull] :
             {std::tuple{ordered.error, ordered.errorByte, ordered.value.is_null()},
              std::tuple{sorted.error, sorted.errorByte, sorted.value.is_null()}}) {
            EXPECT_NE(error.find("parse error"), std::string::npos) << error;
            EXPECT_NE(error.find("nesting"), std::string::npos) << error;
            EXPECT_EQ(byte, c.errorByte);
            EXPECT_TRUE(isNull);
        }
    }
}

TEST(JsonDocumentTest, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    // The literal is split because a hex escape takes every hex digit after it, and "b" is one.
    // The expected text below, with U+FFFD in place of the bad byte, is split for the same reason.
    const Json json = std::string("a\xff") + "b";
    EXPECT_EQ(DumpJson(json),
              "\"a\xEF\xBF\xBD"
              "b\"");
}

} // namespace
} // namespace Engine
