/*
 * Serves one HTTP connection as a chain of asynchronous steps: read a request, record and unpack
 * it, get a reply from the server, carry it out, then read again or close. Each pending operation
 * holds a shared pointer to the session, so the session lives as long as something is pending and
 * is destroyed once nothing is. An upgrade leaves this chain early by handing the stream to the
 * upgrade handler.
 */
#include "server/HttpSession.h"

#include <boost/beast/websocket/rfc6455.hpp>

#include "engine/crypto/Gzip.h"
#include "server/GameServerImpl.h"
#include "server/QueryString.h"

namespace PomvexServer {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// Bounds the sending of a reply, so a client that stops reading cannot hold its connection for
// good.
constexpr std::chrono::seconds kWriteTimeout{30};

bool Contains(beast::string_view text, beast::string_view word) {
    return text.find(word) != beast::string_view::npos;
}

// An error of the HTTP parser (as opposed to the socket's): the bytes were not a request.
bool IsParseError(const beast::error_code& ec) {
    // Beast's HTTP errors share one category, so any of them serves for the comparison. End of
    // stream and partial message belong to it too, which is why OnRead tests for those first.
    return ec.category() == http::make_error_code(http::error::bad_method).category();
}

} // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, GameServer::Impl& server,
                         std::string listener)
    : stream_(std::move(socket)),
      server_(server),
      listener_(std::move(listener)),
      timer_(stream_.get_executor()) {
    // Counted from construction, so the listener's limit check for the next connection already
    // includes this one. The destructor takes it off again.
    ++server_.httpSessions;
}

HttpSession::~HttpSession() { --server_.httpSessions; }

void HttpSession::Run() {
    // shared_from_this needs an owning shared pointer, so the first read starts here and not in
    // the constructor. Dispatching puts it on the stream's strand.
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadRequest(); });
}

void HttpSession::ReadRequest() {
    // A parser reads a single message, so each request gets a new one and its limits are set
    // again. buffer_ is kept, as it may already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(server_.options.bodyLimit);
    parser_->header_limit(64 * 1024);
    // One deadline covers the whole read, including the idle wait on a kept-alive connection. It
    // is not extended as bytes arrive, so a body trickling in past it is dropped.
    stream_.expires_after(server_.options.readTimeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

void HttpSession::OnRead(beast::error_code ec) {
    // The two limit errors are HTTP errors as well; tested later, they would be answered with 400.
    if (ec == http::error::body_limit) return RefuseAndClose(413, "request body too large");
    if (ec == http::error::header_limit) return RefuseAndClose(431, "request header too large");
    if (ec) {
        // The client left (or went silent past the time-out, or stopped mid-body): nobody to
        // answer. Anything else is a request that does not parse.
        if (ec == http::error::end_of_stream || ec == http::error::partial_message ||
            !IsParseError(ec))
            return Close();
        return RefuseAndClose(400, "bad request");
    }

    Request request = parser_->release();
    if (beast::websocket::is_upgrade(request) && server_.upgradeHandler) {
        // The read deadline would otherwise go along with the moved stream and cut off the web
        // socket. Nothing is pending on this session afterwards, so it ends and leaves the count
        // of HTTP sessions.
        stream_.expires_never();
        server_.upgradeHandler(std::move(stream_), std::move(request), listener_);
        return;
    }
    RecordedRequest record = Record(request);
    // Refused before Handle sees it, so an oversized request is neither recorded nor able to use
    // up a script.
    if (!Unpack(request, record)) return RefuseAndClose(413, "request body too large");
    ScriptedReply reply = server_.Handle(std::move(record));
    bool keepAlive = request.keep_alive();
    // The delay waits on a timer because a sleep would hold up the I/O thread for every other
    // connection. The reply and keepAlive are captured by value, as the locals are gone when the
    // timer fires.
    if (reply.delay.count() > 0) {
        stream_.expires_never();
        timer_.expires_after(reply.delay);
        timer_.async_wait([self = shared_from_this(), reply, keepAlive](beast::error_code waitEc) {
            if (!waitEc) self->Perform(reply, keepAlive);
        });
        return;
    }
    Perform(reply, keepAlive);
}

RecordedRequest HttpSession::Record(const Request& request) const {
    RecordedRequest record;
    record.method = std::string(request.method_string());
    record.target = std::string(request.target());
    record.path = TargetPath(record.target);
    record.query = ParseQuery(record.target);
    // Headers are kept as a list of pairs, so repeated names all stay in the record.
    for (const auto& field : request)
        record.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    record.body = request.body();
    record.listener = listener_;
    record.received = std::chrono::steady_clock::now();
    return record;
}

// False means one thing: the body unpacks past the limit. With the default limits, a 20 KB gzip
// body that unpacks to 9 MB passes the 1 MB body limit but fails the 8 MB one here, and gets a
// 413.
bool HttpSession::Unpack(const Request& request, RecordedRequest& record) const {
    if (!Contains(request[http::field::content_encoding], "gzip")) return true;
    auto unpacked = Engine::Gzip::Decompress(Engine::AsBytes(request.body()),
                                             server_.options.unpackedBodyLimit);
    if (unpacked) {
        record.body.assign(unpacked.Value().begin(), unpacked.Value().end());
        record.bodyWasGzip = true;
        return true;
    }
    // A body that is not gzip after all stays as it came, for the route to refuse.
    return unpacked.Error() != Engine::Gzip::kOverLimit;
}

// keepAlive matters to the Answer mode alone; the other modes end with the connection closed.
void HttpSession::Perform(const ScriptedReply& reply, bool keepAlive) {
    switch (reply.mode) {
        case ScriptedReply::Mode::Answer:
            return Answer(reply, keepAlive);
        case ScriptedReply::Mode::Stall:
            return HoldUntilClientLeaves();
        case ScriptedReply::Mode::CloseOnly:
            return Close();
        case ScriptedReply::Mode::Raw:
            return WriteRawAndClose(reply.body);
        case ScriptedReply::Mode::CutBody: {
            // The head is written by hand because the announced length must not match what is
            // sent. A 101-byte body is announced as 101 and cut after 50.
            std::string head =
                "HTTP/1.1 " + std::to_string(reply.status) + " " +
                std::string(http::obsolete_reason(http::int_to_status(reply.status))) +
                "\r\nContent-Type: " + reply.contentType +
                "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
            return WriteRawAndClose(head + reply.body.substr(0, reply.body.size() / 2));
        }
    }
}

void HttpSession::Answer(const ScriptedReply& reply, bool keepAlive) {
    // async_write refers to the response without copying it, so a member keeps it alive until the
    // handler runs.
    response_ = std::make_shared<http::response<http::string_body>>();
    response_->version(11);
    response_->result(static_cast<unsigned>(reply.status));
    response_->set(http::field::server, "pomvex-server");
    response_->set(http::field::content_type, reply.contentType);
    // Set after the defaults, so a reply's own headers replace Server or Content-Type. A name
    // listed twice keeps its last value.
    for (const auto& [name, value] : reply.headers) response_->set(name, value);
    response_->body() = reply.body;
    response_->keep_alive(keepAlive);
    // Works out Content-Length from the body, so it must follow the body assignment.
    response_->prepare_payload();
    stream_.expires_after(kWriteTimeout);
    http::async_write(stream_, *response_,
                      [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                          self->response_.reset();
                          if (ec || !keepAlive) return self->Close();
                          // The next read starts after the write is done, so requests sent back to
                          // back are answered in order.
                          self->ReadRequest();
                      });
}

void HttpSession::WriteRawAndClose(std::string bytes) {
    // Held in a member for the same reason as response_: the buffer passed to async_write does not
    // own its bytes.
    raw_ = std::make_shared<std::string>(std::move(bytes));
    stream_.expires_after(kWriteTimeout);
    asio::async_write(
        stream_, asio::buffer(*raw_),
        [self = shared_from_this()](beast::error_code, std::size_t) { self->Close(); });
}

void HttpSession::RefuseAndClose(int status, const char* message) {
    // The message goes into the JSON unescaped, so it must contain no quotes or backslashes. The
    // connection closes afterwards, because after a failed parse the remaining bytes cannot be
    // taken as the start of a request.
    ScriptedReply reply =
        ScriptedReply::Json(std::string(R"({"status":0,"err_code":)") + std::to_string(status) +
                                R"(,"message":")" + message + R"("})",
                            status);
    Answer(reply, false);
}

void HttpSession::HoldUntilClientLeaves() {
    // Reads and drops whatever the client sends until it closes; the server's stop ends it too.
    stream_.expires_never();
    // A read has to be pending for the client's close to be noticed; it arrives as an error and
    // ends the session.
    stream_.async_read_some(asio::buffer(sink_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                if (ec) return self->Close();
                                self->HoldUntilClientLeaves();
                            });
}

void HttpSession::Close() {
    beast::error_code ignored;
    // The client may already be gone, so a failed shutdown is ignored and the stream is closed
    // regardless.
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
}

} // namespace PomvexServer
