#pragma once
// Pelk::Global::UserManager: the user's wealth as the server last reported it: the privileges the user
// holds, each with its expiry. Every new wealth recomputes the rights (PrivilegeManager) and the earliest
// expiry, which a watch compares with server time to ask for the wealth again once a privilege ends.
// The save pass keeps the wealth for the next launch. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/async/Task.h"
#include "engine/json/Json.h"
#include "engine/rx/Disposable.h"
#include "src/account/PrivilegeModels.h"
#include "src/foundation/SaveKey.h"
#include "src/foundation/Singleton.h"

namespace Pelk::Global {

class UserManager : public Pelk::Utility::Singleton<UserManager> {
public:
    // The reply data of a wealth request and the payload of a wealth push; a missing list is empty.
    struct WealthModel {
        std::vector<Game::Models::PrivilegeModel> Privileges;
    };
    struct SaveModel {
        std::optional<WealthModel> wealthModel;
    };
    enum class ChangeUserProfileType : int32_t { Unknown = 0, ChangeSkin = 1 };

    static const Game::Save::SaveKey<SaveModel> SAVE_KEY;
    static constexpr double kExpiryWatchSeconds = 5;
    static constexpr int kAutoLoadRounds = 100;
    static constexpr double kAutoLoadWaitSeconds = 10;

    // Takes a new wealth (none clears it): the rights, the change event, the earliest expiry.
    static void SyncWealthModel(std::optional<WealthModel> model);
    // A wealth request whose answer is synced, a reply without data clearing the wealth; false on a
    // server error (which changes nothing). A payload that does not convert fails the task.
    static Engine::Task<bool> RequestWealth();
    static const std::optional<WealthModel>& Wealth() { return Instance().wealth; }
    // Forgets the wealth and what was derived from it, as in a new process.
    static void ForgetWealth();
    // The save pass's step: the wealth when one is held.
    static void Save();
    // The saved document, loaded on first read.
    const SaveModel& SavedModel();

    Engine::Task<void> FetchAtSplash();
    Engine::Task<void> FetchUserWealthAsyncAtSplash();
    Engine::Task<void> FetchUserWealthAsync(std::function<void()> succeedAction);
    void FetchUserWealth();
    Engine::Task<void> AutoLoad();
    void StartTimer();
    void StartListen();

    // The earliest expiry among the privileges above 0, else 0 when one expires at 0, else -1.
    int64_t Expiration() const { return expiration; }
    bool WealthFetched() const { return wealthFetched; }
    bool TimerRunning() const { return timer && !timer.IsDisposed(); }

    std::function<void()> OnWealthChanged;
    std::function<void()> OnPlayerNameChanged;
    std::function<void()> OnAvatarChangedSucceed;

protected:
    // Leaves the socket's events when the manager goes.
    void OnDestroy() override;

private:
    std::optional<SaveModel> saveModel;
    std::optional<unsigned long> connectedSubscription;
    std::optional<unsigned long> notificationSubscription;
    void OnExpiryTick();

    std::optional<WealthModel> wealth;
    bool wealthFetched = false;
    int64_t expiration = -1;
    Engine::Disposable timer;
};

POMVEX_JSON_FIELDS(UserManager::WealthModel, (Privileges, "privileges"))
POMVEX_JSON_FIELDS(UserManager::SaveModel, (wealthModel, "wealth"))

} // namespace Pelk::Global
