#pragma once
// Game::Models privilege records: a privilege the user holds (with its expiry), the rights a
// privilege's definition grants, and the rewards it offers to claim. Enumerations travel as their
// numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "src/account/RewardModel.h"

namespace Game::Models {

struct PrivilegeModel {
    std::string Id;
    // Server time in Unix milliseconds when the privilege ends; -1 for none.
    int64_t Expiration = -1;
};

POMVEX_JSON_FIELDS(PrivilegeModel, (Id, "id"), (Expiration, "expiration"))

enum class RightsType : int32_t { SkipPassiveAd = 1 };

struct RightsModel {
    RightsType Type = static_cast<RightsType>(0);
    int32_t Quantity = 0;
};

POMVEX_JSON_FIELDS(RightsModel, (Type, "type"), (Quantity, "quantity"))

struct PrivilegeRewardModel {
    enum class ClaimState : int32_t { UnableToClaim = 0, NotClaimed = 1, Claimed = 2 };
    std::string ClaimID;
    ClaimState Status = ClaimState::UnableToClaim;
    std::optional<std::vector<RewardModel>> Rewards;
};

POMVEX_JSON_FIELDS(PrivilegeRewardModel, (ClaimID, "claim_id"), (Status, "status"),
                   (Rewards, "rewards"))

struct PrivilegeRewardsInfoModel {
    std::optional<PrivilegeRewardModel> Guide;
    std::optional<PrivilegeRewardModel> Daily;
};

POMVEX_JSON_FIELDS(PrivilegeRewardsInfoModel, (Guide, "guide"), (Daily, "daily"))

struct SinglePrivilegeInfoModel {
    int32_t AutoPopInterval = -1;
    std::optional<std::string> VTag;
    std::vector<RightsModel> Rights;
    std::optional<PrivilegeRewardsInfoModel> RewardsInfoModel;
};

POMVEX_JSON_FIELDS(SinglePrivilegeInfoModel, (AutoPopInterval, "auto_pop_interval"), (VTag, "vtag"),
                   (Rights, "rights"), (RewardsInfoModel, "rewards_info"))

} // namespace Game::Models
