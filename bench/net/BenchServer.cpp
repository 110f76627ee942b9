/*
 * Sets up the server on the first call and returns the same one afterwards. Preferences, hosts and
 * ids are set in that same step, so a benchmark calls this before it builds a request from
 * URLHelper.
 */
#include "bench/net/BenchServer.h"

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/storage/PlayerPrefs.h"
#include "src/account/UDIDManager.h"
#include "src/net/URLHelper.h"

namespace Bench {

PomvexServer::GameServer& BenchServer() {
    static std::unique_ptr<PomvexServer::GameServer> server = [] {
        auto made = std::make_unique<PomvexServer::GameServer>(PomvexServer::GameServerOptions{});
        made->Start();
        // The process id in the name keeps two runs at once from sharing a store.
        Engine::PlayerPrefs::Open(std::filesystem::temp_directory_path() /
                                  ("pomvex-bench-net-" + std::to_string(getpid())));
        Pelk::Global::URLHelper::SetHosts({.apiHost = made->endpoint(),
                                           .apiScheme = "http",
                                           .socketHost = made->endpoint(),
                                           .socketScheme = "ws"});
        Pelk::Global::UDIDManager::SetIds("bench-device", "bench-account");
        return made;
    }();
    return *server;
}

} // namespace Bench
