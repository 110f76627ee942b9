/*
 * Keeps one shared hint model current from two sources, replies to C_HINT requests and S_HINT
 * pushes, which both end in Take, where the model is swapped first and the change event raised
 * after. Init has to run before connections or pushes reach this code, and ResetState undoes it so
 * that Init can subscribe again.
 */
#include "src/account/HintManager.h"

#include "src/account/SocketReply.h"
#include "src/account/TimeCorrectionManager.h"
#include "src/net/GlobalWebSocketHelper.h"

namespace Pelk {

using Game::WebSocket::GlobalWebSocketHelper;

HintManager::State& HintManager::state() {
    static State held;
    return held;
}

void HintManager::SetCurHintModel(std::shared_ptr<const HintModel> model) {
    // Compares pointers, not contents: an equal model in a new object still replaces the old one.
    if (model != state().hintModel) state().hintModel = std::move(model);
}

void HintManager::ResetState() {
    State& s = state();
    // The subscription ids mean something only after Init has stored them, so nothing is
    // unsubscribed before that.
    if (s.inited) {
        GlobalWebSocketHelper::OnConnected().Unsubscribe(s.connectedSubscription);
        GlobalWebSocketHelper::OnNotification().Unsubscribe(s.notificationSubscription);
    }
    s.hintModel.reset();
    s.onHintChanged.Clear();
    s.inited = false;
}

void HintManager::Init() {
    if (state().inited) return;
    state().inited = true;
    state().connectedSubscription =
        GlobalWebSocketHelper::OnConnected().Subscribe([] { GetHint(); });
    state().notificationSubscription = GlobalWebSocketHelper::OnNotification().Subscribe(
        [](const Game::WebSocket::ServerMessageModel& message) { WS_OnMessage(message); });
}

void HintManager::Take(HintModel model) {
    SetCurHintModel(std::make_shared<const HintModel>(std::move(model)));
    state().onHintChanged.Raise();
}

void HintManager::Request(std::optional<Engine::Json> payload) {
    // The payload is a parameter, not a capture: parameters live in the coroutine's frame, while
    // captures would die with this temporary closure at the first suspension.
    [](std::optional<Engine::Json> body) -> Engine::Task<void> {
        using Reply = Pelk::Global::SocketReply<HintModel>;
        Reply reply =
            co_await Reply::Send(Game::WebSocket::ClientMessageType::C_HINT, std::move(body));
        // An error, or a reply that holds no model, keeps the model in use.
        if (reply.IsErrorReply() || !reply.HasData()) co_return;
        Take(std::move(*reply.Data));
    }(std::move(payload))
                                                .Forget();
}

void HintManager::GetHint() { Request(std::nullopt); }

void HintManager::RefreshHintIfNeed() {
    const std::shared_ptr<const HintModel>& model = state().hintModel;
    if (!model || model->RefreshTs < 0) return;
    // With RefreshTs 1000, a server time of 999 returns here and 1000 sends the request.
    if (Pelk::Global::TimeCorrectionManager::CurrentServerTimestamp() < model->RefreshTs) return;
    Engine::Json payload = Engine::Json::object();
    payload["refresh_ts"] = model->RefreshTs;
    Request(std::move(payload));
}

void HintManager::WS_OnMessage(const Game::WebSocket::ServerMessageModel& message) {
    if (message.ResolvedType != Game::WebSocket::ServerMessageType::S_HINT) return;
    Take(message.TryGetPayloadData<HintModel>());
}

} // namespace Pelk
