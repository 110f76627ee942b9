/*
 * Keeps privilege definitions by id and derives the current rights from them and the privileges in
 * the user's wealth. Definitions come from the saved document at splash and from socket replies,
 * which are merged into the same map; the rights are then recomputed from that map. The splash
 * fetch hands over to a background retry loop when it fails, and both stop at the shared fetched
 * flag. The on-demand requests skip ids whose version tag is already current.
 */
#include "src/account/PrivilegeManager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/async/Scheduler.h"
#include "src/account/SocketReply.h"
#include "src/account/UserManager.h"
#include "src/foundation/GameUtilities.h"
#include "src/foundation/SaveHelper.h"

namespace Pelk::Global {

namespace {

const Game::Helper::SaveHelper::Registration saveStep{
    Game::Helper::SaveHelper::Step::PrivilegeManager, [] { PrivilegeManager::Save(); }};

using Game::WebSocket::ClientMessageType;
using InfoReply = SocketReply<PrivilegeManager::InfoDict>;

// Function-local static, so it is constructed on first use and does not depend on the
// initialisation order of other static objects.
PrivilegeManager::Collaborators& collaborators() {
    static PrivilegeManager::Collaborators held;
    return held;
}

// Builds the comma-separated id list the request carries: {"a", "b"} gives "a,b".
std::string Join(const std::vector<std::string>& ids) {
    std::string joined;
    for (const std::string& id : ids) joined += (joined.empty() ? "" : ",") + id;
    return joined;
}

} // namespace

void PrivilegeManager::SetCollaborators(Collaborators value) { collaborators() = std::move(value); }

const Game::Save::SaveKey<PrivilegeManager::SaveModel> PrivilegeManager::SAVE_KEY{
    "ZB.WQ.PrivilegeManager"};

// The document is loaded once and then cached; Save writes the live map and leaves this copy as it
// was loaded.
const PrivilegeManager::SaveModel& PrivilegeManager::SavedModel() {
    if (!saveModel) saveModel = SAVE_KEY.Load({});
    return *saveModel;
}

void PrivilegeManager::Save() {
    // Instance() is only reached when the manager already exists, so a save pass does not write an
    // empty map over the stored definitions.
    if (IsNull()) return;
    SAVE_KEY.Save(SaveModel{Instance().privilegeInfoDict});
}

// Rebuilds from nothing, so a right disappears once no held privilege grants it. Without wealth
// the result is no rights at all. When two privileges grant the same type, the later one in the
// wealth's list wins.
void PrivilegeManager::UpdateRights() {
    rightsDict.clear();
    skipPassiveAD = false;
    const std::optional<UserManager::WealthModel>& wealth = UserManager::Wealth();
    if (!wealth) return;
    for (const Game::Models::PrivilegeModel& privilege : wealth->Privileges) {
        auto definition = privilegeInfoDict.find(privilege.Id);
        // A held privilege with no known definition grants nothing until its definition arrives
        // and the rights are recomputed.
        if (definition == privilegeInfoDict.end()) continue;
        for (const Game::Models::RightsModel& right : definition->second.Rights) {
            rightsDict[right.Type] = right;
            if (right.Type == Game::Models::RightsType::SkipPassiveAd) {
                skipPassiveAD = true;
                if (collaborators().hideBanner) collaborators().hideBanner();
            }
        }
    }
}

bool PrivilegeManager::NeedRefresh(const std::string& privilegeID,
                                   const std::optional<std::string>& tag) const {
    auto known = privilegeInfoDict.find(privilegeID);
    // The tags are compared as optionals: two missing tags match, while a missing tag differs from
    // any present one.
    return known == privilegeInfoDict.end() || known->second.VTag != tag;
}

void PrivilegeManager::TakeDefinitions(const std::optional<InfoDict>& definitions) {
    if (!definitions) return;
    // Merges by id: definitions absent from the reply stay, so a reply for a few ids does not drop
    // the others.
    for (const auto& [id, definition] : *definitions) privilegeInfoDict[id] = definition;
}

Engine::Task<void> PrivilegeManager::GetPrivilegeInfoAtSplash() {
    InfoReply reply = co_await InfoReply::Send(ClientMessageType::C_PRIVILEGE_INFO);
    // Throwing lets FetchAtSplash and AutoLoad treat an error reply like any other failure;
    // fetched stays false, so the retries go on.
    if (reply.IsErrorReply()) throw std::runtime_error(reply.Error->Message);
    TakeDefinitions(reply.Data);
    fetched = true;
    UpdateRights();
}

Engine::Task<void> PrivilegeManager::FetchAtSplash() {
    // Saved definitions go in first, so they remain available if the fetch fails.
    if (SavedModel().privilegeInfoDict) privilegeInfoDict = *SavedModel().privilegeInfoDict;
    bool failed = false;
    try {
        co_await GetPrivilegeInfoAtSplash();
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) AutoLoad().Forget();
}

// Waits before each attempt: at most 100 rounds of 10 seconds, about 1000 seconds of waiting.
Engine::Task<void> PrivilegeManager::AutoLoad() {
    for (int round = 0; round < kAutoLoadRounds && !fetched; ++round) {
        co_await Engine::Delay(kAutoLoadWaitSeconds);
        // Another fetch may have succeeded during the wait, so the flag is checked again before
        // sending.
        if (fetched) break;
        try {
            co_await GetPrivilegeInfoAtSplash();
        } catch (const std::exception&) {
            // The next round tries again.
        }
    }
}

Engine::Task<void> PrivilegeManager::GetPrivilegeInfo(std::string id,
                                                      std::optional<std::string> tag,
                                                      std::function<void()> onSucceed,
                                                      ErrorAction onError) {
    if (!NeedRefresh(id, tag)) {
        if (onSucceed) onSucceed();
        co_return;
    }
    Engine::Json payload = Engine::Json::object();
    payload["ids"] = id;
    InfoReply reply =
        co_await InfoReply::Send(ClientMessageType::C_PRIVILEGE_INFO, std::move(payload));
    if (reply.IsErrorReply()) {
        if (onError) onError(*reply.Error);
        co_return;
    }
    TakeDefinitions(reply.Data);
    if (onSucceed) onSucceed();
    UpdateRights();
}

Engine::Task<void> PrivilegeManager::GetPrivilegeInfo(std::vector<std::string> ids,
                                                      std::vector<std::optional<std::string>> tags,
                                                      std::function<void()> onSucceed,
                                                      ErrorAction onError) {
    std::vector<std::string> needed;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::optional<std::string> tag = i < tags.size() ? tags[i] : std::nullopt;
        // Skips current ids and repeats: with "a" unknown and "b" current, {"a", "a", "b"}
        // requests only "a".
        if (!NeedRefresh(ids[i], tag) ||
            std::find(needed.begin(), needed.end(), ids[i]) != needed.end())
            continue;
        needed.push_back(ids[i]);
    }
    if (needed.empty()) {
        if (onSucceed) onSucceed();
        co_return;
    }
    Engine::Json payload = Engine::Json::object();
    payload["ids"] = Join(needed);
    InfoReply reply =
        co_await InfoReply::Send(ClientMessageType::C_PRIVILEGE_INFO, std::move(payload));
    if (reply.IsErrorReply()) {
        if (onError) onError(*reply.Error);
        co_return;
    }
    TakeDefinitions(reply.Data);
    UpdateRights();
    if (onSucceed) onSucceed();
}

Engine::Task<void> PrivilegeManager::ClaimRewards(
    std::string privilegeID, std::string claimID,
    std::function<void(const std::optional<Game::Models::RewardsRespModel>&)> onSucceed,
    ErrorAction onError) {
    using Reply = SocketReply<Game::Models::RewardsRespModel>;
    Engine::Json payload = Engine::Json::object();
    payload["id"] = privilegeID;
    payload["claim_id"] = claimID;
    Reply reply = co_await Reply::Send(ClientMessageType::C_PRIVILEGE_REWARD, std::move(payload));
    if (reply.IsErrorReply()) {
        if (onError) onError(*reply.Error);
        co_return;
    }
    // Refreshes the definition before the rewards are dealt. The empty tag forces a request when
    // the known definition carries one, and with no callbacks an error reply here does not stop
    // the claim.
    co_await GetPrivilegeInfo(privilegeID, std::nullopt, nullptr, nullptr);
    if (reply.HasData() && reply.Data->Rewards)
        Pelk::Utility::GameUtilities::DealRewards(&*reply.Data->Rewards);
    if (onSucceed) onSucceed(reply.Data);
}

} // namespace Pelk::Global
