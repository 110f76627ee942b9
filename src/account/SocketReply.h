#pragma once
// Pelk::Global::SocketReply<T>: the outcome of a typed socket request as the account services read
// it. An error reply (the server's error, a reply that never came, no connection) and a reply that
// carries no usable data are two different outcomes with two named checks: several callers treat the
// second as an answer ("no data" clears the wealth, deals no rewards) where the first changes nothing.
// Main thread only.
#include <exception>
#include <optional>
#include <utility>

#include "engine/async/Task.h"
#include "engine/json/Json.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/net/ClientMessageType.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/ServerErrorModel.h"
#include "src/net/ServerMessageModel.h"

namespace Pelk::Global {

template <class T> struct SocketReply {
    std::optional<T> Data;
    std::optional<Game::WebSocket::ServerErrorModel> Error;

    bool IsErrorReply() const { return Error.has_value() && Error->ErrorCode != 0; }
    bool HasData() const { return Data.has_value(); }

    // Sends the request and waits for its reply. A payload that is missing gives no data; one that does
    // not read as T is reported and gives no data.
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
        if (response->Error && response->Error->ErrorCode != 0) {
            reply.Error = std::move(response->Error);
            co_return reply;
        }
        if (!response->Data || response->Data->is_null()) co_return reply;
        if constexpr (std::is_same_v<T, Engine::Json>) {
            reply.Data = std::move(response->Data);
        } else {
            T data{};
            Engine::JsonReadReport report = Engine::ReadJson(*response->Data, data);
            if (report.Ok()) {
                reply.Data = std::move(data);
            } else {
                ExceptionHelper::Handle(std::make_exception_ptr(PayloadConversionException(
                    "the payload does not convert: " + report.problems.front())));
            }
        }
        co_return reply;
    }
};

} // namespace Pelk::Global
