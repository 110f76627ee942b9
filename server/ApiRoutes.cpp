#include "server/ApiRoutes.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/JsonDocument.h"

namespace PomvexServer {

namespace {

using Json = nlohmann::ordered_json;

// A body from a client: parsed by the engine's parser, which refuses a document nested too deep
// to copy or write safely; null when it does not parse.
Json ParseBody(const std::string& body) { return Engine::ParseJson(body).value; }

// The HTTP status is repeated inside the envelope: Failure(404, "not found") gives
// {"status":0,"err_code":404,"message":"not found"}.
ScriptedReply Failure(int status, const char* message) {
    Json envelope;
    envelope["status"] = 0;
    envelope["err_code"] = status;
    envelope["message"] = message;
    return ScriptedReply::Json(envelope.dump(), status);
}

// Reads a member as text without failing on its type: missing or null gives an empty string, a
// string its bare text, and another value its JSON text, so the number 7 becomes "7".
std::string TextMember(const Json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

} // namespace

ApiRoutes::ApiRoutes(ServerStore& store, std::function<std::int64_t()> serverNowMs)
    : store_(store), now_(std::move(serverNowMs)) {}

ScriptedReply ApiRoutes::Answer(const RecordedRequest& request) const {
    const std::string& path = request.path;
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    if (path == "/common/init/config")
        return get ? ScriptedReply::Json(R"({"status":1,"data":{"gdpr":false}})")
                   : Failure(405, "method not allowed");
    if (path == "/common/unique_device_id")
        return get ? UniqueDeviceId(request) : Failure(405, "method not allowed");
    if (path == "/common/prompt")
        return get ? (prompts_ ? prompts_->Answer()
                               : ScriptedReply::Json(R"({"status":1,"data":{"id":""}})"))
                   : Failure(405, "method not allowed");
    if (path == "/common/feedback")
        return post ? Feedback(request) : Failure(405, "method not allowed");
    if (path == "/common/push/token")
        return post ? ScriptedReply::Json(R"({"status":1})") : Failure(405, "method not allowed");
    if (path == "/service/log/event")
        return post ? LogEvent(request) : Failure(405, "method not allowed");
    return Failure(404, "not found");
}

ScriptedReply ApiRoutes::UniqueDeviceId(const RecordedRequest& request) const {
    // A missing query parameter is passed as an empty string, so the store cannot tell it from an
    // empty one. The reply carries the ids the store returns, which need not be those in the
    // request.
    IssuedIdentity identity = store_.IdentityFor(request.Query("install_id").value_or(""),
                                                 request.Query("unique_device_id").value_or(""),
                                                 request.Query("auid").value_or(""), now_());
    Json data;
    data["unique_device_id"] = identity.uniqueDeviceId;
    data["auid"] = identity.auid;
    data["user_ts"] = identity.userTs;
    data["wqms"] = true;
    Json envelope;
    envelope["status"] = 1;
    envelope["data"] = std::move(data);
    return ScriptedReply::Json(envelope.dump());
}

ScriptedReply ApiRoutes::Feedback(const RecordedRequest& request) const {
    Json body = ParseBody(request.body);
    if (!body.is_object() || !body.contains("content")) return Failure(400, "bad request");
    StoredFeedback feedback{TextMember(body, "content"), TextMember(body, "email"),
                            TextMember(body, "extra"), TextMember(body, "client_id")};
    if (feedback.content.size() + feedback.email.size() + feedback.extra.size() +
            feedback.clientId.size() >
        kRecordLimit)
        return Failure(413, "record too large");
    store_.AddFeedback(feedback, now_());
    return ScriptedReply::Json(R"({"status":1,"data":{}})");
}

ScriptedReply ApiRoutes::LogEvent(const RecordedRequest& request) const {
    Json body = ParseBody(request.body);
    if (!body.is_object() || !body.contains("data") || !body["data"].is_array())
        return Failure(400, "bad request");
    // Every record is checked before any is stored, so a refused batch stores nothing.
    std::vector<StoredLog> logs;
    for (const Json& record : body["data"]) {
        if (!record.is_object()) continue;
        std::string logId = TextMember(record, "log_id");
        if (logId.empty()) continue;
        logs.push_back({logId, TextMember(record, "label"), TextMember(record, "event"),
                        record.dump()});
        const StoredLog& log = logs.back();
        if (log.logId.size() + log.label.size() + log.event.size() + log.record.size() >
            kRecordLimit)
            return Failure(413, "record too large");
    }
    for (const StoredLog& log : logs) store_.AddLog(log, now_());
    return ScriptedReply::Json(R"({"status":1})");
}

} // namespace PomvexServer
