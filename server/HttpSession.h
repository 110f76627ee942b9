#pragma once
// PomvexServer::HttpSession: one client connection. It reads requests one after another
// (keep-alive), each with a size limit and a read time-out, and answers each as the server says:
// in full, late, never, cut short or with raw bytes. A request it cannot read gets a 400 (413
// when its body is over the limit) and the connection closes. Internal to server/; I/O thread.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/GameServer.h"

namespace PomvexServer {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(boost::asio::ip::tcp::socket socket, GameServer::Impl& server,
                std::string listener);
    ~HttpSession();
    void Run();

private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    void ReadRequest();
    void OnRead(boost::beast::error_code ec);
    RecordedRequest Record(const Request& request) const;
    // Unpacks a gzip body into the record; false when it unpacks past the limit.
    bool Unpack(const Request& request, RecordedRequest& record) const;
    void Perform(const ScriptedReply& reply, bool keepAlive);
    void Answer(const ScriptedReply& reply, bool keepAlive);
    void WriteRawAndClose(std::string bytes);
    void RefuseAndClose(int status, const char* message);
    void HoldUntilClientLeaves();
    void Close();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    GameServer::Impl& server_;
    std::string listener_;
    boost::asio::steady_timer timer_;
    std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> response_;
    std::shared_ptr<std::string> raw_;
    std::array<char, 4096> sink_{};
};

} // namespace PomvexServer
