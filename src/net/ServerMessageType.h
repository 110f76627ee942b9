#pragma once
// Game::WebSocket::ServerMessageType: the kinds of message the server sends, named on the wire by
// their member names in any letter case (GlobalWebSocketHelper::StrToSMsgType).
#include <cstdint>

namespace Game::WebSocket {

enum class ServerMessageType : int32_t {
    None = 0,
    S_ERROR = 1,
    S_ACK = 2,
    S_ACTION = 3,
    S_KEEP_ALIVE = 4,
    S_CONTROL_PARAMS = 5,
    S_HINT = 6,
    S_USER_WEALTH = 7,
    S_NOTIFICATION_DAILY_REWARD = 8,
};

} // namespace Game::WebSocket
