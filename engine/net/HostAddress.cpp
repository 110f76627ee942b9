/*
 * Classifies a host by its text alone, without resolving names. Both checks first strip one pair
 * of brackets through Bare, then let inet_pton decide.
 */
#include "engine/net/HostAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace Engine {

namespace {

std::string Bare(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return std::string(host.substr(1, host.size() - 2));
    return std::string(host);
}

} // namespace

bool IsIpLiteral(std::string_view host) {
    // Sixteen bytes hold an IPv6 address, the larger of the two forms.
    unsigned char buffer[16];
    std::string bare = Bare(host);
    return ::inet_pton(AF_INET, bare.c_str(), buffer) == 1 ||
           ::inet_pton(AF_INET6, bare.c_str(), buffer) == 1;
}

bool IsLoopbackHost(std::string_view host) {
    std::string bare = Bare(host);
    std::transform(bare.begin(), bare.end(), bare.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (bare == "localhost") return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, bare.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, bare.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

} // namespace Engine
