#pragma once
// RequestValue: a query or header value given as a text, a number or a truth value, kept as the
// text form sent on the wire: numbers in their shortest round-trip decimal form, truth values as
// "True" and "False". Plain value, any thread.
#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <utility>

namespace Brask::Tools::UWebCache {

class RequestValue {
public:
    RequestValue(std::string text) : _text(std::move(text)) {}
    RequestValue(std::string_view text) : _text(text) {}
    RequestValue(const char* text) : _text(text ? text : "") {}
    RequestValue(bool value) : _text(value ? "True" : "False") {}
    template <class T>
    requires(std::integral<T> || std::floating_point<T>) &&
        (!std::same_as<T, bool>)RequestValue(T value) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        _text.assign(buffer, ec == std::errc() ? end : buffer);
    }

    const std::string& ToString() const { return _text; }

private:
    std::string _text;
};

} // namespace Brask::Tools::UWebCache
