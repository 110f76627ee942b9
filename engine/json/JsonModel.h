#pragma once
// Reading and writing whole models (types with POMVEX_JSON_FIELDS, or anything nlohmann converts).
// Any thread may call these; the results are owned by the caller.
#include <string>
#include <string_view>

#include "engine/json/JsonDocument.h"
#include "engine/json/JsonMemberCodec.h"
#include "engine/json/JsonReadContext.h"
#include "engine/json/JsonReadReport.h"

namespace Engine {

// Reads json into model, which the caller sets up with its defaults. Never throws on bad input: every
// member that is missing or unreadable keeps its value, and the unreadable ones are listed in the report.
// A caller that must not use a partly read model (a stored document) treats any problem as failure.
template <typename Model> JsonReadReport ReadJson(const Json& json, Model& model) {
    JsonDetail::JsonReadContext context;
    Model decoded = model;
    if (JsonDetail::Problem problem = JsonDetail::MemberCodec<Model>::Decode(json, decoded)) {
        JsonDetail::JsonReadContext::Report(*problem);
    } else {
        model = std::move(decoded);
    }
    return {context.TakeProblems()};
}

// As ReadJson; text that is not JSON leaves the model as it is, with the parser's message as the problem.
template <typename Model> JsonReadReport ReadJsonText(std::string_view text, Model& model) {
    JsonParseResult parsed = ParseJson(text);
    if (!parsed) return {{parsed.error}};
    return ReadJson(parsed.value, model);
}

template <typename Model> Json WriteJson(const Model& model) {
    return JsonDetail::MemberCodec<Model>::Encode(model);
}

// Compact text: no indentation, no line breaks.
template <typename Model> std::string WriteJsonText(const Model& model) {
    return DumpJson(WriteJson(model));
}

} // namespace Engine
