/*
 * Keeps one prompt as JSON text and splices it into the success envelope for each check.
 */
#include "server/ServerPrompts.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/json/JsonDocument.h"

namespace PomvexServer {

void ServerPrompts::Set(const std::string& promptJson) {
    const nlohmann::ordered_json prompt = Engine::ParseJson(promptJson).value;
    if (!prompt.is_object()) throw std::invalid_argument("a prompt is a JSON object");
    // A refused text has thrown by now, so the prompt in force stays; the dumped text is
    // well-formed, which Answer's splicing needs.
    std::lock_guard<std::mutex> lock(mutex_);
    prompt_ = prompt.dump();
}

void ServerPrompts::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    prompt_ = R"({"id":""})";
}

ScriptedReply ServerPrompts::Answer() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ScriptedReply::Json(R"({"status":1,"data":)" + prompt_ + "}");
}

} // namespace PomvexServer
