/*
 * Turns a configuration value's text into a 64-bit integer, accepting only text that is a number
 * from end to end.
 */
#include "sdk/appplatform/RemoteConfig.h"

#include <charconv>
#include <stdexcept>

namespace Sdk::AppPlatform {

int64_t ConfigValue::LongValue() const {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // "42" and "-7" pass; "", " 42", "+42", "42x" and numbers beyond 64 bits throw.
    if (text.empty() || error != std::errc() || stop != end)
        throw std::invalid_argument("the remote value \"" + text + "\" is not a whole number");
    return value;
}

} // namespace Sdk::AppPlatform
