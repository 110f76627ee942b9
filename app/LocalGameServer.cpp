/*
 * Ties an in-process game server's running time to one object's lifetime: construction configures
 * and starts it, destruction stops it.
 */
#include "app/LocalGameServer.h"

#include <system_error>

#include "server/ServerSettings.h"

namespace Pomvex {

LocalGameServer::LocalGameServer(const std::filesystem::path& dataFolder,
                                 const Engine::Settings& settings) {
    PomvexServer::GameServerOptions options;
    options.address = "127.0.0.1";
    // Port 0 lets the system pick a free port, so callers take the real one from endpoint() after
    // construction.
    options.port = 0;
    options.dataFolder = dataFolder / kFolderName;
    PomvexServer::ApplyGameSettings(options, settings);
    std::error_code error;
    std::filesystem::create_directories(options.dataFolder, error);
    server_ = std::make_unique<PomvexServer::GameServer>(options);
    server_->Start();
}

// Not run when Start throws in the constructor; then only server_'s own destructor cleans up.
LocalGameServer::~LocalGameServer() { server_->Stop(); }

} // namespace Pomvex
