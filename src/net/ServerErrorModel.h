#pragma once
// Game::WebSocket::ServerErrorModel: the error payload of a failed socket request: "err_code",
// "action", "need_feedback", "message" and "reason". Any thread.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/json/Json.h"

namespace Game::WebSocket {

enum class CommonResponseErrorCode : int32_t { TIME_ERROR = 8, CURRENCY_ERROR = 19 };

struct ServerErrorModel {
    int32_t ErrorCode = 0;
    int32_t Action = 0;
    bool NeedFeedback = false;
    std::string Message;
    std::string Reason;
    // Set by the request API when the code is one of the common ones; not in the JSON.
    std::optional<CommonResponseErrorCode> CommonErrorCode;

    std::runtime_error ToException() const { return std::runtime_error(Message); }
};

POMVEX_JSON_FIELDS(ServerErrorModel, (ErrorCode, "err_code"), (Action, "action"),
                   (NeedFeedback, "need_feedback"), (Message, "message"), (Reason, "reason"))

} // namespace Game::WebSocket
