// https is checked: a server whose certificate nobody vouches for is refused, also when the
// connection is pinned to its address; a trusted one is accepted through the pinned address for
// the host it names, and refused for another host. The TLS server is the openssl command line's
// test server with a certificate made for the test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/net/WebRequest.h"
#include "tests/support/NetworkPump.h"

using namespace Engine;

namespace {

// Binds to port 0, left so by the zeroed address, which makes the system choose an unused port.
// The port is then read back, and the socket closed to let the TLS server take it. The result is
// in host byte order.
std::uint16_t FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &where.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where);
    socklen_t size = sizeof where;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &size);
    ::close(fd);
    return ntohs(where.sin_port);
}

// Makes a new socket for each attempt. A refused connection is a plain false, so the caller can
// poll with it.
bool Accepts(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &where.sin_addr);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    ::close(fd);
    return ok;
}

// Takes the arguments by value because argv holds pointers into these strings, which must stay
// alive and writable through the call. The list ends in a null pointer, the program is looked up
// on the PATH, and no shell is involved. Returns -1 if nothing was started; otherwise the caller
// has to wait for the process.
pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Each test makes a fresh key and certificate and starts its own TLS server with them. The
// certificate is signed by its own key, so it is distrusted by default and becomes trusted once
// its file is handed to the request as the CA file.
class WebRequestTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("pomvex-tls-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string key = (folder_ / "key.pem").string();
        cert_ = (folder_ / "cert.pem").string();
        // The certificate names localhost and the API host and no others; the tests depend on
        // exactly that split.
        pid_t made = Spawn({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                            key, "-out", cert_, "-days", "1", "-subj", "/CN=localhost", "-addext",
                            "subjectAltName=DNS:localhost,DNS:" + std::string(kApiHost)});
        int status = 0;
        // The wait also guarantees that both files are complete before the server loads them. On
        // this way out server_ is still -1, so TearDown has no process to stop.
        if (made <= 0 || ::waitpid(made, &status, 0) != made || status != 0)
            GTEST_SKIP() << "the openssl command line is not installed";
        port_ = FreePort();
        server_ = Spawn({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port_),
                         "-cert", cert_, "-key", key, "-www", "-quiet"});
        ASSERT_GT(server_, 0);
        // The server needs a moment to start listening. 300 tries with 10 milliseconds between
        // them allow it about 3 seconds, and the check after the loop turns running out of tries
        // into a clear failure.
        for (int i = 0; i < 300 && !Accepts(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(Accepts(port_));
    }
    void TearDown() override {
        // The signal has to come before the wait, which would otherwise block on a server that
        // does not leave by itself. The wait then collects the ended process.
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
        std::filesystem::remove_all(folder_);
    }

    // Ends the request in real time and gives it back.
    std::shared_ptr<WebRequest> Get(Runtime& runtime, const std::string& url,
                                    const std::string& connectTo, const std::string& caFile = {}) {
        auto request = WebRequest::Get(url);
        request->SetConnectTo(connectTo);
        request->SetCaFile(caFile);
        request->SetTimeout(5);
        bool done = false;
        request->OnCompleted([&](WebRequest&) { done = true; });
        request->Send();
        // Eight seconds outlast the request's time-out of five, so a request that hangs ends with
        // its own error first. EXPECT is used since a function that returns a value cannot use
        // ASSERT.
        EXPECT_TRUE(TestSupport::PumpUntil(
            runtime, [&] { return done; }, 8));
        return request;
    }

    static constexpr const char* kApiHost = "api.pomvexmerge.example";
    std::filesystem::path folder_;
    std::string cert_;
    std::uint16_t port_ = 0;
    pid_t server_ = -1;
};

TEST_F(WebRequestTlsTest, AnUnvouchedCertificateIsRefusedAlsoThroughAPinnedAddress) {
    struct Case {
        std::string url;
        std::string connectTo;
    };
    const std::string port = std::to_string(port_);
    // Both hosts are named in the certificate and no CA file is given, so the refusal comes from
    // missing trust and not from a wrong name.
    const Case cases[] = {
        {"https://localhost:" + port + "/", ""},
        {"https://api.pomvexmerge.example:" + port + "/", "127.0.0.1:" + port},
    };
    Runtime runtime;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = WebRequest::Get(c.url);
        request->SetConnectTo(c.connectTo);
        request->SetTimeout(5);
        bool done = false;
        request->OnCompleted([&](WebRequest&) { done = true; });
        request->Send();
        ASSERT_TRUE(TestSupport::PumpUntil(
            runtime, [&] { return done; }, 8));
        EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->error(), "Unable to complete SSL connection");
        // No HTTP status exists because the handshake failed before a request could be answered.
        EXPECT_EQ(request->responseCode(), 0);
    }
}

TEST_F(WebRequestTlsTest, ATrustedCertificateIsAcceptedThroughAPinnedAddressForTheHostItNames) {
    const std::string port = std::to_string(port_);
    const std::string pinned = "127.0.0.1:" + port;
    Runtime runtime;

    // The host need not resolve to anything: the pin supplies the address, while the URL's name is
    // what the certificate is checked against.
    auto named = Get(runtime, "https://" + std::string(kApiHost) + ":" + port + "/", pinned, cert_);
    EXPECT_EQ(named->result(), WebRequestResult::Success) << named->error();
    EXPECT_EQ(named->responseCode(), 200);

    // The pin moves the connection, not the name check: a host the certificate does not name is
    // refused even though the same server answers.
    auto other = Get(runtime, "https://other.pomvexmerge.example:" + port + "/", pinned, cert_);
    // Same pin, port and CA file as the accepted request, so the host name alone accounts for the
    // refusal.
    EXPECT_EQ(other->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(other->responseCode(), 0);
}

} // namespace
