/*
 * Stacks a thread's read contexts through previous_ and prefixes each problem with the wire names
 * being read at that moment.
 */
#include "engine/json/JsonReadContext.h"

namespace Engine::JsonDetail {
namespace {

thread_local JsonReadContext* activeContext = nullptr;

} // namespace

JsonReadContext::JsonReadContext() : previous_(activeContext) { activeContext = this; }

// Contexts must end in reverse order of creation, on their own thread, or activeContext would
// dangle.
JsonReadContext::~JsonReadContext() { activeContext = previous_; }

void JsonReadContext::Report(std::string_view what) {
    JsonReadContext* context = activeContext;
    if (context == nullptr) return;
    std::string problem;
    // Path skin, id gives "skin.id: " before the text; an empty path adds no prefix.
    for (const char* name : context->path_) {
        if (!problem.empty()) problem += '.';
        problem += name;
    }
    if (!problem.empty()) problem += ": ";
    problem += what;
    context->problems_.push_back(std::move(problem));
}

JsonReadContext::MemberScope::MemberScope(const char* wireName) : context_(activeContext) {
    // Only the pointer is stored, so the name must outlive the scope.
    if (context_ != nullptr) context_->path_.push_back(wireName);
}

JsonReadContext::MemberScope::~MemberScope() {
    if (context_ != nullptr) context_->path_.pop_back();
}

} // namespace Engine::JsonDetail
