#pragma once
// Engine::WebSocketConnection: the I/O-thread side of one WebSocketClient on Boost.Beast: resolve,
// connect, TLS, upgrade, the read loop, the write queue and the closing handshake, with the connect
// time-out. Everything it learns goes to the main thread as WebSocketEvents. Internal to
// engine/net: the public calls may be made from the main thread and post their work to the I/O
// thread, where every member is touched.
#include <deque>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/net/WebSocketClient.h"
#include "engine/net/WebSocketIo.h"
#include "engine/net/WebSocketUrl.h"

namespace Engine {

class WebSocketIo;

class WebSocketConnection : public std::enable_shared_from_this<WebSocketConnection> {
public:
    WebSocketConnection(std::shared_ptr<WebSocketIo> io, std::weak_ptr<WebSocketClient> client,
                        WebSocketUrl url, WebSocketOptions options);
    ~WebSocketConnection();

    void Start();
    void Send(std::string text);
    void Close(int code, std::string reason);
    // Ends the connection at once and reports nothing more (the client is gone).
    void Abort();
    // Abort on the service's way down: run on the I/O thread before it is joined.
    void AbortOnStop();

private:
    using PlainStream = boost::beast::websocket::stream<boost::beast::tcp_stream>;
    using TlsStream =
        boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>;

    template <class F> void WithStream(F&& f) {
        if (tls_)
            f(*tls_);
        else
            f(*plain_);
    }
    boost::beast::tcp_stream& Tcp();
    template <class F> void PostToIo(F&& f);

    void OnResolved(boost::beast::error_code ec,
                    boost::asio::ip::tcp::resolver::results_type results);
    void OnConnected(boost::beast::error_code ec);
    void StartUpgrade();
    void OnUpgraded(boost::beast::error_code ec);
    void Read();
    void OnRead(boost::beast::error_code ec);
    void WriteNext();
    void StartClosingHandshake();
    void OnTimeout(boost::beast::error_code ec);

    // Reports the error (when not empty) and the close, once, and shuts the socket.
    void Finish(int code, const std::string& reason, const std::string& error);
    void Shut();
    std::string Describe(boost::beast::error_code ec) const;
    void Emit(WebSocketEvent::Kind kind, std::string data = {}, bool binary = false, int code = 0);

    std::shared_ptr<WebSocketIo> io_;
    std::weak_ptr<WebSocketClient> client_;
    WebSocketUrl url_;
    WebSocketOptions options_;

    boost::asio::ip::tcp::resolver resolver_;
    boost::asio::steady_timer timer_;
    std::unique_ptr<boost::asio::ssl::context> tlsContext_;
    std::unique_ptr<PlainStream> plain_;
    std::unique_ptr<TlsStream> tls_;
    boost::beast::flat_buffer buffer_;
    boost::beast::websocket::response_type upgradeResponse_;

    bool open_ = false;
    bool finished_ = false;
    bool timedOut_ = false;
    bool writing_ = false;
    bool closeAsked_ = false;
    bool closing_ = false; // the closing handshake was started
    int closeCode_ = kWebSocketNormalClosure;
    std::string closeReason_;
    std::deque<std::string> outgoing_;
};

} // namespace Engine
