#pragma once
// PomvexServer::RecordLimits: how much of what it received the game server keeps for tests to
// read back (requests, socket upgrades and frames): at most `count` records and `bytes` of their
// contents, the oldest dropped first. A count of 0 keeps nothing, as the programs run.
#include <cstddef>

namespace PomvexServer {

struct RecordLimits {
    std::size_t count = 4000;
    std::size_t bytes = 64 * 1024 * 1024;
};

} // namespace PomvexServer
