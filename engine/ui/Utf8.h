#pragma once
// UTF-8 helpers of the interface: decoding to code points (malformed bytes become U+FFFD), encoding,
// and lengths in UTF-16 units (the unit the input field's character limit counts). Pure functions.
#include <string>
#include <string_view>

namespace Engine::Utf8 {

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view codePoints);
void Append(std::string& out, char32_t codePoint);
// UTF-16 units of one code point (2 above U+FFFF) and of a text.
inline size_t Utf16Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }
size_t Utf16Length(std::u32string_view codePoints);

} // namespace Engine::Utf8
