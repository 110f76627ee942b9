#pragma once
// Game::Save::JsonExtension: the text form of the preference documents. A model is written as compact
// JSON under its declared wire names (POMVEX_JSON_FIELDS), nulls written as null, enumerations as their
// numbers. Reading ignores members the model lacks and leaves missing members at the model's
// construction values; a text that is not JSON, or a member of the wrong type, is an error, so that a
// caller never works on half a document. Any thread.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/json/Json.h"

namespace Game::Save {

// A stored text that does not read as the model.
class JsonReadException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonExtension {
public:
    template <class T> static std::string Serialize(const T& obj) {
        return Engine::WriteJsonText(obj);
    }
    // Null for a null object.
    template <class T> static std::optional<std::string> Serialize(const T* obj) {
        if (!obj) return std::nullopt;
        return Serialize(*obj);
    }

    // Null for a null or empty text and for the JSON literal null; throws JsonReadException when the
    // text is not JSON or a member does not fit its type.
    template <class T> static std::optional<T> Deserialize(std::optional<std::string_view> json) {
        if (!json || json->empty()) return std::nullopt;
        Engine::JsonParseResult parsed = Engine::ParseJson(*json);
        if (!parsed) throw JsonReadException(parsed.error);
        if (parsed.value.is_null()) return std::nullopt;
        T model{};
        Engine::JsonReadReport report = Engine::ReadJson(parsed.value, model);
        if (!report) throw JsonReadException(report.problems.front());
        return model;
    }
};

} // namespace Game::Save
