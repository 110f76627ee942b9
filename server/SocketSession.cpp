/*
 * Takes each web-socket upgrade handed over by the HTTP side, lets the endpoint refuse, stall or
 * accept it, and runs the accepted connection. A read loop gathers whole messages, passes them to
 * SocketEndpoint::Receive and queues the answer, while one write at a time drains the queue.
 * Session state is touched on the stream's executor, which is why Send and CloseSoon post there
 * instead of taking a lock. Pending handlers hold the shared pointers that keep a session alive,
 * so it goes away once Ended has closed the socket and they have run.
 */
#include "server/SocketSession.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <array>

#include <boost/asio/post.hpp>
#include <boost/beast/http.hpp>

#include "server/QueryString.h"

namespace PomvexServer {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;

namespace {

// Answers an upgrade with an HTTP status and closes.
void RefuseUpgrade(beast::tcp_stream&& stream, const UpgradeRequest& request, http::status status,
                   const char* text) {
    // The write refers to both the stream and the response until it completes, so they live in one
    // shared object that the completion handler owns.
    struct Refusal {
        beast::tcp_stream stream;
        http::response<http::string_body> response;
    };
    auto refusal = std::make_shared<Refusal>(Refusal{std::move(stream), {}});
    refusal->response.version(request.version());
    refusal->response.result(status);
    refusal->response.set(http::field::content_type, "text/plain");
    refusal->response.keep_alive(false);
    refusal->response.body() = text;
    // Works out Content-Length from the body, so it must follow the body's assignment.
    refusal->response.prepare_payload();
    refusal->stream.expires_after(std::chrono::seconds(10));
    http::async_write(
        refusal->stream, refusal->response, [refusal](beast::error_code, std::size_t) {
            beast::error_code ignored;
            refusal->stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
            refusal->stream.close();
        });
}

// Holds the connection and never answers, until the client goes or the server stops.
void StallUpgrade(beast::tcp_stream&& stream) {
    // Reading is how the client's departure gets noticed. The bytes are thrown away, and once a
    // read fails no handler holds the object any longer, which closes the stream.
    struct Held : std::enable_shared_from_this<Held> {
        explicit Held(beast::tcp_stream&& s) : stream(std::move(s)) {}
        void Drain() {
            stream.async_read_some(boost::asio::buffer(sink),
                                   [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                       if (!ec) self->Drain();
                                   });
        }
        beast::tcp_stream stream;
        std::array<char, 1024> sink{};
    };
    auto held = std::make_shared<Held>(std::move(stream));
    held->stream.expires_never();
    held->Drain();
}

} // namespace

// The endpoint is captured by reference, so it must outlive the handler and the sessions made
// through it.
UpgradeHandler MakeSocketUpgradeHandler(SocketEndpoint& endpoint) {
    return [&endpoint](beast::tcp_stream&& stream, UpgradeRequest&& request,
                       const std::string& listener) {
        SocketSession::Admit(endpoint, std::move(stream), std::move(request), listener);
    };
}

void SocketSession::Admit(SocketEndpoint& endpoint, beast::tcp_stream&& stream,
                          UpgradeRequest&& request, const std::string& listener) {
    std::string target(request.target());
    // A wrong path is turned away before the endpoint hears of it, so it is not recorded and uses
    // up no scripted refusal or stall.
    if (TargetPath(target) != SocketEndpoint::kPath) {
        RefuseUpgrade(std::move(stream), request, http::status::not_found, "not found");
        return;
    }
    RecordedUpgrade upgrade;
    upgrade.target = target;
    upgrade.query = ParseQuery(target);
    for (const auto& field : request)
        upgrade.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    upgrade.listener = listener;
    upgrade.received = std::chrono::steady_clock::now();
    int index = 0;
    switch (endpoint.Admit(std::move(upgrade), index)) {
        case UpgradeFault::Refused:
            RefuseUpgrade(std::move(stream), request, http::status::forbidden, "upgrade refused");
            return;
        case UpgradeFault::Stalled:
            StallUpgrade(std::move(stream));
            return;
        case UpgradeFault::None:
            break;
    }
    auto session = std::make_shared<SocketSession>(std::move(stream), endpoint, index);
    session->Accept(std::move(request));
}

SocketSession::SocketSession(beast::tcp_stream&& stream, SocketEndpoint& endpoint, int index)
    : ws_(std::move(stream)),
      endpoint_(endpoint),
      index_(index),
      unfinished_(ws_.get_executor()) {}

void SocketSession::Accept(UpgradeRequest request) {
    // The web-socket stream runs its own timers, and Beast wants the timeout of the tcp_stream
    // beneath switched off so that the two do not interfere.
    beast::get_lowest_layer(ws_).expires_never();
    // Small frames go out at once: an acknowledgement and its reply would otherwise wait on the
    // peer's delayed ACK.
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    // The client's liveness is the application's keep-alive, so there are no library pings; a
    // client silent past the idle limit is gone or hostile, and its connection is closed.
    const SocketLimits& limits = endpoint_.limits_;
    ws_.set_option(websocket::stream_base::timeout{
        std::chrono::seconds(10),
        std::chrono::duration_cast<websocket::stream_base::duration>(limits.idle), false});
    ws_.read_message_max(limits.messageMax);
    // Only a finished handshake sets opened_ and calls Opened. After a failed one the session just
    // goes away, so Opened and Closed stay paired.
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
        if (ec) return;
        self->opened_ = true;
        self->endpoint_.Opened(self);
        self->Read();
    });
}

// Reads in pieces rather than whole messages, so that OnRead can see a message that has begun but
// not ended and start its timer.
void SocketSession::Read() {
    ws_.async_read_some(buffer_, 0,
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            self->OnRead(ec);
                        });
}

void SocketSession::OnRead(beast::error_code ec) {
    if (ec) {
        Ended();
        return;
    }
    if (!ws_.is_message_done()) {
        WatchUnfinished();
        Read();
        return;
    }
    // Counting up also tells a timer handler that is already queued, and so past cancelling, that
    // its message was finished.
    ++messages_;
    if (watching_) {
        watching_ = false;
        unfinished_.cancel();
    }
    std::string data = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    bool binary = !ws_.got_text();
    Perform(endpoint_.Receive(index_, data, binary));
    Read();
}

// One timer per message, started at its first incomplete piece and not extended by later ones.
// With the default limit, a message still incomplete 10 seconds after that ends the connection,
// even if bytes arrived every second.
void SocketSession::WatchUnfinished() {
    if (watching_) return;
    watching_ = true;
    unfinished_.expires_after(endpoint_.limits_.unfinishedMessage);
    unfinished_.async_wait([self = shared_from_this(), message = messages_](beast::error_code ec) {
        if (ec || self->messages_ != message) return;
        self->Ended();
    });
}

// Turns one answer into queue entries. closeAfterFrame counts frames: 0 closes before any goes
// out, and 1 with an acknowledgement and a reply sends just the acknowledgement. A close also
// skips the time-sync answer.
void SocketSession::Perform(SocketEndpoint::Answer answer) {
    // An acknowledgement and its reply leave in one segment: the client reads both with one
    // wake-up, rather than being woken for the acknowledgement and again for the reply.
    if (answer.frames.size() > 1 && !ended_ && !closing_) Cork(true);
    std::size_t sent = 0;
    auto closeDue = [&] { return answer.closeAfterFrame && *answer.closeAfterFrame == sent; };
    if (closeDue()) {
        Enqueue({{}, true});
        return;
    }
    for (auto& frame : answer.frames) {
        Enqueue({std::move(frame), false});
        ++sent;
        if (closeDue()) {
            Enqueue({{}, true});
            return;
        }
    }
    if (!answer.timeSyncFor) return;
    if (answer.timeSyncDelay.count() <= 0) {
        Enqueue({{endpoint_.TimeSyncAnswer(*answer.timeSyncFor)}, false});
        return;
    }
    // The handler holds the timer, which would otherwise be destroyed on return and cancel the
    // wait. The answer is made when the timer fires, not when it is set.
    auto timer = std::make_shared<boost::asio::steady_timer>(ws_.get_executor());
    timer->expires_after(answer.timeSyncDelay);
    timer->async_wait(
        [self = shared_from_this(), timer, id = *answer.timeSyncFor](beast::error_code ec) {
            if (ec || self->ended_) return;
            self->Enqueue({{self->endpoint_.TimeSyncAnswer(id)}, false});
        });
}

void SocketSession::Send(SocketEndpoint::OutFrame frame) {
    boost::asio::post(ws_.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() {
        self->Enqueue({frame, false});
    });
}

void SocketSession::CloseSoon() {
    boost::asio::post(ws_.get_executor(), [self = shared_from_this()] {
        self->Enqueue({{}, true});
    });
}

// Entries may still land behind a queued close, but WriteNext discards them when it reaches the
// close.
void SocketSession::Enqueue(Queued item) {
    if (ended_ || closing_) return;
    // Counted before the move empties the data. The total includes the frame being written.
    queuedBytes_ += item.frame.data.size();
    queue_.push_back(std::move(item));
    if (queuedBytes_ > endpoint_.limits_.queuedBytesMax) {
        // The client reads too slowly to keep up, or not at all: what it leaves unread would grow
        // without end.
        Ended();
        return;
    }
    WriteNext();
}

void SocketSession::DropQueue() {
    if (writing_ && !queue_.empty())
        queue_.erase(std::next(queue_.begin()), queue_.end());
    else
        queue_.clear();
    // A frame still being written is no longer counted here. Its completion handler checks ended_
    // before subtracting, so the unsigned count cannot wrap.
    queuedBytes_ = 0;
}

void SocketSession::WriteNext() {
    if (writing_ || ended_) return;
    // With an acknowledgement and a reply, the first write's completion finds the reply queued and
    // leaves the cork in; the second finds the queue empty and releases both.
    if (queue_.empty() || queue_.front().close) Cork(false);
    if (queue_.empty()) return;
    if (queue_.front().close) {
        DropQueue();
        closing_ = true;
        writing_ = true;
        ws_.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](beast::error_code) { self->Ended(); });
        return;
    }
    writing_ = true;
    ws_.binary(queue_.front().frame.binary);
    // The buffer points into the front entry, which stays where it is while Enqueue appends,
    // because push_back on a deque does not move existing elements.
    ws_.async_write(boost::asio::buffer(queue_.front().frame.data),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        self->writing_ = false;
                        if (ec) {
                            self->Ended();
                            return;
                        }
                        if (self->ended_) return;
                        self->queuedBytes_ -= self->queue_.front().frame.data.size();
                        self->queue_.pop_front();
                        self->WriteNext();
                    });
}

void SocketSession::Cork(bool on) {
    if (corked_ == on) return;
    corked_ = on;
    // Uncorking sends what the cork held at once.
    int value = on ? 1 : 0;
    ::setsockopt(beast::get_lowest_layer(ws_).socket().native_handle(), IPPROTO_TCP, TCP_CORK,
                 &value, sizeof value);
}

// Read errors, write errors, timeouts, an overfull queue and a finished close all lead here, often
// more than once per connection; the flag keeps Closed to one call. Closing the socket makes
// outstanding operations complete with an error, which releases their hold on the session.
void SocketSession::Ended() {
    if (ended_) return;
    ended_ = true;
    DropQueue();
    unfinished_.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    if (opened_) endpoint_.Closed();
}

} // namespace PomvexServer
