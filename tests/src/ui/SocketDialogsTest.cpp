// The socket's dialogs as the game installs them, against the local game server's socket
// endpoint: a connect that fails shows the network-error dialog with its reconnect button, whose
// press connects and whose success closes it; a request repeated until it succeeds shows the
// server's error with a button that sends it again, once another caller's error dialog has closed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/json/Json.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/ui/ErrorDialog.h"
#include "src/ui/NetErrorDialog.h"
#include "src/ui/SocketDialogs.h"
#include "tests/src/ui/SystemDialogFixture.h"

using Game::WebSocket::ClientMessageType;
using Game::WebSocket::GenericWebSocket;

namespace {

// Runs the socket dialogs against the in-process server, with the reconnect dialog enabled for the
// length of each test.
class SocketDialogsTest : public DialogTest::SystemDialogTest {
protected:
    void SetUp() override {
        // The base starts the server and sets the socket host, both needed before a connect.
        // Forgetting the connection makes each test begin without one.
        SystemDialogTest::SetUp();
        GlobalWebSocketHelper::ForgetConnection();
        SocketDialogs::Install();
        GlobalWebSocketHelper::SetEnableReconnectDialog(true);
    }
    void TearDown() override {
        // Undone in reverse order, before the base drops the connection and stops the server, so
        // that this shutdown finds the dialogs already uninstalled.
        GlobalWebSocketHelper::SetEnableReconnectDialog(false);
        SocketDialogs::Uninstall();
        SystemDialogTest::TearDown();
    }
    // Answers false when no connection exists yet, so it can be polled from the moment a connect
    // starts.
    static bool Connected() {
        return GlobalWebSocketHelper::Connection() &&
               GlobalWebSocketHelper::Connection()->CurState() ==
                   GenericWebSocket::State::Connected;
    }
};

TEST_F(SocketDialogsTest, AFailedConnectShowsTheNetErrorDialogWhoseButtonReconnects) {
    // Three refusals use up one ConnectAsync call: it makes three upgrade attempts before it
    // completes, as the count below confirms. The button's later attempt is therefore accepted.
    server.sockets().RefuseUpgrades(3);
    auto connect = GlobalWebSocketHelper::ConnectAsync(false);
    ASSERT_TRUE(PumpUntil([&] { return connect.IsCompleted(); }));
    EXPECT_EQ(server.sockets().Upgrades().size(), 3u);
    ASSERT_TRUE(DialogManager::IsDialogShowing<NetErrorDialog>());
    NetErrorDialog& dialog = *DialogManager::GetDialog<NetErrorDialog>();
    EXPECT_TRUE(Shown(dialog.reconnectBtn));
    EXPECT_EQ(dialog.description->text(), English("error_network"));

    Press(dialog.reconnectBtn);
    EXPECT_FALSE(Shown(dialog.reconnectBtn)) << "the waiting look while it connects";
    ASSERT_TRUE(PumpUntil(Connected));
    EXPECT_FALSE(DialogManager::IsDialogShowing<NetErrorDialog>())
        << "a connect that stands closes the dialog";
}

TEST_F(SocketDialogsTest, ARequestUntilSuccessShowsTheServerErrorAndItsButtonSendsAgain) {
    // The scripted error answers the first request only; the second gets the normal configuration.
    server.sockets().ScriptError("c_app_config", 77, "Room is full");
    auto connect = GlobalWebSocketHelper::ConnectAsync(true);
    ASSERT_TRUE(PumpUntil([&] { return connect.IsCompleted(); }));
    std::optional<Engine::Json> received;
    auto request = GlobalWebSocketHelper::SendRequestMessageUntilSuccess<Engine::Json>(
        ClientMessageType::C_APP_CONFIG, [&](const Engine::Json& data) { received = data; });
    ASSERT_TRUE(PumpUntil([] { return DialogManager::IsDialogShowing<ErrorDialog>(); }));
    ErrorDialog& dialog = *DialogManager::GetDialog<ErrorDialog>();
    EXPECT_EQ(dialog.description->text(), "Room is full");
    // The callback hasn't run, so an error reply isn't handed to the caller as data.
    EXPECT_FALSE(received);

    Press(dialog.middleBtn);
    // The same request object completes after the second send; the button continues it, and the
    // test starts no new one.
    ASSERT_TRUE(PumpUntil([&] { return request.IsCompleted(); }));
    ASSERT_TRUE(received);
    // The fallback of 0 differs from the expected 2, so a reply without the field fails here.
    EXPECT_EQ(received->value("quality", 0), 2);
    // Two frames, one for the failed send and one for the press, show that nothing was resent on
    // its own.
    EXPECT_EQ(server.sockets().Frames("c_app_config").size(), 2u);
}

TEST_F(SocketDialogsTest, AServerErrorWaitsForAnotherCallersErrorDialogAndLeavesItsActionAlone) {
    server.sockets().ScriptError("c_app_config", 77, "Room is full");
    auto connect = GlobalWebSocketHelper::ConnectAsync(true);
    ASSERT_TRUE(PumpUntil([&] { return connect.IsCompleted(); }));
    // Another caller's dialog (the start-up's retry) is up when the server's error comes.
    int retried = 0;
    ErrorDialog& dialog = *DialogManager::GetDialog<ErrorDialog>();
    dialog.SetMiddleButtonStyleInfo("Try again later", std::nullopt, [&] { ++retried; }).Show();
    std::optional<Engine::Json> received;
    auto request = GlobalWebSocketHelper::SendRequestMessageUntilSuccess<Engine::Json>(
        ClientMessageType::C_APP_CONFIG, [&](const Engine::Json& data) { received = data; });
    ASSERT_TRUE(PumpUntil([&] { return server.sockets().Frames("c_app_config").size() == 1; }));
    runtime.RunFrames(30);
    EXPECT_EQ(dialog.description->text(), "Try again later");

    // Its button runs its own action; then the server's error shows and sends again.
    Press(dialog.middleBtn);
    EXPECT_EQ(retried, 1);
    ASSERT_TRUE(PumpUntil([&] {
        return DialogManager::IsDialogShowing<ErrorDialog>() &&
               DialogManager::GetDialog<ErrorDialog>()->description->text() == "Room is full";
    }));
    Press(DialogManager::GetDialog<ErrorDialog>()->middleBtn);
    ASSERT_TRUE(PumpUntil([&] { return request.IsCompleted(); }));
    EXPECT_TRUE(received);
    EXPECT_EQ(retried, 1);
}

} // namespace
