/*
 * Compares Base64 encoding with known tool output and checks that decoding restores the bytes or
 * reports why it cannot. Decoding is strict: length, alphabet, padding position and unused bits
 * each have their own message, most with the offset of the offending character.
 */
#include "engine/crypto/Base64.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(Base64Test, EncodesLikeTheOpensslTool) {
    // printf '%s' <text> | openssl base64 -A
    const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                         {"h", "aA=="},
                                                         {"hi", "aGk="},
                                                         {"hi!", "aGkh"},
                                                         {"héllo wörld", "aMOpbGxvIHfDtnJsZA=="}};
    // The texts cover each remainder modulo 3: one byte over gives "==", two give "=", none gives
    // no padding. The accented text is 13 bytes in UTF-8, so it also ends in "==".
    for (const auto& [text, encoded] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Base64::Encode(AsBytes(text)), encoded);
        CryptoResult<Bytes> decoded = Base64::Decode(encoded);
        ASSERT_TRUE(decoded) << decoded.Error();
        EXPECT_EQ(ToText(decoded.Value()), text);
    }
}

TEST(Base64Test, RoundTripsEveryByteValue) {
    Bytes all(256);
    // The counter is an int because an 8-bit one would wrap at 255 and the loop would not end.
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    CryptoResult<Bytes> decoded = Base64::Decode(Base64::Encode(all));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.Value(), all);
}

TEST(Base64Test, StrictDecodingRejectsCorruptText) {
    // Length is checked first, so "aGk=\n" reports its length and not the newline. In "aB==", B is
    // 000001 and its low four bits belong to no byte, so they must be zero.
    const std::pair<std::string, std::string> cases[] = {
        {"aGk", "invalid Base64: length 3 is not a multiple of 4"},
        {"aG$=", "invalid Base64: unexpected character at offset 2"},
        {"aGk=\n", "invalid Base64: length 5 is not a multiple of 4"},
        {"aG k", "invalid Base64: unexpected character at offset 2"},
        {"aGkhaGk=\r\n==", "invalid Base64: padding at offset 7 before the end"},
        {"a===", "invalid Base64: padding at offset 1 before the end"},
        {"aGk=aGkh", "invalid Base64: padding at offset 3 before the end"},
        {"aGl=",
         "invalid Base64: non-zero unused bits at offset 2"}, // decodes to "hi" only when lax
        {"aB==", "invalid Base64: non-zero unused bits at offset 1"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        CryptoResult<Bytes> decoded = Base64::Decode(text);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.Error(), error);
    }
}

} // namespace
} // namespace Engine
