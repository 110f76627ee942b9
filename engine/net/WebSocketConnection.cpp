/*
 * Drives one connection as a chain of asynchronous steps: Start arms the timer and resolves, and
 * each completion handler begins the next step until OnUpgraded starts the read loop and the write
 * queue. The public calls only post work, and a single thread runs the context, so the flags need
 * no lock. Finish is the one exit that reports events; it sets finished_, which handlers test
 * before acting, because handlers of cancelled operations still run later. Pending handlers hold a
 * shared_ptr to the connection, which keeps its streams and buffers alive until they complete.
 */
#include "engine/net/WebSocketConnection.h"

#include <openssl/ssl.h>

#include <chrono>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>

namespace Engine {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

namespace {

// A control frame carries at most 125 bytes of payload, and the close code takes two of them.
constexpr std::size_t kMaxCloseReasonBytes = 123; // what fits a closing frame

// Leaves out codes that may not travel in a frame, such as 1005 and 1006, which only report how a
// connection ended locally. Close replaces a refused code with 1000.
bool IsSendableCloseCode(int code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
           (code >= 3000 && code <= 4999);
}

std::unique_ptr<ssl::context> MakeTlsContext(const WebSocketOptions& options) {
    auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1);
    // The error_code overloads keep an unreadable root file from throwing out of the constructor;
    // the problem shows later as a failed handshake.
    beast::error_code ec;
    if (options.caFile.empty())
        context->set_default_verify_paths(ec);
    else
        context->load_verify_file(options.caFile, ec);
    // A failure to load roots leaves none, so every peer fails the check below: never unchecked.
    context->set_verify_mode(ssl::verify_peer);
    return context;
}

} // namespace

WebSocketConnection::WebSocketConnection(std::shared_ptr<WebSocketIo> io,
                                         std::weak_ptr<WebSocketClient> client, WebSocketUrl url,
                                         WebSocketOptions options)
    : io_(std::move(io)),
      client_(std::move(client)),
      url_(std::move(url)),
      options_(std::move(options)),
      resolver_(io_->context()),
      timer_(io_->context()) {
    // Exactly one of tls_ and plain_ is made, and WithStream and Tcp rely on that. The members are
    // read here because the parameters have been moved from.
    if (url_.secure) {
        tlsContext_ = MakeTlsContext(options_);
        tls_ = std::make_unique<TlsStream>(io_->context(), *tlsContext_);
    } else {
        plain_ = std::make_unique<PlainStream>(io_->context());
    }
}

WebSocketConnection::~WebSocketConnection() = default;

// Reaches the TCP layer under either stream type, so connecting and shutting need no separate TLS
// path.
beast::tcp_stream& WebSocketConnection::Tcp() {
    if (tls_) return beast::get_lowest_layer(*tls_);
    return beast::get_lowest_layer(*plain_);
}

// Posted calls run in the order they were made, so a Send before a Close is queued first. The
// captured self keeps the connection alive until the call has run. Needs a shared_ptr owner, so it
// cannot be used from the constructor.
template <class F> void WebSocketConnection::PostToIo(F&& f) {
    if (io_->stopped()) return;
    boost::asio::post(io_->context(),
                      [self = shared_from_this(), f = std::forward<F>(f)]() mutable { f(*self); });
}

// ----- calls from the main thread -----

void WebSocketConnection::Start() {
    PostToIo([](WebSocketConnection& self) {
        if (self.finished_) return;
        // One wait covers every step up to the upgrade, so slow steps share the allowance instead
        // of each getting a new one. With 0 or less no timer is armed.
        if (self.options_.connectTimeoutSeconds > 0) {
            self.timer_.expires_after(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(self.options_.connectTimeoutSeconds)));
            self.timer_.async_wait(
                [self = self.shared_from_this()](beast::error_code ec) { self->OnTimeout(ec); });
        }
        self.resolver_.async_resolve(
            self.url_.host, self.url_.port,
            [self = self.shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                self->OnResolved(ec, std::move(r));
            });
    });
}

void WebSocketConnection::Send(std::string text) {
    PostToIo([text = std::move(text)](WebSocketConnection& self) mutable {
        // Texts sent before the open stay in outgoing_, since WriteNext returns while open_ is
        // false; OnUpgraded starts them.
        if (self.finished_ || self.closeAsked_) return;
        self.outgoing_.push_back(std::move(text));
        self.WriteNext();
    });
}

void WebSocketConnection::Close(int code, std::string reason) {
    if (!IsSendableCloseCode(code)) code = kWebSocketNormalClosure;
    if (reason.size() > kMaxCloseReasonBytes) reason.resize(kMaxCloseReasonBytes);
    PostToIo([code, reason = std::move(reason)](WebSocketConnection& self) mutable {
        if (self.finished_ || self.closeAsked_) return;
        self.closeAsked_ = true;
        self.closeCode_ = code;
        self.closeReason_ = std::move(reason);
        if (!self.open_) {
            // Closing while connecting ends the attempt at once.
            self.Finish(self.closeCode_, self.closeReason_, {});
            return;
        }
        // If a write is under way this returns at once; that write's handler calls WriteNext
        // again, and the closing handshake starts when the queue is empty.
        self.WriteNext();
    });
}

void WebSocketConnection::Abort() {
    PostToIo([](WebSocketConnection& self) {
        if (self.finished_) return;
        // Set before Shut, so the handlers that Shut cancels find the connection finished and
        // report nothing.
        self.finished_ = true;
        self.Shut();
    });
}

void WebSocketConnection::AbortOnStop() {
    // Posts directly: Stop has already set the stopped flag, and PostToIo would drop the call.
    boost::asio::post(io_->context(), [self = shared_from_this()] {
        self->finished_ = true;
        self->Shut();
    });
}

// ----- I/O thread -----

void WebSocketConnection::OnTimeout(beast::error_code ec) {
    // Cancelling or re-arming the timer completes the old wait with operation_aborted. A wait that
    // had already expired arrives without that code, but once the connection is open and not
    // closing, neither branch below acts on it.
    if (ec == boost::asio::error::operation_aborted || finished_) return;
    if (!open_) {
        timedOut_ = true;
        Finish(kWebSocketAbnormalClosure, {}, "Connect timeout");
    } else if (closing_) {
        // The peer never answered our closing frame: the connection ends anyway.
        Finish(closeCode_, closeReason_, {});
    }
}

void WebSocketConnection::OnResolved(beast::error_code ec, tcp::resolver::results_type results) {
    if (finished_) return;
    if (ec) {
        Finish(kWebSocketAbnormalClosure, {}, "Cannot resolve host: " + ec.message());
        return;
    }
    std::vector<tcp::endpoint> endpoints;
    for (const auto& entry : results) {
        tcp::endpoint endpoint = entry.endpoint();
        // The resolved address decides, not the host name: if a ws name resolves to one loopback
        // and one outside address, only the loopback one is tried.
        if (url_.secure || endpoint.address().is_loopback()) endpoints.push_back(endpoint);
    }
    if (endpoints.empty()) {
        Finish(kWebSocketAbnormalClosure, {},
               "Insecure connection not allowed: ws only reaches loopback addresses");
        return;
    }
    // Tries the endpoints in turn until one connects. The operation keeps its own copy of the
    // list, so the local vector may go.
    boost::asio::async_connect(Tcp().socket(), endpoints,
                               [self = shared_from_this()](beast::error_code ec, tcp::endpoint) {
                                   self->OnConnected(ec);
                               });
}

void WebSocketConnection::OnConnected(beast::error_code ec) {
    if (finished_) return;
    if (ec) {
        Finish(kWebSocketAbnormalClosure, {}, Describe(ec));
        return;
    }
    beast::error_code ignored;
    // Sends small frames without waiting to merge them. A failure costs only latency, so it is
    // ignored.
    Tcp().socket().set_option(tcp::no_delay(true), ignored);
    if (!tls_) {
        StartUpgrade();
        return;
    }
    auto& tlsLayer = tls_->next_layer();
    // SNI carries host names, not IP literals. It goes out in the first handshake message, so it
    // must be set before async_handshake.
    if (!IsIpLiteral(url_.host))
        SSL_set_tlsext_host_name(tlsLayer.native_handle(), url_.host.c_str());
    // verify_peer alone would accept a valid certificate issued for another host; this also
    // compares the name.
    tlsLayer.set_verify_callback(ssl::host_name_verification(url_.host));
    tlsLayer.async_handshake(ssl::stream_base::client,
                             [self = shared_from_this()](beast::error_code ec) {
                                 if (self->finished_) return;
                                 if (ec) {
                                     self->Finish(kWebSocketAbnormalClosure, {},
                                                  "TLS handshake failed: " + self->Describe(ec));
                                     return;
                                 }
                                 self->StartUpgrade();
                             });
}

void WebSocketConnection::StartUpgrade() {
    WithStream([this](auto& ws) {
        // Our own timer bounds the upgrade and the closing handshake; no library pings.
        websocket::stream_base::timeout timing{websocket::stream_base::none(),
                                               websocket::stream_base::none(), false};
        ws.set_option(timing);
        // The response is written while the handshake runs and read afterwards by Describe, so it
        // is a member and not a local.
        ws.async_handshake(
            upgradeResponse_, url_.authority, url_.target,
            [self = shared_from_this()](beast::error_code ec) { self->OnUpgraded(ec); });
    });
}

void WebSocketConnection::OnUpgraded(beast::error_code ec) {
    if (finished_) return;
    if (ec) {
        Finish(kWebSocketAbnormalClosure, {}, Describe(ec));
        return;
    }
    // The order matters: WriteNext does nothing until open_ is set, and the Open event must be
    // queued before Read can bring a message.
    open_ = true;
    timer_.cancel();
    Emit(WebSocketEvent::Kind::Open);
    Read();
    WriteNext();
}

void WebSocketConnection::Read() {
    WithStream([this](auto& ws) {
        ws.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnRead(ec);
        });
    });
}

void WebSocketConnection::OnRead(beast::error_code ec) {
    if (finished_) return;
    if (ec) {
        // Tested first: once our closing handshake has begun, a failing read is its expected end,
        // and the close reports our own code and reason without an error.
        if (closing_) {
            Finish(closeCode_, closeReason_, {});
        } else if (ec == websocket::error::closed) {
            websocket::close_reason reason;
            WithStream([&](auto& ws) { reason = ws.reason(); });
            // A closing frame may carry no code; that is reported as 1005, the standard number for
            // "no status received".
            int code = reason.code == websocket::close_code::none ? 1005 : reason.code;
            Finish(code, std::string(reason.reason.c_str()), {});
        } else {
            Finish(kWebSocketAbnormalClosure, {}, Describe(ec));
        }
        return;
    }
    bool binary = false;
    WithStream([&](auto& ws) { binary = !ws.got_text(); });
    std::string data = beast::buffers_to_string(buffer_.data());
    // Without this the next message would be appended to the bytes of this one.
    buffer_.consume(buffer_.size());
    Emit(WebSocketEvent::Kind::Message, std::move(data), binary);
    Read();
}

void WebSocketConnection::WriteNext() {
    // The stream allows one write at a time. With two texts queued, the first goes out, its
    // handler removes it and calls back here for the second.
    if (writing_ || !open_ || finished_ || closing_) return;
    if (outgoing_.empty()) {
        if (closeAsked_) StartClosingHandshake();
        return;
    }
    writing_ = true;
    WithStream([this](auto& ws) {
        ws.text(true);
        // The buffer only refers to the text, so it stays at the front of the deque until the
        // write completes; push_back on a deque does not move it.
        ws.async_write(boost::asio::buffer(outgoing_.front()),
                       [self = shared_from_this()](beast::error_code ec, std::size_t) {
                           self->writing_ = false;
                           if (self->finished_) return;
                           if (ec) {
                               self->Finish(kWebSocketAbnormalClosure, {}, self->Describe(ec));
                               return;
                           }
                           self->outgoing_.pop_front();
                           self->WriteNext();
                       });
    });
}

void WebSocketConnection::StartClosingHandshake() {
    // Set before async_close, because the pending read may fail first. Whichever handler comes
    // first calls Finish, and the other finds finished_ set.
    closing_ = true;
    if (options_.connectTimeoutSeconds > 0) {
        timer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(options_.connectTimeoutSeconds)));
        timer_.async_wait(
            [self = shared_from_this()](beast::error_code ec) { self->OnTimeout(ec); });
    }
    WithStream([this](auto& ws) {
        websocket::close_reason reason(static_cast<websocket::close_code>(closeCode_),
                                       beast::string_view(closeReason_));
        ws.async_close(reason, [self = shared_from_this()](beast::error_code) {
            if (self->finished_) return;
            self->Finish(self->closeCode_, self->closeReason_, {});
        });
    });
}

void WebSocketConnection::Finish(int code, const std::string& reason, const std::string& error) {
    if (finished_) return;
    finished_ = true;
    // The error goes ahead of the close, as clients expect the close to be the last event.
    if (!error.empty()) Emit(WebSocketEvent::Kind::Error, error);
    Emit(WebSocketEvent::Kind::Close, reason, false, code);
    Shut();
}

void WebSocketConnection::Shut() {
    timer_.cancel();
    resolver_.cancel();
    // Errors are ignored because the socket may not be connected yet, for example after a failed
    // resolve.
    beast::error_code ignored;
    Tcp().socket().shutdown(tcp::socket::shutdown_both, ignored);
    Tcp().socket().close(ignored);
}

std::string WebSocketConnection::Describe(beast::error_code ec) const {
    if (timedOut_) return "Connect timeout";
    // The library's message lacks the status, so it is taken from the response: a 404 gives
    // "Upgrade refused: HTTP 404".
    if (ec == websocket::error::upgrade_declined)
        return "Upgrade refused: HTTP " + std::to_string(upgradeResponse_.result_int());
    return ec.message();
}

void WebSocketConnection::Emit(WebSocketEvent::Kind kind, std::string data, bool binary, int code) {
    WebSocketEvent event;
    // A weak handle, so a waiting event does not keep a dropped client alive; Pump skips it.
    event.client = client_;
    event.kind = kind;
    event.data = std::move(data);
    event.binary = binary;
    event.code = code;
    io_->Queue(std::move(event));
}

} // namespace Engine
