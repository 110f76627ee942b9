/*
 * Picks the hosts for a run: a non-empty option fills both and the settings are not read;
 * otherwise each empty setting borrows from the other.
 */
#include "app/ServerAddress.h"

namespace Pomvex {

ServerAddress ServerAddress::Choose(const Engine::Settings& settings,
                                    const std::string& serverOption) {
    ServerAddress address;
    if (!serverOption.empty()) {
        address.apiHost = address.socketHost = serverOption;
        return address;
    }
    address.apiHost = settings.GetString("api_host");
    address.socketHost = settings.GetString("socket_host");
    if (address.apiHost.empty()) address.apiHost = address.socketHost;
    // Here apiHost is empty only if both were.
    if (address.socketHost.empty()) address.socketHost = address.apiHost;
    return address;
}

} // namespace Pomvex
