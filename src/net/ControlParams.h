#pragma once
// Game::WebSocket::ControlParams: the server-tunable timings of the connection, in milliseconds.
// A value read from a server message is 0 for every field the message leaves out; the connection
// starts from its own defaults (GenericWebSocket).
#include <cstdint>

#include "engine/json/Json.h"

namespace Game::WebSocket {

struct ControlParams {
    int32_t KeepAliveMinInterval = 0;
    int32_t KeepAliveTimeout = 0;
    int32_t AckTimeout = 0;
};

POMVEX_JSON_FIELDS(ControlParams, (KeepAliveMinInterval, "keep_alive_min_interval"),
                   (KeepAliveTimeout, "keep_alive_timeout"), (AckTimeout, "ack_timeout"))

} // namespace Game::WebSocket
