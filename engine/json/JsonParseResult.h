#pragma once
// The outcome of parsing a JSON text: the document, or an error that says what and where.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace Engine {

template <class Document> struct BasicJsonParseResult {
    Document value; // null when parsing failed
    std::string
        error; // empty on success; the parser's message, which quotes the text near the fault
    std::size_t errorByte = 0; // on failure: 1-based offset of the byte where parsing stopped
                               // (one past the end when the text ended too early)

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

// The result of the ordered documents the system works with.
using JsonParseResult = BasicJsonParseResult<nlohmann::ordered_json>;

} // namespace Engine
