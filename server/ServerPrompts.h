#pragma once
// PomvexServer::ServerPrompts: the prompt the game server hands out at "/common/prompt". None until
// a test (or the server's operator) sets one; from then on every check gets it, until it is set
// again or cleared. Any thread; one lock guards the prompt.
#include <mutex>
#include <string>

#include "server/ScriptedReply.h"

namespace PomvexServer {

class ServerPrompts {
public:
    // The prompt as the game reads it ("id", "title", "style", "buttons", ...); throws
    // std::invalid_argument when the text is not a JSON object.
    void Set(const std::string& promptJson);
    // No prompt: the reply's data is {"id":""}.
    void Clear();
    // The reply to a check: {"status":1,"data":<the prompt>}.
    ScriptedReply Answer() const;

private:
    mutable std::mutex mutex_;
    std::string prompt_ = R"({"id":""})";
};

} // namespace PomvexServer
