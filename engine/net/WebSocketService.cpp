#include "engine/net/WebSocketService.h"

#include "engine/net/WebSocketClient.h"
#include "engine/net/WebSocketIo.h"

namespace Engine {

WebSocketService::WebSocketService(Runtime& runtime)
    : runtime_(runtime), io_(std::make_shared<WebSocketIo>()) {
    hook_ = runtime_.AddHook(
        Phase::Network, [this] { Pump(); }, HookOrder::WebSockets);
    // An event for the main thread is work for a frame: posting ends the runtime's idle wait. The
    // action itself has nothing to do; the frame's Network phase delivers the event.
    io_->SetWake([&runtime] { runtime.Post([] {}); });
}

WebSocketService::~WebSocketService() {
    runtime_.RemoveHook(hook_);
    io_->Stop();
}

WebSocketService& WebSocketService::Current() {
    return Runtime::Current().Service<WebSocketService>();
}

void WebSocketService::Pump() {
    for (WebSocketEvent& event : io_->TakeEvents()) {
        std::shared_ptr<WebSocketClient> client = event.client.lock();
        if (!client) continue;
        switch (event.kind) {
            case WebSocketEvent::Kind::Open:
                client->DeliverOpen();
                break;
            case WebSocketEvent::Kind::Message:
                client->DeliverMessage(event.data, event.binary);
                break;
            case WebSocketEvent::Kind::Error:
                client->DeliverError(event.data);
                break;
            case WebSocketEvent::Kind::Close:
                client->DeliverClose(event.code, event.data);
                break;
        }
    }
}

bool WebSocketService::Wait(double maxWaitSeconds) { return io_->WaitForEvent(maxWaitSeconds); }

} // namespace Engine
