#pragma once
// Engine::WebSocketUrl: a "ws://" or "wss://" address taken apart for the transport. Pure; any
// thread.
#include <optional>
#include <string>
#include <string_view>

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

// "localhost", 127.0.0.0/8 and ::1 (IPv6 with or without brackets).
bool IsLoopbackHost(std::string_view host);
// An IPv4 or IPv6 literal (IPv6 with or without brackets).
bool IsIpLiteral(std::string_view host);

} // namespace Engine
