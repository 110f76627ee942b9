#pragma once
// Untyped JSON trees with members in the order they were read or added, and text conversion that never
// throws. Any thread may call these.
//
// Every JSON text that comes from outside the program (replies, socket frames, stored files, bundles)
// is parsed here and nowhere else: copying, comparing and writing a tree recurse once per level of
// nesting, so a tree nested deeply enough overflows the stack of whoever copies it next. The parser
// refuses such a text before it builds anything.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/json/JsonParseResult.h"

namespace Engine {

using Json = nlohmann::ordered_json;

// The deepest nesting of arrays and objects a parsed text may have. No document of ours comes near it.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Parses one JSON value (surrounding white space allowed, nothing else after it). A text nested more
// than kMaxJsonDepth levels deep is a parse error at the bracket that opens the level too many.
JsonParseResult ParseJson(std::string_view text);

// As ParseJson, into another document type (nlohmann::json, whose members are sorted by name).
template <class Document> BasicJsonParseResult<Document> ParseJsonAs(std::string_view text);

// Compact text by default; indent >= 0 gives that many spaces per level and line breaks.
// Invalid UTF-8 in strings is written as U+FFFD rather than failing.
std::string DumpJson(const Json& json, int indent = -1);

extern template BasicJsonParseResult<nlohmann::json> ParseJsonAs(std::string_view);
extern template BasicJsonParseResult<nlohmann::ordered_json> ParseJsonAs(std::string_view);

} // namespace Engine
