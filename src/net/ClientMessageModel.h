#pragma once
// Game::WebSocket::ClientMessageModel: the envelope of every client message, written as
// {"client_id", "ts", "jms", "type", "payload"} in that order. The payload is an empty object until
// the sender sets one, never null. Any thread.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/json/Json.h"

namespace Game::WebSocket {

struct ClientMessageModel {
    std::string ClientID;
    int64_t Ts = 0;
    std::optional<std::string> JMS;
    std::string Type;
    Engine::Json Payload = Engine::Json::object();

    std::string ToJsonText() const;
};

POMVEX_JSON_FIELDS(ClientMessageModel, (ClientID, "client_id"), (Ts, "ts"), (JMS, "jms"),
                   (Type, "type"), (Payload, "payload"))

inline std::string ClientMessageModel::ToJsonText() const { return Engine::WriteJsonText(*this); }

} // namespace Game::WebSocket
