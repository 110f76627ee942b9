#pragma once
// PomvexServer::SocketSession: one upgraded web-socket connection of the SocketEndpoint: the
// read loop, and a write queue that keeps the endpoint's answers in order and can end in a close.
// MakeSocketUpgradeHandler gives the GameServer the handler that refuses, stalls or accepts each
// upgrade as the endpoint says. Internal to server/; I/O thread, except Send and CloseSoon.
#include <deque>
#include <memory>

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "server/SocketEndpoint.h"
#include "server/UpgradeHandler.h"

namespace PomvexServer {

UpgradeHandler MakeSocketUpgradeHandler(SocketEndpoint& endpoint);

class SocketSession : public std::enable_shared_from_this<SocketSession> {
public:
    // Refuses, stalls or accepts one upgrade as the endpoint says.
    static void Admit(SocketEndpoint& endpoint, boost::beast::tcp_stream&& stream,
                      UpgradeRequest&& request, const std::string& listener);
    SocketSession(boost::beast::tcp_stream&& stream, SocketEndpoint& endpoint, int index);
    void Accept(UpgradeRequest request);
    // Any thread: queue a frame, or a close after the frames queued so far.
    void Send(SocketEndpoint::OutFrame frame);
    void CloseSoon();

private:
    struct Queued {
        SocketEndpoint::OutFrame frame;
        bool close = false;
    };
    void Read();
    void OnRead(boost::beast::error_code ec);
    // A message begun must end within the limit, however slowly its bytes keep coming.
    void WatchUnfinished();
    // Drops the frames waiting to go out, all but one being written (its buffer is in use).
    void DropQueue();
    void Perform(SocketEndpoint::Answer answer);
    void Enqueue(Queued item);
    void WriteNext();
    // While corked, the frames written are held and leave together once uncorked.
    void Cork(bool on);
    void Ended();

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    SocketEndpoint& endpoint_;
    int index_;
    boost::beast::flat_buffer buffer_;
    std::deque<Queued> queue_;
    std::size_t queuedBytes_ = 0;
    boost::asio::steady_timer unfinished_;
    bool watching_ = false;
    std::size_t messages_ = 0; // messages read whole so far
    bool writing_ = false;
    bool closing_ = false;
    bool ended_ = false;
    bool opened_ = false;
    bool corked_ = false;
};

} // namespace PomvexServer
