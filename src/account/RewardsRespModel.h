#pragma once
// Game::Models::RewardsRespModel: the reply data of a reward claim: the rewards granted.
#include <optional>
#include <vector>

#include "engine/json/Json.h"
#include "src/account/RewardModel.h"

namespace Game::Models {

struct RewardsRespModel {
    std::optional<std::vector<RewardModel>> Rewards;
};

POMVEX_JSON_FIELDS(RewardsRespModel, (Rewards, "rewards"))

} // namespace Game::Models
