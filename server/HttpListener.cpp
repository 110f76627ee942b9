#include "server/HttpListener.h"

#include <cerrno>
#include <stdexcept>

#include "server/GameServerImpl.h"
#include "server/HttpSession.h"

namespace PomvexServer {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr std::chrono::milliseconds kAcceptRetry{100};

// The accept failed for want of descriptors or memory, which a retry at once cannot cure.
bool OutOfResources(const boost::system::error_code& ec) {
    const boost::system::error_code systemOutOfDescriptors(ENFILE,
                                                           boost::system::system_category());
    return ec == asio::error::no_descriptors || ec == systemOutOfDescriptors ||
           ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

} // namespace

HttpListener::HttpListener(asio::io_context& io, const std::string& address, std::uint16_t port,
                           GameServer::Impl& server)
    : io_(io), acceptor_(io), server_(server), retry_(io) {
    boost::system::error_code ec;
    tcp::endpoint where(asio::ip::make_address(address, ec), port);
    if (!ec) acceptor_.open(where.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(where, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("game server: cannot listen on " + address + ":" +
                                 std::to_string(port) + ": " + ec.message());
    tcp::endpoint bound = acceptor_.local_endpoint();
    endpoint_ = bound.address().to_string() + ":" + std::to_string(bound.port());
}

void HttpListener::Run() { Accept(); }

void HttpListener::Close() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
}

void HttpListener::Accept() {
    acceptor_.async_accept(asio::make_strand(io_), [self = shared_from_this()](
                                                       boost::system::error_code ec,
                                                       tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !self->acceptor_.is_open()) return;
        if (OutOfResources(ec)) return self->AcceptLater();
        if (!ec) self->Admit(std::move(socket));
        // Any other failed accept (a connection reset while queued) loses that connection only.
        self->Accept();
    });
}

void HttpListener::Admit(tcp::socket socket) {
    if (server_.OpenConnections() >= server_.options.connectionLimit) {
        boost::system::error_code ignored;
        socket.close(ignored);
        return;
    }
    std::make_shared<HttpSession>(std::move(socket), server_, endpoint_)->Run();
}

void HttpListener::AcceptLater() {
    // The connection stays queued in the kernel until a descriptor is free; accepting again at
    // once would fail again at once, for as long as the shortage lasts.
    retry_.expires_after(kAcceptRetry);
    retry_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (ec || !self->acceptor_.is_open()) return;
        self->Accept();
    });
}

} // namespace PomvexServer
