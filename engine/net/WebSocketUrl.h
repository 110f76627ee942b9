#pragma once
// Engine::WebSocketUrl: a "ws://" or "wss://" address taken apart for the transport. Pure; any
// thread.
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/HostAddress.h"

namespace Engine {

struct WebSocketUrl {
    bool secure = false;   // wss
    std::string host;      // as written, IPv6 without brackets
    std::string port;      // as written, or 80 / 443
    std::string authority; // host[:port] as written: the "Host" header
    std::string target;    // path and query, "/" at least

    // Empty when the scheme is not ws/wss (any case) or the host is missing or malformed.
    static std::optional<WebSocketUrl> Parse(std::string_view url);
};

} // namespace Engine
