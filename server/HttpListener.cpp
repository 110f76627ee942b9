/*
 * Opens a listening socket in the constructor and then keeps one accept pending, handing each
 * connection to a session that owns itself. Run starts the chain, each completed accept renews it,
 * and Close ends it by cancelling the pending one.
 */
#include "server/HttpListener.h"

#include <stdexcept>

#include "server/GameServerImpl.h"
#include "server/HttpSession.h"

namespace PomvexServer {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpListener::HttpListener(asio::io_context& io, const std::string& address, std::uint16_t port,
                           GameServer::Impl& server)
    : io_(io), acceptor_(io), server_(server) {
    // Each step runs only if those before it succeeded, so the first error is the one thrown.
    boost::system::error_code ec;
    tcp::endpoint where(asio::ip::make_address(address, ec), port);
    if (!ec) acceptor_.open(where.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(where, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("game server: cannot listen on " + address + ":" +
                                 std::to_string(port) + ": " + ec.message());
    // Asked of the socket rather than taken from the argument, because port 0 becomes a real port
    // only at the bind.
    tcp::endpoint bound = acceptor_.local_endpoint();
    endpoint_ = bound.address().to_string() + ":" + std::to_string(bound.port());
}

void HttpListener::Run() { Accept(); }

void HttpListener::Close() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
}

void HttpListener::Accept() {
    // The handler's shared pointer keeps the listener alive while an accept waits, so the listener
    // must be owned by a shared_ptr before Run. Each socket gets its own strand, on which its
    // session's handlers run.
    acceptor_.async_accept(asio::make_strand(io_), [self = shared_from_this()](
                                                       boost::system::error_code ec,
                                                       tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !self->acceptor_.is_open()) return;
        if (!ec)
            std::make_shared<HttpSession>(std::move(socket), self->server_, self->endpoint_)->Run();
        // A failed accept (out of descriptors, a reset in the queue) loses that connection only.
        self->Accept();
    });
}

} // namespace PomvexServer
