#pragma once
// Pelk::Global::PrivilegeManager: the privilege definitions by id and the rights the user's privileges
// grant now. A privilege counts through its definition's rights; the skip-passive-ads right keeps
// interstitials and the banner away (the ad facade reads SkipPassiveAD) and hides a showing banner at
// once, through the collaborator the start-up gives (the ad facade sits above the account layer).
// The save pass keeps the definitions. Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/json/Json.h"
#include "src/account/PrivilegeModels.h"
#include "src/account/RewardsRespModel.h"
#include "src/foundation/SaveKey.h"
#include "src/foundation/Singleton.h"
#include "src/net/ServerErrorModel.h"

namespace Pelk::Global {

class PrivilegeManager : public Pelk::Utility::Singleton<PrivilegeManager> {
public:
    using InfoDict = std::map<std::string, Game::Models::SinglePrivilegeInfoModel>;
    using ErrorAction = std::function<void(const Game::WebSocket::ServerErrorModel&)>;
    struct SaveModel {
        std::optional<InfoDict> privilegeInfoDict;
    };

    // What the manager tells the layers above it.
    struct Collaborators {
        // ADHelper::HideBanner(false): a showing banner goes as the skip-passive-ads right is granted.
        std::function<void()> hideBanner{};
    };
    static void SetCollaborators(Collaborators collaborators);

    static constexpr const char* PRIVILEGE_ID_NO_AD = "privilege_no_ad";
    static const Game::Save::SaveKey<SaveModel> SAVE_KEY;
    static constexpr int kAutoLoadRounds = 100;
    static constexpr double kAutoLoadWaitSeconds = 10;

    bool SkipPassiveAD() const { return skipPassiveAD; }
    const InfoDict& PrivilegeInfoDict() const { return privilegeInfoDict; }
    InfoDict& PrivilegeInfoDict() { return privilegeInfoDict; }
    const std::map<Game::Models::RightsType, Game::Models::RightsModel>& RightsDict() const {
        return rightsDict;
    }

    // Recomputes the rights from the user's privileges and their known definitions.
    void UpdateRights();
    // Whether the id's definition is unknown or carries another version tag.
    bool NeedRefresh(const std::string& privilegeID, const std::optional<std::string>& tag) const;
    // The save pass's step: the definitions, when the manager exists.
    static void Save();
    // The saved document, loaded on first read.
    const SaveModel& SavedModel();

    Engine::Task<void> FetchAtSplash();
    Engine::Task<void> AutoLoad();
    Engine::Task<void> GetPrivilegeInfoAtSplash();
    Engine::Task<void> GetPrivilegeInfo(std::string id, std::optional<std::string> tag,
                                        std::function<void()> onSucceed, ErrorAction onError);
    // tags pairs with ids by position and has at least as many entries.
    Engine::Task<void> GetPrivilegeInfo(std::vector<std::string> ids,
                                        std::vector<std::optional<std::string>> tags,
                                        std::function<void()> onSucceed, ErrorAction onError);
    // Claims a privilege's reward; onSucceed gets the reply data (none for a reply without data).
    Engine::Task<void> ClaimRewards(
        std::string privilegeID, std::string claimID,
        std::function<void(const std::optional<Game::Models::RewardsRespModel>&)> onSucceed,
        ErrorAction onError);

    bool Fetched() const { return fetched; }

private:
    std::optional<SaveModel> saveModel;
    void TakeDefinitions(const std::optional<InfoDict>& definitions);

    InfoDict privilegeInfoDict;
    std::map<Game::Models::RightsType, Game::Models::RightsModel> rightsDict;
    bool skipPassiveAD = false;
    bool fetched = false;
};

POMVEX_JSON_FIELDS(PrivilegeManager::SaveModel, (privilegeInfoDict, "privilege_info_dict"))

} // namespace Pelk::Global
