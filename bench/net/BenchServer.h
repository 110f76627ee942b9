#pragma once
// The net benchmarks' one in-process game server for the whole run, with what the game's clients
// read on the way: a preference store in a temporary folder, an identity, and the API and socket
// hosts set to the server over plain http and ws.
#include "server/GameServer.h"

namespace Bench {

PomvexServer::GameServer& BenchServer();

} // namespace Bench
