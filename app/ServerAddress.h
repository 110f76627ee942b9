#pragma once
// ServerAddress: where the game server is for this run. "--server HOST:PORT" names it for both the
// API and the socket; otherwise the settings "api_host" and "socket_host" (which POMVEX_API_HOST and
// POMVEX_SOCKET_HOST override). Both empty, the shipped default, means the local game server started
// inside the process; one of them empty takes the other's host.
#include <string>

#include "engine/settings/Settings.h"

namespace Pomvex {

struct ServerAddress {
    std::string apiHost;
    std::string socketHost;

    bool Local() const { return apiHost.empty() && socketHost.empty(); }

    static ServerAddress Choose(const Engine::Settings& settings, const std::string& serverOption);
};

} // namespace Pomvex
