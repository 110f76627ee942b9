#pragma once
// Puts the socket facade back as a new process finds it: no connection, the engine's web socket
// as transport, reconnect dialogs off, the default reply time-out and no dialogs installed. A test
// that swaps the transport (an in-process peer) or turns the dialogs on would otherwise leave a
// later test of the same process connecting through a peer that no longer exists.
#include "src/net/EngineWebSocketTransport.h"
#include "src/net/GlobalWebSocketHelper.h"

namespace TestSupport {

inline void ForgetSocketFacade() {
    using Game::WebSocket::GlobalWebSocketHelper;
    GlobalWebSocketHelper::ForgetConnection();
    GlobalWebSocketHelper::SetTransportFactory(
        Game::WebSocket::EngineWebSocketTransport::Factory());
    GlobalWebSocketHelper::SetEnableReconnectDialog(false);
    GlobalWebSocketHelper::SetReplyTimeoutSeconds(
        GlobalWebSocketHelper::kDefaultReplyTimeoutSeconds);
    GlobalWebSocketHelper::SetNetErrorDialog({}, {});
    GlobalWebSocketHelper::SetServerErrorDialog({});
}

} // namespace TestSupport
