/*
 * Reads settings from a key-to-text map, converting to a number only on request.
 */
#include "src/assets/AppConfigReader.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace Pelk::AssetBundles {

std::optional<std::string> AppConfigReader::TryGetStringValue(const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::optional<double> AppConfigReader::TryGetNumValue(const std::string& key) {
    std::optional<std::string> text = TryGetStringValue(key);
    if (!text) return std::nullopt;
    const char* begin = text->c_str();
    char* end = nullptr;
    // A missing key gives null, but text that does not convert throws std::invalid_argument, so
    // callers must handle both. strtod stops at the first character it cannot use, and only white
    // space may follow: "12 " gives 12, while "12px" throws.
    const double value = std::strtod(begin, &end);
    while (end && *end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (end == begin || (end && *end)) throw std::invalid_argument("not a number: " + *text);
    return value;
}

void AppConfigReader::SetValue(const std::string& key, std::optional<std::string> text) {
    // Null removes the key, whereas an empty text is stored and later found as an empty value.
    if (text)
        values[key] = std::move(*text);
    else
        values.erase(key);
}

void AppConfigReader::Clear() { values.clear(); }

} // namespace Pelk::AssetBundles
