/*
 * Keeps the user's wealth in step with the server through three routes: a request at start-up, a
 * request on every socket connect or expiry, and pushes from the server. All of them end in
 * SyncWealthModel, which replaces the held wealth and derives the rights and the earliest expiry
 * from it. If the start-up request fails, the wealth saved by an earlier launch stands in while
 * AutoLoad repeats the request. StartListen also stops the expiry watch, so StartTimer has to come
 * after it.
 */
#include "src/account/UserManager.h"

#include "engine/async/Scheduler.h"
#include "engine/rx/Observable.h"
#include "src/account/PrivilegeManager.h"
#include "src/account/SocketReply.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/SaveHelper.h"

namespace Pelk::Global {

namespace {

// Hooks Save into the save pass when this unit's statics are initialised, with no call needed
// elsewhere.
const Game::Helper::SaveHelper::Registration saveStep{Game::Helper::SaveHelper::Step::UserManager,
                                                      [] { UserManager::Save(); }};

// The earliest expiry above 0; 0 only when no privilege expires later than that; -1 for none.
int64_t EarliestExpiry(const std::vector<Game::Models::PrivilegeModel>& privileges) {
    // Expiries of 0, 5000 and 3000 give 3000; a lone 0 gives 0; an empty list or only negative
    // values give -1.
    int64_t earliest = -1;
    bool endsAtZero = false;
    for (const Game::Models::PrivilegeModel& privilege : privileges) {
        const int64_t at = privilege.Expiration;
        if (at == 0) endsAtZero = true;
        if (at > 0 && (earliest < 0 || at < earliest)) earliest = at;
    }
    return earliest > 0 ? earliest : (endsAtZero ? 0 : -1);
}

} // namespace

const Game::Save::SaveKey<UserManager::SaveModel> UserManager::SAVE_KEY{"ZB.WQ.UserManager"};

const UserManager::SaveModel& UserManager::SavedModel() {
    // Loaded once and then kept, so the returned reference stays on the same member for later
    // calls.
    if (!saveModel) saveModel = SAVE_KEY.Load({});
    return *saveModel;
}

void UserManager::SyncWealthModel(std::optional<WealthModel> model) {
    UserManager& self = Instance();
    // The new wealth must be in place before UpdateRights and the change event. During both,
    // WealthFetched() and Expiration() still return their previous values.
    self.wealth = std::move(model);
    PrivilegeManager::Instance().UpdateRights();
    if (self.OnWealthChanged) self.OnWealthChanged();
    self.wealthFetched = true;
    self.expiration = EarliestExpiry(self.wealth ? self.wealth->Privileges
                                                 : std::vector<Game::Models::PrivilegeModel>{});
}

void UserManager::ForgetWealth() {
    UserManager& self = Instance();
    // Cleared before UpdateRights so that the rights are recomputed without it. PrivilegeManager
    // is touched only if it already exists.
    self.wealth.reset();
    self.wealthFetched = false;
    self.expiration = -1;
    self.timer.Dispose();
    if (PrivilegeManager::IsNotNull()) PrivilegeManager::Instance().UpdateRights();
}

void UserManager::Save() {
    const UserManager& self = Instance();
    // With no wealth held nothing is written, so the document of an earlier launch survives.
    if (self.wealth) SAVE_KEY.Save(SaveModel{self.wealth});
}

Engine::Task<bool> UserManager::RequestWealth() {
    using Reply = SocketReply<WealthModel>;
    Reply reply = co_await Reply::Send(Game::WebSocket::ClientMessageType::C_USER_WEALTH);
    // An error reply leaves the wealth, the rights and the expiry untouched.
    if (reply.IsErrorReply()) co_return false;
    // A reply without data is an answer: the user holds nothing.
    SyncWealthModel(std::move(reply.Data));
    co_return true;
}

Engine::Task<void> UserManager::FetchUserWealthAsyncAtSplash() {
    using Reply = SocketReply<WealthModel>;
    // Sends the same message as RequestWealth but turns an error reply into an exception, which
    // FetchAtSplash and AutoLoad rely on to notice the failure.
    Reply reply = co_await Reply::Send(Game::WebSocket::ClientMessageType::C_USER_WEALTH);
    if (reply.IsErrorReply()) throw reply.Error->ToException();
    SyncWealthModel(std::move(reply.Data));
}

Engine::Task<void> UserManager::FetchUserWealthAsync(std::function<void()> succeedAction) {
    co_await FetchUserWealthAsyncAtSplash();
    if (succeedAction) succeedAction();
}

void UserManager::FetchUserWealth() { RequestWealth().Forget(); }

Engine::Task<void> UserManager::FetchAtSplash() {
    // The saved wealth goes in before the request, so something is held while the reply is awaited
    // and if it fails.
    wealth = SavedModel().wealthModel;
    bool failed = false;
    std::exception_ptr error;
    try {
        co_await FetchUserWealthAsyncAtSplash();
    } catch (...) {
        failed = true;
        error = std::current_exception();
    }
    if (!failed) {
        StartTimer();
        co_return;
    }
    // With no saved wealth to fall back on, the start-up step fails with the original error.
    // Otherwise it succeeds and the retries go on in the background.
    if (!wealth) std::rethrow_exception(error);
    AutoLoad().Forget();
}

Engine::Task<void> UserManager::AutoLoad() {
    // A push or a reconnect can set wealthFetched too, which ends the loop at the next check. With
    // 100 rounds of 10 s the waits alone add up to 1000 s.
    for (int round = 0; round < kAutoLoadRounds && !wealthFetched; ++round) {
        co_await Engine::Delay(kAutoLoadWaitSeconds);
        try {
            co_await FetchUserWealthAsyncAtSplash();
        } catch (const std::exception&) {
            // The next round tries again.
        }
    }
}

void UserManager::StartTimer() {
    // Ends an earlier watch, so repeated calls never leave two running.
    timer.Dispose();
    timer = Engine::Observable::Timer(kExpiryWatchSeconds, kExpiryWatchSeconds).Subscribe([] {
        Instance().OnExpiryTick();
    });
}

void UserManager::OnExpiryTick() {
    // An expiration of -1 never asks. A reached one, 0 included, asks again on every 5 s tick
    // until a reply brings a later expiry or none.
    if (wealthFetched && expiration >= 0 &&
        Pelk::Utility::BaseUtilities::GetMillisecondTimestamp() >= expiration)
        FetchUserWealth();
}

void UserManager::StartListen() {
    using Game::WebSocket::GlobalWebSocketHelper;
    using Game::WebSocket::ServerMessageModel;
    using Game::WebSocket::ServerMessageType;
    // Drops earlier subscriptions so that a second call does not handle each event twice. It
    // disposes the expiry watch as well.
    OnDestroy();
    connectedSubscription =
        GlobalWebSocketHelper::OnConnected().Subscribe([] { Instance().FetchUserWealth(); });
    notificationSubscription =
        GlobalWebSocketHelper::OnNotification().Subscribe([](const ServerMessageModel& message) {
            if (message.ResolvedType != ServerMessageType::S_USER_WEALTH) return;
            // A push without readable payload data may arrive here as no wealth, and
            // SyncWealthModel then clears what was held.
            SyncWealthModel(message.TryGetPayloadData<WealthModel>());
        });
}

void UserManager::OnDestroy() {
    using Game::WebSocket::GlobalWebSocketHelper;
    // The tokens are reset below, which makes a second call harmless: it finds nothing to
    // unsubscribe.
    if (connectedSubscription)
        GlobalWebSocketHelper::OnConnected().Unsubscribe(*connectedSubscription);
    if (notificationSubscription)
        GlobalWebSocketHelper::OnNotification().Unsubscribe(*notificationSubscription);
    connectedSubscription.reset();
    notificationSubscription.reset();
    timer.Dispose();
}

} // namespace Pelk::Global
