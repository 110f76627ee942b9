/*
 * Builds scripted replies by starting from the struct's defaults and changing the fields that
 * differ; Json is the base for the replies that are JSON text or a small variation on it. Nothing
 * here sends or waits: mode and delay are plain data for the sender to act on.
 */
#include "server/ScriptedReply.h"

#include <nlohmann/json.hpp>

namespace PomvexServer {

ScriptedReply ScriptedReply::Json(std::string json, int status) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(json);
    return reply;
}

ScriptedReply ScriptedReply::Error(int errCode, std::string message, std::string openUrl) {
    // ordered_json keeps insertion order, so the keys go out exactly as assigned here.
    nlohmann::ordered_json envelope;
    envelope["status"] = 0;
    envelope["err_code"] = errCode;
    envelope["message"] = std::move(message);
    if (!openUrl.empty()) envelope["open_url"] = std::move(openUrl);
    return Json(envelope.dump());
}

ScriptedReply ScriptedReply::TimeError(std::string dataJson) {
    // The text is pasted in unparsed, so dataJson must itself be valid JSON or the whole envelope
    // breaks.
    return Json(R"({"status":1,"err_code":8,"data":)" + dataJson + "}");
}

ScriptedReply ScriptedReply::ServerError() { return Json(R"({"status":1,"data":{}})", 500); }

ScriptedReply ScriptedReply::NotJson() {
    ScriptedReply reply = Json("<html>not json</html>");
    reply.contentType = "text/html";
    return reply;
}

ScriptedReply ScriptedReply::Empty() { return Json(""); }

ScriptedReply ScriptedReply::Garbage(std::size_t bytes) {
    ScriptedReply reply;
    reply.contentType = "application/octet-stream";
    reply.body.resize(bytes);
    // A fixed, cheap noise that never forms JSON: it starts with a byte no JSON text starts with.
    unsigned state = 0x9e3779b9u;
    for (std::size_t i = 0; i < bytes; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short cycles.
        // The fixed seed gives the same bytes on every call.
        reply.body[i] = static_cast<char>(state >> 24);
    }
    if (bytes > 0) reply.body[0] = '\x01';
    return reply;
}

ScriptedReply ScriptedReply::Stall() {
    ScriptedReply reply;
    reply.mode = Mode::Stall;
    return reply;
}

ScriptedReply ScriptedReply::CloseOnly() {
    ScriptedReply reply;
    reply.mode = Mode::CloseOnly;
    return reply;
}

ScriptedReply ScriptedReply::CutBody(std::string json) {
    ScriptedReply reply = Json(std::move(json));
    reply.mode = Mode::CutBody;
    return reply;
}

ScriptedReply ScriptedReply::Raw(std::string bytes) {
    ScriptedReply reply;
    reply.mode = Mode::Raw;
    reply.body = std::move(bytes);
    return reply;
}

// Works on a copy, so one reply can be queued several times with different waits.
ScriptedReply ScriptedReply::After(std::chrono::milliseconds wait) const {
    ScriptedReply reply = *this;
    reply.delay = wait;
    return reply;
}

} // namespace PomvexServer
