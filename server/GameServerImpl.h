#pragma once
// The inside of GameServer, shared by its sessions and listeners. Internal to server/.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "server/ApiRoutes.h"
#include "server/BundleFiles.h"
#include "server/GameServer.h"
#include "server/RecordRing.h"
#include "server/SocketEndpoint.h"
#include "server/UpgradeHandler.h"

namespace PomvexServer {

class HttpListener;

struct GameServer::Impl {
    explicit Impl(GameServerOptions opts);

    // Records the request, checks its token, and gives the reply: a scripted one when queued for
    // its path, else the route's. I/O thread.
    ScriptedReply Handle(RecordedRequest request);
    // HTTP sessions and web-socket connections open now. Any thread.
    std::size_t OpenConnections() const;

    GameServerOptions options;
    ServerStore store;
    ServerPrompts prompts;
    ApiRoutes routes;
    BundleFiles bundles;
    FileRoute files;
    std::atomic<std::int64_t> clockOffsetMs{0};
    // The web-socket endpoint; its handler takes every upgrade (none would answer them 404).
    SocketEndpoint sockets;
    UpgradeHandler upgradeHandler;

    // HttpSession objects alive (each holds one connection until it closes or is upgraded).
    std::atomic<std::size_t> httpSessions{0};

    mutable std::mutex mutex;
    mutable std::condition_variable recorded;
    RecordRing<RecordedRequest> requests{options.records};
    struct Queued {
        ScriptedReply reply;
        int times;
    };
    std::map<std::string, std::deque<Queued>> scripts;

    std::vector<std::pair<std::string, std::uint16_t>> listenerSpecs;
    std::vector<std::string> endpoints;
    std::unique_ptr<boost::asio::io_context> io;
    std::vector<std::shared_ptr<HttpListener>> listeners;
    std::thread thread;
    bool running = false;
};

} // namespace PomvexServer
