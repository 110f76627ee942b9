#pragma once
// LocalGameServer: the game server run inside the desktop game's process when no server is named,
// so that the game plays offline out of the box. It listens on a free loopback port, keeps its state
// in a folder of its own beside the player's data, and stops with the game. Main thread starts and
// stops it; the server serves from its own I/O thread.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/settings/Settings.h"
#include "server/GameServer.h"

namespace Pomvex {

class LocalGameServer {
public:
    static constexpr const char* kFolderName = "local_server";

    // Starts serving; throws std::runtime_error when it cannot bind or open its state. It checks
    // tokens and makes ad check ids with the game's own settings ("app_utils_token_key", "jmo",
    // "ad_check_id_salt").
    LocalGameServer(const std::filesystem::path& dataFolder, const Engine::Settings& settings);
    ~LocalGameServer();
    LocalGameServer(const LocalGameServer&) = delete;
    LocalGameServer& operator=(const LocalGameServer&) = delete;

    // "127.0.0.1:PORT".
    std::string endpoint() const { return server_->endpoint(); }
    PomvexServer::GameServer& server() { return *server_; }

private:
    std::unique_ptr<PomvexServer::GameServer> server_;
};

} // namespace Pomvex
