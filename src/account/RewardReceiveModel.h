#pragma once
// Game::Models::RewardReceiveModel: a received reward to be claimed: its id and its rewards.
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "src/account/RewardModel.h"

namespace Game::Models {

struct RewardReceiveModel {
    std::string RewardID;
    std::optional<std::vector<RewardModel>> Rewards;
};

POMVEX_JSON_FIELDS(RewardReceiveModel, (RewardID, "receive_id"), (Rewards, "rewards"))

} // namespace Game::Models
