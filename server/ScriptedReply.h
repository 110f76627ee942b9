#pragma once
// PomvexServer::ScriptedReply: what the server does with one request instead of its route's own
// answer: a reply of its choice, late or never, a reply cut mid-body, or bytes that are not HTTP.
// Tests queue these per route on GameServer; a plain value, any thread.
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace PomvexServer {

struct ScriptedReply {
    enum class Mode {
        Answer, // status, headers and body after `delay`
        Stall,  // read the request, never answer; the connection stays open until the client goes
        CloseOnly, // close the connection without a word
        CutBody,   // announce the whole body, send its first half, close
        Raw,       // send `body` as raw bytes (no status line, no headers), then close
    };

    Mode mode = Mode::Answer;
    int status = 200;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds delay{0};

    // HTTP 200 with this JSON text.
    static ScriptedReply Json(std::string json, int status = 200);
    // The error envelope {"status":0,"err_code":N,"message":...,"open_url":...} ("open_url" only
    // when given).
    static ScriptedReply Error(int errCode, std::string message, std::string openUrl = {});
    // {"status":1,"err_code":8,"data":<data>}: the client synchronises its clock first.
    static ScriptedReply TimeError(std::string dataJson = "{}");
    // HTTP 500 with a valid success envelope: a failed attempt for the client all the same.
    static ScriptedReply ServerError();
    // A body that is not JSON.
    static ScriptedReply NotJson();
    // HTTP 200 with an empty body.
    static ScriptedReply Empty();
    // HTTP 200 with `bytes` bytes of non-JSON noise.
    static ScriptedReply Garbage(std::size_t bytes);
    static ScriptedReply Stall();
    static ScriptedReply CloseOnly();
    // The JSON body announced in full and cut after half of it.
    static ScriptedReply CutBody(std::string json = R"({"status":1,"data":{"gdpr":false}})");
    static ScriptedReply Raw(std::string bytes);
    // This reply, sent after a wait.
    ScriptedReply After(std::chrono::milliseconds wait) const;
};

} // namespace PomvexServer
