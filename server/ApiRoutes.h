#pragma once
// PomvexServer::ApiRoutes: the game API's own answers, route by route, with the reply envelope
// {"status":1,"data":...} the client reads. The routes:
//   GET  /common/init/config        {"status":1,"data":{"gdpr":false}}
//   GET  /common/unique_device_id   the install's identity (issued once, kept in the store)
//   GET  /common/prompt             the prompt of ServerPrompts ({"id":""}: none)
//   POST /common/feedback           stores "content", "email", "extra", "client_id"
//   POST /common/push/token         {"status":1}
//   POST /service/log/event         stores each record of "data" once by its "log_id"
// Anything else is a 404, a known path with another method a 405, an unreadable body a 400, a
// record over kRecordLimit a 413; each with an error envelope. Called from the server's I/O thread; the store takes its own lock.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "server/RecordedRequest.h"
#include "server/ScriptedReply.h"
#include "server/ServerPrompts.h"
#include "server/ServerStore.h"

namespace PomvexServer {

class ApiRoutes {
public:
    // The largest record stored: one server-log record's JSON text, or a feedback's fields
    // together. A request carrying a larger one gets a 413 and nothing of it is stored.
    static constexpr std::size_t kRecordLimit = 64 * 1024;

    ApiRoutes(ServerStore& store, std::function<std::int64_t()> serverNowMs);
    ScriptedReply Answer(const RecordedRequest& request) const;
    // Where the prompt comes from; without one there is no prompt.
    void UsePrompts(const ServerPrompts& prompts) { prompts_ = &prompts; }

private:
    ScriptedReply UniqueDeviceId(const RecordedRequest& request) const;
    ScriptedReply Feedback(const RecordedRequest& request) const;
    ScriptedReply LogEvent(const RecordedRequest& request) const;

    ServerStore& store_;
    std::function<std::int64_t()> now_;
    const ServerPrompts* prompts_ = nullptr;
};

} // namespace PomvexServer
