#include "app/LocalGameServer.h"

#include <system_error>

namespace Pomvex {

LocalGameServer::LocalGameServer(const std::filesystem::path& dataFolder,
                                 const Engine::Settings& settings) {
    PomvexServer::GameServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.dataFolder = dataFolder / kFolderName;
    options.tokenKey = settings.GetString("app_utils_token_key");
    options.jmo = settings.GetInt("jmo", 0);
    options.checkIdSalt = settings.GetString("ad_check_id_salt");
    options.records.count = 0; // nothing reads them back
    std::error_code error;
    std::filesystem::create_directories(options.dataFolder, error);
    server_ = std::make_unique<PomvexServer::GameServer>(options);
    server_->Start();
}

LocalGameServer::~LocalGameServer() { server_->Stop(); }

} // namespace Pomvex
