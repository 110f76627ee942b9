#pragma once
// Collects the problems of one model read on the calling thread. The field readers run inside nlohmann's
// from_json, whose signature has no room for a report, so they find the active context through a
// thread-local pointer; without an active context problems are dropped (a plain json.get<Model>()).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::JsonDetail {

class JsonReadContext {
public:
    // Becomes the calling thread's active context until destroyed; contexts nest.
    JsonReadContext();
    ~JsonReadContext();
    JsonReadContext(const JsonReadContext&) = delete;
    JsonReadContext& operator=(const JsonReadContext&) = delete;

    std::vector<std::string> TakeProblems() { return std::move(problems_); }

    // Adds a problem at the current member path of the active context, if there is one.
    static void Report(std::string_view what);

    // Names the member being read for the problems reported while it lives.
    class MemberScope {
    public:
        explicit MemberScope(const char* wireName);
        ~MemberScope();
        MemberScope(const MemberScope&) = delete;
        MemberScope& operator=(const MemberScope&) = delete;

    private:
        JsonReadContext* context_;
    };

private:
    JsonReadContext* previous_;
    std::vector<const char*> path_;
    std::vector<std::string> problems_;
};

} // namespace Engine::JsonDetail
