#pragma once
// Engine::Strings: the small text helpers the whole tree shares — trimming, ASCII lower case and
// percent-encoding. They work on bytes and never consult the locale, so a player's locale cannot
// change a key, a scheme or an address they produce; bytes outside ASCII pass through untouched.
#include <string>
#include <string_view>

namespace Engine::Strings {

// The ASCII white space: blank, tab, line feed, vertical tab, form feed and carriage return.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// text without the leading and trailing bytes that are in `characters`.
std::string Trim(std::string_view text, std::string_view characters = kWhiteSpace);
// text with "A"-"Z" turned into "a"-"z"; every other byte stays.
std::string Lower(std::string_view text);
// text with every byte outside the unreserved characters of a URI (ASCII letters, digits and
// "-._~") and outside `alsoKept` written as "%XX" with upper-case hex digits.
std::string PercentEncode(std::string_view text, std::string_view alsoKept = {});

} // namespace Engine::Strings
