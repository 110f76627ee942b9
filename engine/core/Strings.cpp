/*
 * Stateless helpers that work byte by byte and each return a new string.
 */
#include "engine/core/Strings.h"

namespace Engine::Strings {

std::string Trim(std::string_view text, std::string_view characters) {
    const auto first = text.find_first_not_of(characters);
    // Empty or wholly trimmed text ends here; past this point last is at least first, so the
    // length below cannot underflow.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(characters);
    return std::string(text.substr(first, last - first + 1));
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string PercentEncode(std::string_view text, std::string_view alsoKept) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // char may be signed: without the cast, byte 0xE9 would be negative and the shift below
        // would index before kHex. Unsigned, it splits into 14 and 9 and is written %E9.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved || alsoKept.find(c) != std::string_view::npos) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 0x0F]);
        }
    }
    return encoded;
}

} // namespace Engine::Strings
