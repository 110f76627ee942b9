#pragma once
// Game::WebSocket::ServerActionModel: the payload of a server action, with the same fields as the
// error payload. Any thread.
#include <cstdint>
#include <string>

#include "engine/json/Json.h"

namespace Game::WebSocket {

struct ServerActionModel {
    int32_t Action = 0;
    int32_t ErrorCode = 0;
    bool NeedFeedback = false;
    std::string Message;
    std::string Reason;
};

POMVEX_JSON_FIELDS(ServerActionModel, (Action, "action"), (ErrorCode, "err_code"),
                   (NeedFeedback, "need_feedback"), (Message, "message"), (Reason, "reason"))

} // namespace Game::WebSocket
