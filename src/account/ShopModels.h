/*
 * Plain records filled from and written to JSON through the field lists, with no logic of their
 * own. A goods record nests its purchase terms and its rewards, while the user and restriction
 * records stand alone. The defaults are what a newly made record holds before anything is read
 * into it.
 */
#pragma once
// Game::Models shop and unlock records and the enumerations that go with them: goods and how they are
// bought, the user, an unlock restriction. Kept for the shop and unlock features; enumerations travel
// as their numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "src/account/RewardModel.h"

namespace Game::Models {

enum class CostType : int32_t { Unknown = 0, Coin = 1 };
enum class CostReason : int32_t { Unknown = 0, Revive = 1 };
enum class BoosterType : int32_t { None = 0, Help = 1 };
enum class StageTag : int32_t { None = 0, Hard = 1 };
// The numbers are part of the JSON format and differ between enumerations: Coin is 2 here, 1 in
// CostType and 3 in PurchaseType. Convert by name, never by casting one to another.
enum class UnlockType : int32_t {
    Default = 0,
    Ad = 1,
    Coin = 2,
    AdOrCoin = 3,
    LimitedTimePack = 4
};

struct PurchaseItemModel {
    enum class PurchaseType : int32_t {
        Unknown = 0,
        Ad = 1,
        LimitedFreeOrAD = 2,
        Coin = 3,
        IAP = 4
    };
    PurchaseType Ptype = PurchaseType::Unknown;
    int32_t Quantity = 0;
    std::string ProductID;
    int64_t FreeAdTime = 0;
    int64_t FreeAdCD = 0;
    float Bonus = 0;
};

// Several keys differ from the member names, such as "free_ts" for FreeAdTime and "free_interval"
// for FreeAdCD; renaming a member must leave its key alone.
POMVEX_JSON_FIELDS(PurchaseItemModel, (Ptype, "ptype"), (Quantity, "quantity"),
                   (ProductID, "product_id"), (FreeAdTime, "free_ts"), (FreeAdCD, "free_interval"),
                   (Bonus, "bonus"))

struct GoodsModel {
    enum class GoodsPurchaseStatus : int32_t { Unable = 0, Limit = 1, Repeatable = 2 };
    std::optional<std::string> ID;
    std::optional<std::string> Icon;
    std::optional<std::string> Title;
    std::optional<PurchaseItemModel> PurchaseItemModel;
    std::optional<std::vector<RewardModel>> Rewards;
    // Starts as Unable, so a new record does not present itself as purchasable.
    GoodsPurchaseStatus PurchaseStatus = GoodsPurchaseStatus::Unable;
    int32_t LimitCount = 0;
    int32_t PurchaseCount = 0;
    int64_t RefreshTs = 0;
    // Starts at -1, unlike the Expiration of RestrictionModel, which starts at 0; a shared check
    // for an unset value would misread one of them.
    int64_t Expiration = -1;
};

POMVEX_JSON_FIELDS(GoodsModel, (ID, "gid"), (Icon, "icon"), (Title, "title"),
                   (PurchaseItemModel, "purchase"), (Rewards, "rewards"),
                   (PurchaseStatus, "pstatus"), (LimitCount, "limit_count"),
                   (PurchaseCount, "purchased_count"), (RefreshTs, "refresh_ts"),
                   (Expiration, "expiration"))

struct UserModel {
    std::string PlayerID;
};

POMVEX_JSON_FIELDS(UserModel, (PlayerID, "player_id"))

struct RestrictionModel {
    // Starts locked, with the Default unlock type.
    bool unlockStatus = false;
    UnlockType unlockType = UnlockType::Default;
    int32_t quantity = 0;
    int64_t unlockTS = 0;
    std::string unlockText;
    std::string packageID;
    int64_t Expiration = 0;
};

POMVEX_JSON_FIELDS(RestrictionModel, (unlockStatus, "unlock_status"), (unlockType, "unlock_type"),
                   (quantity, "quantity"), (unlockTS, "unlock_ts"), (unlockText, "unlock_text"),
                   (packageID, "package_id"), (Expiration, "expiration"))

} // namespace Game::Models
