/*
 * Decodes UTF-8 into code points first, so that trimming and counting work on whole characters and
 * not on single bytes.
 */
#include "src/ui/TextTrim.h"

#include <vector>

#include "engine/ui/Utf8.h"

namespace {

bool IsSpace(char32_t c) {
    return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

std::string TextTrim::Trim(std::string_view text) {
    const std::u32string decoded = Engine::Utf8::Decode(std::string(text));
    // The range [first, last) shrinks from both ends; a text of nothing but spaces ends with first
    // == last and gives an empty string.
    std::size_t first = 0, last = decoded.size();
    while (first < last && IsSpace(decoded[first])) ++first;
    while (last > first && IsSpace(decoded[last - 1])) --last;
    std::string trimmed;
    for (std::size_t i = first; i < last; ++i) Engine::Utf8::Append(trimmed, decoded[i]);
    return trimmed;
}

std::size_t TextTrim::Utf16Length(std::string_view text) {
    std::size_t units = 0;
    // Code points above U+FFFF take a surrogate pair: "a" counts 1, U+1F600 counts 2.
    for (char32_t c : Engine::Utf8::Decode(std::string(text))) units += c > 0xFFFF ? 2 : 1;
    return units;
}
