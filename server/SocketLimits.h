#pragma once
// PomvexServer::SocketLimits: what one web-socket connection of the game server may take: how long
// it may stay silent, how large a message may be and how long it may take to arrive, and how far
// the client may fall behind in reading before it is disconnected. A connection past any of them
// is closed; the others are not affected.
#include <chrono>
#include <cstddef>

namespace PomvexServer {

struct SocketLimits {
    // No byte from the client for this long closes the connection. The game sends a keep-alive
    // at least every few seconds while it is connected.
    std::chrono::milliseconds idle{60000};
    // A larger message closes the connection; the game's are a few kilobytes.
    std::size_t messageMax = 1024 * 1024;
    // A message begun and not finished within this closes the connection, however slowly its
    // bytes keep coming.
    std::chrono::milliseconds unfinishedMessage{10000};
    // Frames waiting to be written past this many bytes (a client that does not read) close the
    // connection.
    std::size_t queuedBytesMax = 4 * 1024 * 1024;
};

} // namespace PomvexServer
