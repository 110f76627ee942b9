#pragma once
// Untyped JSON trees with members in the order they were read or added, and text conversion that never
// throws. Any thread may call these.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/json/JsonParseResult.h"

namespace Engine {

using Json = nlohmann::ordered_json;

// Parses one JSON value (surrounding white space allowed, nothing else after it).
JsonParseResult ParseJson(std::string_view text);

// Compact text by default; indent >= 0 gives that many spaces per level and line breaks.
// Invalid UTF-8 in strings is written as U+FFFD rather than failing.
std::string DumpJson(const Json& json, int indent = -1);

} // namespace Engine
