#pragma once
// Pelk::Global::SocketReply<T>: the outcome of a typed socket request as the account services read
// it. An error reply (any server error, its code 0 or missing included; a reply that never came; no
// connection) and a reply that carries no data (a missing or null payload) are two different outcomes
// with two named checks: several callers treat the second as an answer ("no data" clears the wealth,
// deals no rewards) where the first changes nothing. A payload that is there but does not read as T
// is neither: it fails the awaiting task, so that no caller takes it for an answer. Main thread only.
#include <exception>
#include <optional>
#include <utility>

#include "engine/async/Task.h"
#include "engine/json/Json.h"
#include "src/net/ClientMessageType.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/ServerErrorModel.h"
#include "src/net/ServerMessageModel.h"

namespace Pelk::Global {

template <class T> struct SocketReply {
    std::optional<T> Data;
    std::optional<Game::WebSocket::ServerErrorModel> Error;

    bool IsErrorReply() const { return Error.has_value(); }
    bool HasData() const { return Data.has_value(); }

    // Sends the request and waits for its reply. A payload that is missing gives no data; one that does
    // not read as T fails the task with PayloadConversionException.
    static Engine::Task<SocketReply<T>> Send(Game::WebSocket::ClientMessageType type,
                                             std::optional<Engine::Json> payload = std::nullopt) {
        using Game::WebSocket::GlobalWebSocketHelper;
        using Game::WebSocket::PayloadConversionException;
        SocketReply<T> reply;
        std::optional<Game::WebSocket::Response<Engine::Json>> response;
        try {
            response = co_await GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(
                type, std::move(payload));
        } catch (const PayloadConversionException&) {
            // A reply without a payload: an answer with no data.
            co_return reply;
        }
        if (response->Error) {
            reply.Error = std::move(response->Error);
            co_return reply;
        }
        if (!response->Data || response->Data->is_null()) co_return reply;
        if constexpr (std::is_same_v<T, Engine::Json>) {
            reply.Data = std::move(response->Data);
        } else {
            T data{};
            Engine::JsonReadReport report = Engine::ReadJson(*response->Data, data);
            if (!report.Ok())
                throw PayloadConversionException("the payload does not convert: " +
                                                 report.problems.front());
            reply.Data = std::move(data);
        }
        co_return reply;
    }
};

} // namespace Pelk::Global
