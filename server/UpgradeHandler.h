#pragma once
// PomvexServer::UpgradeHandler: where an HTTP request that asks for a web-socket upgrade goes. The
// handler takes over the connection (its stream and the request that asked) and answers the
// handshake itself. Runs on the server's I/O thread.
#include <functional>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace PomvexServer {

using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;
using UpgradeHandler = std::function<void(boost::beast::tcp_stream&& stream,
                                          UpgradeRequest&& request, const std::string& listener)>;

} // namespace PomvexServer
