// wss is checked: the peer's certificate must be vouched for by a trusted root and must name the
// host of the address. The peer is a Python websockets server with a certificate made for the test
// by the openssl command line; the test trusts it, or not, through the client's root file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/net/WebSocketClient.h"
#include "tests/engine/net/PythonServer.h"
#include "tests/engine/net/WebSocketEvents.h"

using namespace Engine;

namespace {

// Holds a certificate and a server made for one test; the address and the trust settings are left
// to the test itself.
class WebSocketTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ =
            std::filesystem::temp_directory_path() / ("pomvex-wss-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        key_ = (folder_ / "key.pem").string();
        cert_ = (folder_ / "cert.pem").string();
        // A self-signed certificate is its own root, so the one file serves both as the server's
        // identity and as the root the client may be told to trust. It names localhost and nothing
        // else, and -nodes leaves the key unencrypted so that no passphrase is asked for.
        std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key_ +
                           "' -out '" + cert_ +
                           "' -days 1 -subj /CN=localhost -addext subjectAltName=DNS:localhost "
                           ">/dev/null 2>&1";
        // A skip here leaves SetUp before the server is made; the test body is not run, but
        // TearDown still is.
        if (std::system(make.c_str()) != 0)
            GTEST_SKIP() << "the openssl command line is not installed";
        python_ = std::make_unique<TestSupport::PythonServer>(
            std::string(POMVEX_SOURCE_DIR) + "/tests/engine/net/ws_envelope_server.py",
            std::vector<std::string>{cert_, key_});
        ASSERT_NE(python_->port(), 0) << "the Python server did not start";
    }
    void TearDown() override {
        // Stops the server before its certificate files are deleted; after a skipped SetUp the
        // pointer is null and reset does nothing.
        python_.reset();
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    std::string key_, cert_;
    std::unique_ptr<TestSupport::PythonServer> python_;
};

} // namespace

TEST_F(WebSocketTlsTest, OnlyAVouchedCertificateThatNamesTheHostIsAccepted) {
    struct Case {
        const char* name;
        const char* host;
        bool trustTheCertificate;
        bool opens;
    };
    // The first and last rows each differ from the accepted one in a single point: the first lacks
    // the trust, the last reaches the same server under an address the certificate doesn't name.
    const Case cases[] = {
        {"unvouched certificate", "localhost", false, false},
        {"vouched, names the host", "localhost", true, true},
        {"vouched, names another host", "127.0.0.1", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        WebSocketOptions options;
        // Shorter than the 8 seconds of the pumps below, so a stuck handshake would end in the
        // client's own error.
        options.connectTimeoutSeconds = 5;
        if (c.trustTheCertificate) options.caFile = cert_;
        auto socket = WebSocketClient::Create(
            std::string("wss://") + c.host + ":" + std::to_string(python_->port()) + "/ws",
            options);
        TestSupport::WebSocketEvents events(socket);
        socket->Connect();
        // Queued before the handshake in every row; in the refused rows it must bring no answer.
        socket->SendText(R"({"client_id":"t","ts":1,"jms":null,"type":"c_app_config"})");
        if (c.opens) {
            // Two messages are awaited, and the second is the one that names the request.
            ASSERT_TRUE(events.PumpUntilMessages(runtime, 2, 8))
                << testing::PrintToString(events.log);
            EXPECT_NE(events.messages[1].find("c_app_config"), std::string::npos);
            socket->Close();
            ASSERT_TRUE(events.PumpUntilClosed(runtime, 5));
            EXPECT_TRUE(events.errors.empty()) << events.errors[0];
        } else {
            ASSERT_TRUE(events.PumpUntilClosed(runtime, 8));
            EXPECT_EQ(events.opens, 0);
            ASSERT_EQ(events.errors.size(), 1u);
            // Checks the reason as well as the failure: a refused connection or a time-out would
            // also close without opening, but with another text.
            EXPECT_EQ(events.errors[0].rfind("TLS handshake failed", 0), 0u) << events.errors[0];
            EXPECT_TRUE(events.messages.empty());
        }
    }
}
