#pragma once
// One member of a model as POMVEX_JSON_FIELDS lists it: the member, its wire name and how nulls are written.
namespace Engine {

enum class JsonFieldOption {
    None,     // a null value (an empty std::optional) is written as null
    SkipNull, // a null value is left out of the written object
};

template <typename Model, typename T> struct JsonField {
    T Model::*member;
    const char* wireName;
    JsonFieldOption option = JsonFieldOption::None;
};

} // namespace Engine
