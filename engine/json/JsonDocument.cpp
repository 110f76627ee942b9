/*
 * Wraps nlohmann's parser and serializer so that malformed text and invalid UTF-8 do not surface
 * as exceptions.
 */
#include "engine/json/JsonDocument.h"

namespace Engine {

JsonParseResult ParseJson(std::string_view text) {
    JsonParseResult result;
    try {
        result.value = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        // The text "null" also parses to a null value, so only the error fields tell the two
        // apart.
        result.value = nullptr;
        result.error = error.what();
        result.errorByte = error.byte;
    }
    return result;
}

std::string DumpJson(const Json& json, int indent) {
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace Engine
