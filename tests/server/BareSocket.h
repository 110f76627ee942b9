#pragma once
// A plain Boost.Beast web-socket client for the server's tests, independent of the engine's
// client: connect, send frames, and wait a bounded time for the next frame.
#include <chrono>
#include <optional>
#include <string>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace TestSupport {

class BareSocket {
public:
    struct Frame {
        std::string data;
        bool binary = false;
    };

    // Connects to "127.0.0.1:PORT" and asks for the upgrade of target; the error of a failed
    // upgrade (or of a handshake that did not end within `limit`) is left in error().
    bool Connect(const std::string& endpoint, const std::string& target,
                 std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        auto colon = endpoint.rfind(':');
        boost::asio::ip::tcp::endpoint address(
            boost::asio::ip::make_address(endpoint.substr(0, colon)),
            static_cast<unsigned short>(std::stoi(endpoint.substr(colon + 1))));
        boost::beast::error_code ec;
        ws_.next_layer().socket().connect(address, ec);
        if (ec) return Fail(ec);
        bool done = false;
        ws_.async_handshake(response_, endpoint, target, [&](boost::beast::error_code e) {
            ec = e;
            done = true;
        });
        if (!RunUntil(done, limit)) {
            ws_.next_layer().socket().close();
            RunUntil(done, std::chrono::seconds(1));
            error_ = "handshake timeout";
            return false;
        }
        if (ec) return Fail(ec);
        return true;
    }

    void Send(const std::string& data, bool binary = false) {
        ws_.binary(binary);
        ws_.write(boost::asio::buffer(data));
    }

    // The next frame within `limit`, or nothing. A read left waiting carries over to the next call.
    // After the peer closed, closed() is true and nothing comes.
    std::optional<Frame> Next(std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        if (closed_) return std::nullopt;
        if (!reading_) {
            reading_ = true;
            readDone_ = false;
            ws_.async_read(buffer_, [this](boost::beast::error_code ec, std::size_t) {
                readError_ = ec;
                readDone_ = true;
            });
        }
        if (!RunUntil(readDone_, limit)) return std::nullopt;
        reading_ = false;
        if (readError_) {
            closed_ = true;
            return std::nullopt;
        }
        Frame frame{boost::beast::buffers_to_string(buffer_.data()), !ws_.got_text()};
        buffer_.consume(buffer_.size());
        return frame;
    }

    // Bytes straight onto the connection, under the web-socket layer: a frame cut short, say.
    void SendRawBytes(const std::string& bytes) {
        boost::asio::write(ws_.next_layer().socket(), boost::asio::buffer(bytes));
    }

    bool closed() const { return closed_; }
    const std::string& error() const { return error_; }
    int upgradeStatus() const { return response_.result_int(); }

private:
    bool RunUntil(const bool& done, std::chrono::milliseconds limit) {
        io_.restart();
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done && std::chrono::steady_clock::now() < deadline) io_.run_one_until(deadline);
        return done;
    }
    bool Fail(boost::beast::error_code ec) {
        error_ = ec.message();
        return false;
    }

    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_{io_};
    boost::beast::websocket::response_type response_;
    boost::beast::flat_buffer buffer_;
    bool reading_ = false;
    bool readDone_ = false;
    bool closed_ = false;
    boost::beast::error_code readError_;
    std::string error_;
};

} // namespace TestSupport
