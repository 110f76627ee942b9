/*
 * Sends a reward claim over the game socket and reports the outcome through one of two callbacks.
 * Both public overloads go through the same Send; the one for a received reward wraps the success
 * callback so that its rewards are dealt first.
 */
#include "src/account/RewardClaim.h"

#include "src/account/SocketReply.h"
#include "src/foundation/GameUtilities.h"

namespace Pelk::Utility {

namespace {

using Reply = Pelk::Global::SocketReply<Engine::Json>;

Engine::Task<void> Send(std::string id, float factor, std::function<void()> succeed,
                        RewardClaim::ErrorAction errAction) {
    Engine::Json payload = Engine::Json::object();
    payload["reward_id"] = id;
    payload["factor"] = factor;
    Reply reply = co_await Reply::Send(Game::WebSocket::ClientMessageType::C_REWARD_CLAIM,
                                       std::move(payload));
    // A server error ends the claim here, so the success callback, and any dealing of rewards
    // inside it, does not run.
    if (reply.IsErrorReply()) {
        if (errAction) errAction(*reply.Error);
        co_return;
    }
    // The reply is an object; anything else is no answer to the claim.
    if (reply.HasData() && !reply.Data->is_object())
        throw Game::WebSocket::PayloadConversionException(
            std::string("the claim's reply is not an object but ") + reply.Data->type_name());
    if (succeed) succeed();
}

} // namespace

Engine::Task<void> RewardClaim::Claim(std::string id, float factor,
                                      std::function<void()> succeedAction, ErrorAction errAction) {
    co_await Send(std::move(id), factor, std::move(succeedAction), std::move(errAction));
}

Engine::Task<void> RewardClaim::Claim(Game::Models::RewardReceiveModel receiveModel, float factor,
                                      std::function<void()> succeedAction, ErrorAction errAction) {
    // The lambda captures its own copy of the list, because it runs only after the reply. The
    // rewards dealt are those received earlier, not any in the claim's reply.
    auto rewards = receiveModel.Rewards;
    co_await Send(
        receiveModel.RewardID, factor,
        [rewards, succeedAction] {
            // A received reward without a list passes a null pointer.
            GameUtilities::DealRewards(rewards ? &*rewards : nullptr);
            if (succeedAction) succeedAction();
        },
        std::move(errAction));
}

} // namespace Pelk::Utility
