#pragma once
// Pelk::Utility::TextEncoding: the encodings that hashes and derived numbers are defined over. Texts of
// the system are UTF-8; a byte that does not start a valid sequence decodes as U+FFFD. Any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Pelk::Utility {

class TextEncoding {
public:
    // The code points of a UTF-8 text.
    static std::vector<char32_t> CodePoints(std::string_view utf8);
    // The UTF-16 code units of a UTF-8 text (code points above U+FFFF as surrogate pairs).
    static std::u16string Utf16CodeUnits(std::string_view utf8);
    // One byte per character: the character itself when it is ASCII, else the byte of "?".
    static std::vector<uint8_t> AsciiBytes(std::string_view utf8);
};

} // namespace Pelk::Utility
