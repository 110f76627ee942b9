#pragma once
// What a model read found unreadable. Every listed member kept its default value.
#include <string>
#include <vector>

namespace Engine {

struct JsonReadReport {
    // One line per problem: the member's path of wire names ("skin.id") and what was wrong with it.
    std::vector<std::string> problems;

    bool Ok() const { return problems.empty(); }
    explicit operator bool() const { return Ok(); }
};

} // namespace Engine
