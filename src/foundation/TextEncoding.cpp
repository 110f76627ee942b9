/*
 * Decodes UTF-8 into code points and derives the UTF-16 units and the ASCII bytes from that one
 * list, so all three results treat malformed input alike. The decoder handles one sequence per
 * call and moves the caller's index itself, by at least one byte, which is what ends the loop over
 * the text.
 */
#include "src/foundation/TextEncoding.h"

namespace Pelk::Utility {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one sequence at text[i]; advances i past it (by one byte for an invalid sequence).
char32_t DecodeOne(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    // The smallest code point that needs this length. A lower result is an overlong form, such as
    // C0 80 for zero, and is rejected after decoding.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // Tested before the continuation bytes are read, which would otherwise run past the end. E2 82
    // at the end of a text gives two replacements, one per byte.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

} // namespace

std::vector<char32_t> TextEncoding::CodePoints(std::string_view utf8) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) points.push_back(DecodeOne(utf8, i));
    return points;
}

std::u16string TextEncoding::Utf16CodeUnits(std::string_view utf8) {
    std::u16string units;
    for (char32_t cp : CodePoints(utf8)) {
        if (cp < 0x10000) {
            units.push_back(static_cast<char16_t>(cp));
        } else {
            // U+1F600 leaves 0xF600 here: the upper ten bits give 0xD83D and the lower ten 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }
    return units;
}

// An invalid byte also ends up as "?", because it decodes to U+FFFD first.
std::vector<uint8_t> TextEncoding::AsciiBytes(std::string_view utf8) {
    std::vector<uint8_t> bytes;
    for (char32_t cp : CodePoints(utf8))
        bytes.push_back(cp < 0x80 ? static_cast<uint8_t>(cp) : uint8_t{'?'});
    return bytes;
}

} // namespace Pelk::Utility
