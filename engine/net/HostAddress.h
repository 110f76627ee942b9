#pragma once
// Host-name checks shared by web requests and web sockets: which hosts are IP literals and which
// are loopback (the only hosts plain http and ws may reach). Pure; any thread.
#include <string_view>

namespace Engine {

// "localhost", 127.0.0.0/8 and ::1 (IPv6 with or without brackets).
bool IsLoopbackHost(std::string_view host);
// An IPv4 or IPv6 literal (IPv6 with or without brackets).
bool IsIpLiteral(std::string_view host);

} // namespace Engine
