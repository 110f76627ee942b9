#pragma once
// Pelk::HintManager: the hint model the game server sends: times and flags that tell the interface's
// entry points (free coins, login rewards, challenges, a VIP entrance, claimable privileges, limited-time
// goods) whether they have something new to show. It is asked for each time the socket connects, again
// on demand once its refresh time has passed, and replaced by the server's push; every new model raises
// OnHintChanged. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/json/Json.h"
#include "src/net/ServerMessageModel.h"

namespace Pelk {

class HintManager {
public:
    struct HintModel {
        struct ClaimablePrivilegeModel {
            std::string PrivilegeID;
            std::optional<std::string> VTag;
        };
        int64_t RefreshCoinTs = -1;
        int64_t SevenDaysLoginTs = -1;
        int64_t DailyLoginTs = -1;
        std::optional<std::vector<ClaimablePrivilegeModel>> ClaimablePrivileges;
        std::optional<std::vector<std::string>> LimitedTimeGoods;
        bool VipEntranceVisible = false;
        bool SevenDayChallengeVisible = false;
        int64_t DailyChallengeTs = -1;
        // Server time in Unix milliseconds after which the model should be asked for again; -1: never.
        int64_t RefreshTs = -1;
    };

    static const std::shared_ptr<const HintModel>& CurHintModel() { return state().hintModel; }
    // Stores the model when it is a different object.
    static void SetCurHintModel(std::shared_ptr<const HintModel> model);
    static Engine::Event<>& OnHintChanged() { return state().onHintChanged; }

    // The first call has every socket connection ask for the model and every hint push replace it.
    static void Init();
    // Asks for the model; a reply replaces it, an error keeps it.
    static void GetHint();
    // Asks again once the server time has reached the model's refresh time.
    static void RefreshHintIfNeed();
    static void WS_OnMessage(const Game::WebSocket::ServerMessageModel& message);

    // Forgets the model, its listeners and the socket subscriptions, as in a new process.
    static void ResetState();

private:
    struct State {
        std::shared_ptr<const HintModel> hintModel;
        Engine::Event<> onHintChanged;
        bool inited = false;
        unsigned long connectedSubscription = 0;
        unsigned long notificationSubscription = 0;
    };
    static State& state();
    static void Request(std::optional<Engine::Json> payload);
    static void Take(HintModel model);
};

POMVEX_JSON_FIELDS(HintManager::HintModel::ClaimablePrivilegeModel, (PrivilegeID, "privilege_id"),
                   (VTag, "vtag"))
POMVEX_JSON_FIELDS(HintManager::HintModel, (RefreshCoinTs, "free_coin_ts"),
                   (SevenDaysLoginTs, "seven_days_login_ts"), (DailyLoginTs, "daily_login_ts"),
                   (ClaimablePrivileges, "claimable_privileges"),
                   (LimitedTimeGoods, "limited_time_goods"),
                   (VipEntranceVisible, "vip_entrance_visible"),
                   (SevenDayChallengeVisible, "seven_day_challenge_visible"),
                   (DailyChallengeTs, "daily_challenge_ts"), (RefreshTs, "refresh_ts"))

} // namespace Pelk
