/*
 * Splits a ws or wss URL into the parts a connection needs: host and port for resolving, the
 * authority as written for the upgrade request, and the target. Parse cuts from left to right and
 * returns nullopt at the first part it cannot accept.
 */
#include "engine/net/WebSocketUrl.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace Engine {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsPort(std::string_view text) {
    // The length limit keeps stoi from overflowing; "70000" passes it and fails the range check.
    if (text.empty() || text.size() > 5) return false;
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    return std::stoi(std::string(text)) <= 65535;
}

} // namespace

std::optional<WebSocketUrl> WebSocketUrl::Parse(std::string_view url) {
    WebSocketUrl parsed;
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    std::string scheme = Lower(url.substr(0, schemeEnd));
    if (scheme == "wss")
        parsed.secure = true;
    else if (scheme != "ws")
        return std::nullopt;
    std::string_view rest = url.substr(schemeEnd + 3);
    size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    // User information before an '@' is refused, not stripped.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    parsed.authority = std::string(authority);

    std::string_view host = authority;
    std::string_view port;
    // An IPv6 literal has colons of its own, so its brackets mark where the host ends:
    // "[::1]:8080" gives host "::1" and port "8080".
    if (authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
        }
    } else {
        size_t colon = authority.rfind(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
    }
    if (host.empty() || (!port.empty() && !IsPort(port))) return std::nullopt;
    if (std::any_of(host.begin(), host.end(),
                    [](unsigned char c) { return std::isspace(c) || std::iscntrl(c); }))
        return std::nullopt;
    parsed.host = std::string(host);
    // An empty port, as in "host:", also gets the scheme's default.
    parsed.port = port.empty() ? (parsed.secure ? "443" : "80") : std::string(port);

    std::string target = authorityEnd == std::string_view::npos
                             ? std::string()
                             : std::string(rest.substr(authorityEnd));
    // Fragments are not sent to servers.
    size_t fragment = target.find('#');
    if (fragment != std::string::npos) target.erase(fragment);
    if (target.empty() || target.front() == '?') target.insert(0, "/");
    parsed.target = std::move(target);
    return parsed;
}

} // namespace Engine
