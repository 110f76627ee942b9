#pragma once
// Game::WebSocket::ServerMessageModel: the envelope of every server message. After parsing,
// ResolveType turns the two type texts into types; a text that names no type gives None.
// TryGetPayloadData reads the payload as a model and throws when it cannot. Any thread.
#include <any>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "src/net/ClientMessageType.h"
#include "src/net/ServerMessageType.h"

namespace Game::WebSocket {

// A payload that is missing or does not read as the asked-for model.
class PayloadConversionException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServerMessageModel {
    std::string ClientID;
    std::string RequestType;
    int64_t Ts = 0;
    std::string Type;
    Engine::Json Payload;

    // Not in the JSON.
    ClientMessageType ResolvedRequestType = ClientMessageType::None;
    ServerMessageType ResolvedType = ServerMessageType::None;
    std::any ResolvedPayload;

    // The envelope of one frame's text, or none when the text is not JSON or not an object.
    // Members that are missing or unreadable keep their defaults.
    static std::optional<ServerMessageModel> Parse(std::string_view text);

    void ResolveType();

    template <class T> T TryGetPayloadData() const {
        if (const T* held = std::any_cast<T>(&ResolvedPayload)) return *held;
        if (Payload.is_null()) throw PayloadConversionException("the message carries no payload");
        if constexpr (std::is_same_v<T, Engine::Json>) {
            return Payload;
        } else {
            T data{};
            Engine::JsonReadReport report = Engine::ReadJson(Payload, data);
            if (!report.Ok())
                throw PayloadConversionException("the payload does not convert: " +
                                                 report.problems.front());
            return data;
        }
    }
};

POMVEX_JSON_FIELDS(ServerMessageModel, (ClientID, "client_id"), (RequestType, "request_type"),
                   (Ts, "ts"), (Type, "type"), (Payload, "payload"))

} // namespace Game::WebSocket
