#pragma once
// TextTrim: white space trimmed at both ends of a UTF-8 text, and its length in UTF-16 units (the
// unit the player-facing length limits count). Any thread.
#include <cstddef>
#include <string>
#include <string_view>

class TextTrim {
public:
    // Removes ASCII white space and the Unicode spaces U+00A0, U+2000-U+200A, U+3000 at both ends.
    static std::string Trim(std::string_view text);
    static std::size_t Utf16Length(std::string_view text);
};
