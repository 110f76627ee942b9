#pragma once
// Pelk::Utility::RewardClaim: the reward claims of the game utilities, which go over the game socket:
// a claim by reward id with a factor, and the claim of a received reward, whose rewards are dealt once
// the server accepts it. Main thread only.
#include <functional>
#include <string>

#include "engine/async/Task.h"
#include "src/account/RewardReceiveModel.h"
#include "src/account/RewardsRespModel.h"
#include "src/net/ServerErrorModel.h"

namespace Pelk::Utility {

class RewardClaim {
public:
    using RewardsRespModel = Game::Models::RewardsRespModel;
    using ErrorAction = std::function<void(const Game::WebSocket::ServerErrorModel&)>;

    // Sends {"reward_id": id, "factor": factor}; succeedAction runs on the server's answer, errAction
    // with the server's error.
    static Engine::Task<void> Claim(std::string id, float factor,
                                    std::function<void()> succeedAction, ErrorAction errAction);
    // The same for a received reward; its rewards are dealt before succeedAction runs.
    static Engine::Task<void> Claim(Game::Models::RewardReceiveModel receiveModel, float factor,
                                    std::function<void()> succeedAction, ErrorAction errAction);
};

} // namespace Pelk::Utility
