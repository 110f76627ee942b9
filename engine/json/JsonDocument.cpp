#include "engine/json/JsonDocument.h"

#include <optional>

namespace Engine {
namespace {

// The 1-based offset of the first bracket that opens a level deeper than kMaxJsonDepth, if any.
// Brackets inside strings do not count. For a text the parser would accept this is exactly its
// nesting; in a text it would refuse, any depth it reaches before its fault is counted here too.
std::optional<std::size_t> FirstTooDeepByte(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace

template <class Document> BasicJsonParseResult<Document> ParseJsonAs(std::string_view text) {
    BasicJsonParseResult<Document> result;
    if (std::optional<std::size_t> byte = FirstTooDeepByte(text)) {
        result.error = "parse error at byte " + std::to_string(*byte) + ": nesting deeper than " +
                       std::to_string(kMaxJsonDepth) + " levels";
        result.errorByte = *byte;
        return result;
    }
    try {
        result.value = Document::parse(text.begin(), text.end());
    } catch (const typename Document::parse_error& error) {
        result.value = nullptr;
        result.error = error.what();
        result.errorByte = error.byte;
    }
    return result;
}

template BasicJsonParseResult<nlohmann::json> ParseJsonAs(std::string_view);
template BasicJsonParseResult<nlohmann::ordered_json> ParseJsonAs(std::string_view);

JsonParseResult ParseJson(std::string_view text) { return ParseJsonAs<Json>(text); }

std::string DumpJson(const Json& json, int indent) {
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace Engine
