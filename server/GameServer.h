#pragma once
// PomvexServer::GameServer: the local game server. It answers the game's HTTP API on loopback so
// the game runs end to end on one machine, and lets tests script every reply and read back every
// request. HTTP/1.1 with keep-alive on Boost.Beast; one I/O thread of its own; the routes are
// those of ApiRoutes. Web-socket upgrades on the same port go to the socket endpoint (sockets()).
//
// In a test:
//   PomvexServer::GameServer server({});                    // 127.0.0.1, a free port, state in memory
//   server.Start();
//   std::string base = "http://" + server.endpoint();        // "http://127.0.0.1:PORT"
//   server.Script("/common/init/config", ScriptedReply::Stall());           // next request stalls
//   server.Script("/common/prompt", ScriptedReply::ServerError(), 3);       // next three get a 500
//   ... send requests ...
//   server.WaitForRequests("/common/init/config", 1, std::chrono::seconds(2));
//   auto seen = server.Requests("/common/init/config");   // method, ordered query, headers, body
//   server.Stop();                                         // also done by the destructor
// Fallback-address tests: AddListener("127.0.0.2") before Start gives a second address on its own
// port; every recorded request names the listener that took it.
//
// Bad input never stops it: junk bytes get a 400, a body over bodyLimit (or a gzip body unpacking
// past unpackedBodyLimit, or a record over ApiRoutes::kRecordLimit) a 413, a request cut mid-body
// or a silent client is dropped after readTimeout; each connection fails alone.
//
// Threads: every member may be called from any thread; the I/O thread runs the sessions.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/BundleFiles.h"
#include "server/FileRoute.h"
#include "server/RecordLimits.h"
#include "server/RecordedRequest.h"
#include "server/ScriptedReply.h"
#include "server/ServerPrompts.h"
#include "server/ServerStore.h"
#include "server/SocketEndpoint.h"
#include "server/SocketLimits.h"

namespace PomvexServer {

struct GameServerOptions {
    std::string address = "127.0.0.1";
    std::uint16_t port = 0; // 0: a free port chosen at Start
    // Where the SQLite state lives; empty keeps it in memory for this run.
    std::filesystem::path dataFolder;
    // The integrity-token key; empty: tokens are not checked.
    std::string tokenKey;
    // The configuration value "jmo" that the client mixes into each token.
    std::int64_t jmo = 0;
    // The salt of the check ids of the ad units it sends (the setting "ad_check_id_salt").
    std::string checkIdSalt;
    std::size_t bodyLimit = 1024 * 1024;
    // A gzip body is unpacked up to this size; past it the request gets a 413.
    std::size_t unpackedBodyLimit = 8 * 1024 * 1024;
    std::chrono::milliseconds readTimeout{10000};
    // Connections open at once, HTTP and web socket together; one more is closed as soon as it
    // is accepted, so that those being served keep their descriptors.
    std::size_t connectionLimit = 512;
    // What each web-socket connection may take (server/SocketLimits.h).
    SocketLimits socketLimits;
    // How many requests, upgrades and frames are kept for Requests() and sockets() to give back,
    // the newest first; the programs keep none.
    RecordLimits records;
    // Added to the machine clock for the server time it reports ("user_ts").
    std::chrono::milliseconds clockOffset{0};
};

class GameServer {
public:
    explicit GameServer(GameServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // A further listener (same routes, scripts and records) on another address, port 0 for a free
    // one. Before Start only.
    void AddListener(const std::string& address, std::uint16_t port = 0);
    // Binds every listener and starts serving; throws std::runtime_error when a bind fails.
    void Start();
    // Stops serving and closes every connection; waits for the I/O thread. Idempotent.
    void Stop();
    bool running() const;

    // "127.0.0.1:PORT" of the first listener, and of each listener in the order added.
    std::string endpoint() const;
    std::uint16_t port() const;
    std::vector<std::string> endpoints() const;

    // The next `times` requests to this path get `reply` instead of the route's answer; scripts
    // of one path are used in the order they were queued. times < 0: every request from now on.
    void Script(const std::string& path, ScriptedReply reply, int times = 1);
    void ClearScripts();

    // The requests received, in the order they arrived (a request is recorded once its body has
    // been read whole): the newest within GameServerOptions::records.
    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> Requests(const std::string& path) const;
    void ClearRequests();
    // Waits until at least `count` requests to the path (all paths when empty) were recorded.
    bool WaitForRequests(const std::string& path, std::size_t count,
                         std::chrono::milliseconds timeout) const;

    // The server time in milliseconds: the machine clock plus the offset.
    std::int64_t NowMs() const;
    void SetClockOffset(std::chrono::milliseconds offset);

    ServerStore& store();
    // The static files under "/files/" (server/FileRoute.h).
    FileRoute& files();
    // The web-socket endpoint "/ws/api/pomvexmerge" on the same port (server/SocketEndpoint.h).
    SocketEndpoint& sockets();
    // The bundle files served at "/bundles/<name>" (server/BundleFiles.h).
    BundleFiles& bundles();
    // The prompt handed out at "/common/prompt" (server/ServerPrompts.h).
    ServerPrompts& prompts();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace PomvexServer
