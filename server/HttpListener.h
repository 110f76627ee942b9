#pragma once
// PomvexServer::HttpListener: accepts connections on one address and starts a session for each.
// Internal to server/; I/O thread after construction.
#include <memory>
#include <string>

#include <boost/asio.hpp>

#include "server/GameServer.h"

namespace PomvexServer {

class HttpListener : public std::enable_shared_from_this<HttpListener> {
public:
    // Binds and listens at once; throws std::runtime_error naming the address when it cannot.
    HttpListener(boost::asio::io_context& io, const std::string& address, std::uint16_t port,
                 GameServer::Impl& server);
    void Run();
    void Close();
    // "ADDRESS:PORT" as bound.
    const std::string& endpoint() const { return endpoint_; }

private:
    void Accept();
    // Serves a new connection, or closes it at once when the server is at its connection limit.
    void Admit(boost::asio::ip::tcp::socket socket);
    // Out of descriptors: the next accept waits a moment instead of failing again at once.
    void AcceptLater();

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    GameServer::Impl& server_;
    boost::asio::steady_timer retry_;
    std::string endpoint_;
};

} // namespace PomvexServer
