#pragma once
// How one member value is written to and read from JSON. Reading never throws on bad input: it returns
// the problem, and the caller keeps the member's previous value.
//
// Beyond what nlohmann converts itself:
// - std::optional<T>: null when empty (nlohmann 3.11.2 has no std::optional support);
// - integers and enumerations: an integer, or an integral float, within the type's range (nlohmann would
//   truncate 1.5 to 1 and wrap 4294967296 to 0); enumerations travel as their integer values;
// - float: written as the shortest decimal that reads back as the same float (0.1f as 0.1, not
//   0.10000000149011612); read only when within float's range;
// - bool: only true or false.
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

namespace Engine::JsonDetail {

using Json = nlohmann::ordered_json;
using Problem = std::optional<std::string>;

inline Problem Expected(const char* what, const Json& value) {
    return std::string("expected ") + what + ", got " + value.type_name();
}

// nlohmann's messages start with "[json.exception.type_error.302] "; the rest says what was wrong.
inline std::string WithoutExceptionId(const char* message) {
    std::string text = message;
    if (const auto end = text.find("] ");
        !text.empty() && text.front() == '[' && end != std::string::npos) {
        text.erase(0, end + 2);
    }
    return text;
}

template <typename Integer> Problem DecodeInteger(const Json& value, Integer& out) {
    using Limits = std::numeric_limits<Integer>;
    const auto outOfRange = [&] {
        return "expected an integer from " + std::to_string(Limits::min()) + " to " +
               std::to_string(Limits::max()) + ", got " + value.dump();
    };
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(Limits::max())) return outOfRange();
        out = static_cast<Integer>(number);
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if constexpr (std::is_signed_v<Integer>) {
            if (number < static_cast<std::int64_t>(Limits::min()) ||
                number > static_cast<std::int64_t>(Limits::max())) {
                return outOfRange();
            }
        } else {
            if (number < 0 || static_cast<std::uint64_t>(number) > Limits::max())
                return outOfRange();
        }
        out = static_cast<Integer>(number);
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // max() + 1.0 is a power of two and so exact, even for 64-bit types.
        if (std::trunc(number) != number || number < static_cast<double>(Limits::min()) ||
            number >= static_cast<double>(Limits::max()) + 1.0) {
            return outOfRange();
        }
        out = static_cast<Integer>(number);
        return std::nullopt;
    }
    return Expected("an integer", value);
}

template <typename T, typename = void> struct MemberCodec {
    static Json Encode(const T& value) { return Json(value); }

    static Problem Decode(const Json& value, T& out) {
        if constexpr (std::is_same_v<T, Json>) {
            out = value;
        } else {
            try {
                value.get_to(out);
            } catch (const Json::exception& error) {
                return WithoutExceptionId(error.what());
            }
        }
        return std::nullopt;
    }
};

template <typename T> struct MemberCodec<std::optional<T>> {
    static Json Encode(const std::optional<T>& value) {
        return value.has_value() ? MemberCodec<T>::Encode(*value) : Json(nullptr);
    }

    static Problem Decode(const Json& value, std::optional<T>& out) {
        if (value.is_null()) {
            out.reset();
            return std::nullopt;
        }
        T inner = out.value_or(T{});
        if (Problem problem = MemberCodec<T>::Decode(value, inner)) return problem;
        out = std::move(inner);
        return std::nullopt;
    }
};

template <> struct MemberCodec<bool> {
    static Json Encode(bool value) { return value; }

    static Problem Decode(const Json& value, bool& out) {
        if (!value.is_boolean()) return Expected("true or false", value);
        out = value.get<bool>();
        return std::nullopt;
    }
};

template <typename T>
struct MemberCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json Encode(T value) { return value; }
    static Problem Decode(const Json& value, T& out) { return DecodeInteger(value, out); }
};

template <typename T> struct MemberCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Underlying = std::underlying_type_t<T>;

    static Json Encode(T value) { return static_cast<Underlying>(value); }

    static Problem Decode(const Json& value, T& out) {
        Underlying number{};
        if (Problem problem = DecodeInteger(value, number)) return problem;
        out = static_cast<T>(number);
        return std::nullopt;
    }
};

template <> struct MemberCodec<float> {
    static Json Encode(float value) {
        if (!std::isfinite(value))
            return nullptr; // JSON has no infinities; nlohmann writes them as null too
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        double shortest = 0;
        std::from_chars(text, end, shortest);
        return shortest;
    }

    static Problem Decode(const Json& value, float& out) {
        if (!value.is_number()) return Expected("a number", value);
        const double number = value.get<double>();
        if (std::fabs(number) > std::numeric_limits<float>::max())
            return "number " + value.dump() + " is too large for a float";
        out = static_cast<float>(number);
        return std::nullopt;
    }
};

template <> struct MemberCodec<double> {
    static Json Encode(double value) { return value; }

    static Problem Decode(const Json& value, double& out) {
        if (!value.is_number()) return Expected("a number", value);
        out = value.get<double>();
        return std::nullopt;
    }
};

} // namespace Engine::JsonDetail
