#pragma once
// Game::WebSocket::Response<T>: the result of a typed socket request: the data, or none, and the
// server's error, or none. HasError is true when the error carries a non-zero code or the data is
// missing.
#include <optional>
#include <utility>

#include "src/net/ServerErrorModel.h"

namespace Game::WebSocket {

template <class T> class Response {
public:
    std::optional<T> Data;
    std::optional<ServerErrorModel> Error;

    Response(std::optional<T> data, std::optional<ServerErrorModel> error)
        : Data(std::move(data)), Error(std::move(error)) {}

    bool HasError() const { return (Error && Error->ErrorCode != 0) || !Data.has_value(); }
};

} // namespace Game::WebSocket
