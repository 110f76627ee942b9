#pragma once
// Sdk::Native::DesktopAppUtils: "app_utils" on the desktop (stands in for the maker's native library on
// this platform). The code is HMAC-SHA256, keyed with the setting "app_utils_token_key", over the inputs
// written as decimal texts joined by "|":
//     s "|" u "|" l "|" t "|" st         e.g. "12345|0a1b2c|6|1767000000000|0"
// as 64 lower-case hexadecimal digits. The local game server checks a token by the same rule with the
// same setting. Without a key there is no code (null), so requests carry no token; empty inputs (a null
// or empty u, or l not above 0) are refused with null rather than hashed. The key is never logged.
// Thread-safe (immutable after construction).
#include <string>

#include "sdk/native/AppUtilsLibrary.h"

namespace Sdk::Native {

class DesktopAppUtils : public AppUtilsLibrary {
public:
    static constexpr const char* kKeySetting = "app_utils_token_key";

    explicit DesktopAppUtils(std::string key) : key_(std::move(key)) {}
    char* prtStr(uint32_t s, const char* u, int32_t l, int64_t t, int64_t st) override;

    // The text the code is computed over.
    static std::string Message(uint32_t s, const std::string& u, int32_t l, int64_t t, int64_t st);

private:
    std::string key_;
};

} // namespace Sdk::Native
