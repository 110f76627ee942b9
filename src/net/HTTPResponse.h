#pragma once
// Pelk::Network::HTTPResponse<T>: the JSON envelope of every API reply: "status", "data" (the
// payload T), "message", "err_code" and "open_url". Parse reads it from a reply body; any thread.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json/Json.h"

namespace Pelk::Network {

class ResponseStatusCode {
public:
    static constexpr int32_t SUCCESS = 1;
};

template <class T> struct HTTPResponse {
    int32_t Status = 0;
    std::optional<T> Data;
    std::optional<std::string> ErrorMsg;
    std::optional<int32_t> ErrorCode;
    std::optional<std::string> OpenURL;

    bool HasError() const { return ErrorCode.has_value() && *ErrorCode != 0; }

    // None for an empty body or the JSON null. Throws std::runtime_error for a body that is not
    // JSON, is not an object, or holds a member of the wrong type.
    static std::optional<HTTPResponse> Parse(std::string_view body);
};

namespace Detail {

inline std::optional<std::string> OptionalText(const Engine::Json& object, const char* name) {
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw std::runtime_error(std::string("\"") + name + "\" is no text");
    return found->template get<std::string>();
}

inline std::optional<int32_t> OptionalInt(const Engine::Json& object, const char* name) {
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_number_integer())
        throw std::runtime_error(std::string("\"") + name + "\" is no integer");
    const auto value = found->template get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX)
        throw std::runtime_error(std::string("\"") + name + "\" is out of range");
    return static_cast<int32_t>(value);
}

} // namespace Detail

template <class T> std::optional<HTTPResponse<T>> HTTPResponse<T>::Parse(std::string_view body) {
    if (body.empty()) return std::nullopt;
    Engine::JsonParseResult parsed = Engine::ParseJson(body);
    if (!parsed) throw std::runtime_error(parsed.error);
    const Engine::Json& json = parsed.value;
    if (json.is_null()) return std::nullopt;
    if (!json.is_object()) throw std::runtime_error("the reply is no JSON object");
    HTTPResponse response;
    response.Status = Detail::OptionalInt(json, "status").value_or(0);
    response.ErrorMsg = Detail::OptionalText(json, "message");
    response.ErrorCode = Detail::OptionalInt(json, "err_code");
    response.OpenURL = Detail::OptionalText(json, "open_url");
    if (auto data = json.find("data"); data != json.end() && !data->is_null()) {
        if constexpr (std::is_same_v<T, Engine::Json>) {
            response.Data = *data;
        } else {
            T model{};
            Engine::JsonReadReport report = Engine::ReadJson(*data, model);
            if (!report) throw std::runtime_error(report.problems.front());
            response.Data = std::move(model);
        }
    }
    return response;
}

} // namespace Pelk::Network
