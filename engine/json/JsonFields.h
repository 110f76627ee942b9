#pragma once
// POMVEX_JSON_FIELDS(Model, (member, "wire_name"), (member, "wire_name", SkipNull), ...) declares, in the
// namespace where it is written (the model's own), the to_json and from_json that nlohmann finds for
// Engine::Json (ordered). Members are written in the listed order under their wire names; SkipNull leaves
// a null value out. Reading ignores members the model does not list, leaves a member the text lacks at its
// current (default) value, and leaves a member whose value does not fit its type at its current value too,
// reporting it to an active ReadJson instead of throwing. Up to 64 members; the model's members must be
// accessible where the macro is written.
#include "engine/json/JsonDocument.h"
#include "engine/json/JsonField.h"
#include "engine/json/JsonFieldMap.h"
#include "engine/json/JsonMemberCodec.h"
#include "engine/json/JsonReadContext.h"

namespace Engine::JsonDetail {

template <typename Model, typename T>
void WriteField(Json& json, const Model& model, const JsonField<Model, T>& field) {
    Json value = MemberCodec<T>::Encode(model.*field.member);
    if (value.is_null() && field.option == JsonFieldOption::SkipNull) return;
    json[field.wireName] = std::move(value);
}

template <typename Model, typename T>
void ReadField(const Json& json, Model& model, const JsonField<Model, T>& field) {
    const auto found = json.find(field.wireName);
    if (found == json.end()) return;
    JsonReadContext::MemberScope scope(field.wireName);
    T& target = model.*field.member;
    // Decode into a copy of the current value, so that a nested model keeps the defaults of the members its
    // text lacks, and a value that fails half-way leaves the member untouched.
    T decoded = target;
    if (Problem problem = MemberCodec<T>::Decode(*found, decoded)) {
        JsonReadContext::Report(*problem);
        return;
    }
    target = std::move(decoded);
}

template <typename Model, typename... Fields>
void WriteFields(Json& json, const Model& model, const Fields&... fields) {
    json = Json::object();
    (WriteField(json, model, fields), ...);
}

template <typename Model, typename... Fields>
void ReadFields(const Json& json, Model& model, const Fields&... fields) {
    if (!json.is_object()) {
        JsonReadContext::Report(std::string("expected an object, got ") + json.type_name());
        return;
    }
    (ReadField(json, model, fields), ...);
}

} // namespace Engine::JsonDetail

#define POMVEX_JSON_DETAIL_EXPAND(...) __VA_ARGS__
#define POMVEX_JSON_DETAIL_FIELD(Model, entry) \
    POMVEX_JSON_DETAIL_FIELD_CALL(Model, POMVEX_JSON_DETAIL_EXPAND entry)
#define POMVEX_JSON_DETAIL_FIELD_CALL(...) POMVEX_JSON_DETAIL_FIELD_MAKE(__VA_ARGS__)
#define POMVEX_JSON_DETAIL_FIELD_MAKE(Model, member, wireName, ...)                   \
    ::Engine::JsonField<Model, decltype(Model::member)> {                             \
        &Model::member, wireName __VA_OPT__(, ::Engine::JsonFieldOption::__VA_ARGS__) \
    }

#define POMVEX_JSON_FIELDS(Model, ...)                                                          \
    [[maybe_unused]] inline void to_json(::Engine::Json& json, const Model& model) {            \
        ::Engine::JsonDetail::WriteFields(                                                      \
            json, model, POMVEX_JSON_DETAIL_MAP(POMVEX_JSON_DETAIL_FIELD, Model, __VA_ARGS__)); \
    }                                                                                           \
    [[maybe_unused]] inline void from_json(const ::Engine::Json& json, Model& model) {          \
        ::Engine::JsonDetail::ReadFields(                                                       \
            json, model, POMVEX_JSON_DETAIL_MAP(POMVEX_JSON_DETAIL_FIELD, Model, __VA_ARGS__)); \
    }
