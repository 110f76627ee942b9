/*
 * Turns one received request into one reply, and gives callers on other threads a locked view of
 * what has passed through. The I/O thread brings a request to Impl::Handle, which checks its
 * token, takes a queued script for its path, records it, and falls back to the bundle files, the
 * static files or the API routes. Scripts, records, endpoints and the running flag share one
 * mutex; the clock offset is atomic and is read without it. Start binds the listeners before it
 * creates the thread, and Stop joins that thread before it destroys the I/O context.
 */
#include "server/GameServer.h"

#include <cstdio>
#include <stdexcept>

#include "server/GameServerImpl.h"
#include "server/HttpListener.h"
#include "server/IntegrityToken.h"
#include "server/SocketSession.h"

namespace PomvexServer {

namespace {

std::int64_t MachineNowMs() {
    using namespace std::chrono;
    // This is wall-clock time, so it jumps when the machine's clock is set; it suits reported
    // times, not measured durations.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Runs the I/O thread until Stop. A handler that throws loses its own connection only: the loop
// reports it and runs on, so no fault of one request ends the server or the process it is in.
void RunUntilStopped(boost::asio::io_context& io) {
    // After an exception leaves run(), Asio allows run() to be called again without restart(), and
    // handlers still queued are kept. A normal return means the context was stopped or ran out of
    // work, and ends the thread.
    for (;;) {
        try {
            io.run();
            return;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "game server: a connection failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "game server: a connection failed\n");
        }
    }
}

// What a recorded request holds, near enough, for the bound on records.
std::size_t RecordedSize(const RecordedRequest& request) {
    std::size_t size = request.target.size() + request.body.size();
    for (const auto& [name, value] : request.headers) size += name.size() + value.size();
    return size;
}

} // namespace

// The store and the sockets are built from options, so options must stay declared before them.
// Both clock lambdas capture this and read the offset at each call, so a later SetClockOffset
// reaches them too.
GameServer::Impl::Impl(GameServerOptions opts)
    : options(std::move(opts)),
      store(options.dataFolder),
      routes(store, [this] { return MachineNowMs() + clockOffsetMs.load(); }),
      sockets([this] { return MachineNowMs() + clockOffsetMs.load(); }, options.checkIdSalt,
              options.socketLimits, options.records),
      upgradeHandler(MakeSocketUpgradeHandler(sockets)) {
    clockOffsetMs = options.clockOffset.count();
    routes.UsePrompts(prompts);
    listenerSpecs.emplace_back(options.address, options.port);
}

// Order matters here: the token verdict goes into the record, a script wins even over a refused
// token, and a refused token keeps the request from the routes. A refused request is still
// recorded, and still uses up a script.
ScriptedReply GameServer::Impl::Handle(RecordedRequest request) {
    bool tokenRefused = false;
    if (!options.tokenKey.empty()) {
        TokenVerdict verdict = CheckIntegrityToken(options.tokenKey, request, options.jmo);
        // A client that names its device can make a token and must send one; only before its
        // identity is issued (the first launch) has it nothing to make one from.
        if (verdict == TokenVerdict::Absent &&
            !request.Query("unique_device_id").value_or("").empty())
            verdict = TokenVerdict::Invalid;
        // An absent token leaves tokenValid unset, so a reader of the records can tell "none sent"
        // from "sent and wrong".
        if (verdict != TokenVerdict::Absent) request.tokenValid = verdict != TokenVerdict::Invalid;
        tokenRefused = verdict == TokenVerdict::Invalid;
    }
    std::optional<ScriptedReply> scripted;
    {
        std::lock_guard<std::mutex> guard(mutex);
        auto it = scripts.find(request.path);
        if (it != scripts.end() && !it->second.empty()) {
            Queued& next = it->second.front();
            // The reply is copied before the entry can be popped, since popping destroys it. With
            // times 3 the count runs 2, 1, 0 and the third request removes the entry; a negative
            // count never changes, so scripts queued behind it wait until ClearScripts.
            scripted = next.reply;
            if (next.times > 0 && --next.times == 0) it->second.pop_front();
        }
        if (requests.Keeps()) requests.Push(request, RecordedSize(request));
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    recorded.notify_all();
    if (scripted) return *scripted;
    if (tokenRefused) {
        ScriptedReply refused = ScriptedReply::Error(403, "integrity token mismatch");
        refused.status = 403;
        return refused;
    }
    try {
        // The routes come last because they answer 404 to paths they do not know. The mutex is
        // free by now, so slow store work does not block callers reading the records.
        if (BundleFiles::Handles(request.path)) return bundles.Answer(request);
        if (FileRoute::Handles(request.path)) return files.Answer(request);
        return routes.Answer(request);
    } catch (const std::exception& e) {
        // A store step that fails (the database locked by another process, a full disk, a value
        // SQLite refuses) fails this request alone; the server goes on serving.
        std::fprintf(stderr, "game server: %s %s failed: %s\n", request.method.c_str(),
                     request.path.c_str(), e.what());
        ScriptedReply failed = ScriptedReply::Error(500, "server store failed");
        failed.status = 500;
        return failed;
    }
}

std::size_t GameServer::Impl::OpenConnections() const {
    return httpSessions.load() + static_cast<std::size_t>(sockets.openConnections());
}

GameServer::GameServer(GameServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

GameServer::~GameServer() { Stop(); }

void GameServer::AddListener(const std::string& address, std::uint16_t port) {
    // The address from the options was added first, so endpoint() and port() go on reporting that
    // one.
    std::lock_guard<std::mutex> guard(impl_->mutex);
    if (impl_->running) throw std::logic_error("game server: listeners are added before Start");
    impl_->listenerSpecs.emplace_back(address, port);
}

void GameServer::Start() {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    if (impl_->running) return;
    // The context and listeners stay in locals until every bind has succeeded. If one throws, the
    // members are untouched and Start can be called again; the locals unwind in reverse, listeners
    // before the context they use.
    auto io = std::make_unique<boost::asio::io_context>(1);
    std::vector<std::shared_ptr<HttpListener>> listeners;
    std::vector<std::string> endpoints;
    for (const auto& [address, port] : impl_->listenerSpecs) {
        listeners.push_back(std::make_shared<HttpListener>(*io, address, port, *impl_));
        endpoints.push_back(listeners.back()->endpoint());
    }
    // Accepts are queued before the thread exists; with no work waiting, run() would return at
    // once and the thread would end.
    for (auto& listener : listeners) listener->Run();
    impl_->io = std::move(io);
    impl_->listeners = std::move(listeners);
    impl_->endpoints = std::move(endpoints);
    impl_->running = true;
    impl_->thread = std::thread([io = impl_->io.get()] { RunUntilStopped(*io); });
}

void GameServer::Stop() {
    std::unique_ptr<boost::asio::io_context> io;
    std::thread thread;
    {
        // Ownership moves out under the lock, but the join happens after it is released: Handle
        // takes this mutex on the I/O thread, so joining while holding it could deadlock.
        std::lock_guard<std::mutex> guard(impl_->mutex);
        if (!impl_->running) return;
        impl_->running = false;
        io = std::move(impl_->io);
        thread = std::move(impl_->thread);
    }
    boost::asio::post(*io, [listeners = impl_->listeners] {
        for (auto& listener : listeners) listener->Close();
    });
    // Pending accepts and stalled sessions would keep run() going without end, so the context is
    // stopped rather than left to run dry.
    io->stop();
    thread.join();
    impl_->listeners.clear();
    // Destroying the context destroys every waiting handler, and with them the sessions and
    // their sockets.
    io.reset();
}

bool GameServer::running() const {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    return impl_->running;
}

std::string GameServer::endpoint() const {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    return impl_->endpoints.empty() ? std::string() : impl_->endpoints.front();
}

std::uint16_t GameServer::port() const {
    std::string text = endpoint();
    size_t colon = text.rfind(':');
    return colon == std::string::npos
               ? 0
               : static_cast<std::uint16_t>(std::stoi(text.substr(colon + 1)));
}

std::vector<std::string> GameServer::endpoints() const {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    return impl_->endpoints;
}

void GameServer::Script(const std::string& path, ScriptedReply reply, int times) {
    // A count of 0 must not be queued: Handle counts down positive numbers only, so it would stay
    // at the front like a negative one.
    if (times == 0) return;
    std::lock_guard<std::mutex> guard(impl_->mutex);
    impl_->scripts[path].push_back({std::move(reply), times});
}

void GameServer::ClearScripts() {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    impl_->scripts.clear();
}

std::vector<RecordedRequest> GameServer::Requests() const {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    return impl_->requests.All();
}

std::vector<RecordedRequest> GameServer::Requests(const std::string& path) const {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    return impl_->requests.Select([&](const RecordedRequest& r) { return r.path == path; });
}

void GameServer::ClearRequests() {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    impl_->requests.Clear();
}

bool GameServer::WaitForRequests(const std::string& path, std::size_t count,
                                 std::chrono::milliseconds timeout) const {
    // Requests already recorded count as well, so call ClearRequests first to wait for new ones.
    // The count covers records currently held: if the record limits keep fewer than count, the
    // wait runs to its time-out and returns false.
    std::unique_lock<std::mutex> lock(impl_->mutex);
    return impl_->recorded.wait_for(lock, timeout, [&] {
        return impl_->requests.Count([&](const RecordedRequest& r) {
                   return path.empty() || r.path == path;
               }) >= count;
    });
}

std::int64_t GameServer::NowMs() const { return MachineNowMs() + impl_->clockOffsetMs.load(); }

void GameServer::SetClockOffset(std::chrono::milliseconds offset) {
    // Replaces the earlier offset instead of adding to it.
    impl_->clockOffsetMs = offset.count();
}

FileRoute& GameServer::files() { return impl_->files; }

ServerStore& GameServer::store() { return impl_->store; }

SocketEndpoint& GameServer::sockets() { return impl_->sockets; }

BundleFiles& GameServer::bundles() { return impl_->bundles; }
ServerPrompts& GameServer::prompts() { return impl_->prompts; }

} // namespace PomvexServer
