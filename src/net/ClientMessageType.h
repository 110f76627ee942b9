#pragma once
// Game::WebSocket::ClientMessageType: the kinds of message the client sends. The wire text of each
// is GlobalWebSocketHelper::GetStr; the types from C_APP_CONFIG on must be acknowledged by the
// server (GlobalWebSocketHelper::NeedACK).
#include <cstdint>

namespace Game::WebSocket {

enum class ClientMessageType : int32_t {
    None = 0,
    C_KEEP_ALIVE = 1,
    C_CONTROL_PARAMS = 2,
    C_TIME_SYNC = 3,
    C_APP_CONFIG = 4,
    C_ADVERTISE_CONFIG = 5,
    C_DYNAMIC_CONFIG = 6,
    C_PAYMENT_PURCHASES = 7,
    C_PAYMENT_VERIFICATION = 8,
    C_HINT = 9,
    C_USER_WEALTH = 10,
    C_STAGE_HOME = 11,
    C_STAGE_RESULT = 12,
    C_STAGE_BOOSTER_USAGE = 13,
    C_STAGE_ENTER = 14,
    C_PRIVILEGE_INFO = 15,
    C_PRIVILEGE_REWARD = 16,
    C_REWARD_CLAIM = 17,
    C_ACTIVITY_DAILYCHALLENGE_INFO = 18,
    C_ACTIVITY_DAILYCHALLENGE_REPORT = 19,
    C_USER_DEBUG = 20,
};

} // namespace Game::WebSocket
