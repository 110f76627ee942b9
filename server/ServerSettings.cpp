/*
 * Copies three settings into the server's options and sets the record count to 0, which makes
 * RecordRing ignore pushes.
 */
#include "server/ServerSettings.h"

namespace PomvexServer {

void ApplyGameSettings(GameServerOptions& options, const Engine::Settings& settings) {
    options.tokenKey = settings.GetString("app_utils_token_key");
    options.jmo = settings.GetInt("jmo", 0);
    options.checkIdSalt = settings.GetString("ad_check_id_salt");
    options.records.count = 0; // nothing reads them back
}

} // namespace PomvexServer
