#pragma once
// PomvexServer::ApplyGameSettings: what a program's own server (pomvex-server, the one inside the
// game) takes from the game's settings, so that both check tokens and make check ids as the game
// does: the token key, "jmo" and the check-id salt. Such a server keeps no records. Any thread.
#include "engine/settings/Settings.h"
#include "server/GameServer.h"

namespace PomvexServer {

void ApplyGameSettings(GameServerOptions& options, const Engine::Settings& settings);

} // namespace PomvexServer
