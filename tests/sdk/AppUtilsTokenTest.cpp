/*
 * Checks the text code that the desktop library derives from a key and five inputs, against values
 * computed independently with openssl. Both tests go through one helper that treats the result as
 * a C caller would: null means no code, and a returned buffer is the caller's to free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "sdk/native/DesktopAppUtils.h"

namespace {

using Sdk::Native::DesktopAppUtils;

// The code as the caller reads it: copied, then released with free.
std::optional<std::string> Code(DesktopAppUtils& library, uint32_t s, const char* u, int32_t l,
                                int64_t t, int64_t st) {
    // The buffer must be released with free, not delete, and only after the copy. Null becomes
    // nullopt, which keeps a refusal apart from an empty text.
    char* code = library.prtStr(s, u, l, t, st);
    if (!code) return std::nullopt;
    std::string copy(code);
    std::free(code);
    return copy;
}

constexpr const char* kKey = "Dq3oWjvvAxRHphSkRbQxlt2xnJ4YXvpb";

// Expected codes made with: printf '%s' "<message>" | openssl dgst -sha256 -hmac "<key>"
TEST(AppUtilsTokenTest, CodeIsTheRandomNumberAndTheHmacOfTheInputsJoinedByBars) {
    struct Case {
        const char* key;
        uint32_t s;
        const char* u;
        // The length as the caller counts it, in characters: the two-byte UTF-8 letter below goes
        // in with 1.
        int32_t l;
        int64_t t;
        int64_t st;
        const char* code;
    };
    const Case cases[] = {
        {kKey, 12345, "0a1b2c3d", 8, 1767000000000, 0,
         "4e5175878214c1d4a6a8c8f5cc3350d50c1a2dc1fc28569bab56acf4de7a2199"},
        {kKey, 2147483646, "device-id-42", 12, 1767225600123, 7,
         "560c98d0e9c87b44754388f14f86d00ea1d2d0d19ec9183a4ed61db638600181"},
        // UTF-8 input, negative and extreme numbers in their decimal form.
        {kKey, 0, "\xc3\xa9", 1, -1, INT64_MIN,
         "6c0d881b6cca743009f81285b64072259e52e4501e49449a7459b81d664a01cc"},
        {"other key", 12345, "0a1b2c3d", 8, 1767000000000, 0,
         "5d3261fe93a86a388578f5e13ae9a1e56bf26ee68de525bbdf061d8ac62012d6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DesktopAppUtils::Message(c.s, c.u, c.l, c.t, c.st));
        DesktopAppUtils library(c.key);
        // The random number stands in clear before the dot, so the first case reads "12345." and
        // then 64 hex digits.
        EXPECT_EQ(Code(library, c.s, c.u, c.l, c.t, c.st), std::to_string(c.s) + "." + c.code);
    }
}

// Starts from the first accepted case above and spoils the key, the text or the length. A length
// of zero or below is refused even when the text itself is present.
TEST(AppUtilsTokenTest, NoKeyOrEmptyInputGivesNoCode) {
    DesktopAppUtils keyed(kKey);
    DesktopAppUtils unkeyed("");
    EXPECT_EQ(Code(unkeyed, 12345, "0a1b2c3d", 8, 1767000000000, 0), std::nullopt);
    EXPECT_EQ(Code(keyed, 12345, "", 0, 1767000000000, 0), std::nullopt);
    EXPECT_EQ(Code(keyed, 12345, nullptr, 0, 1767000000000, 0), std::nullopt);
    EXPECT_EQ(Code(keyed, 12345, "0a1b2c3d", 0, 1767000000000, 0), std::nullopt);
    EXPECT_EQ(Code(keyed, 12345, "0a1b2c3d", -3, 1767000000000, 0), std::nullopt);
}

} // namespace
