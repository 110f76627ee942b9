#pragma once
// Pelk::AppDynamicConfigManager: the dynamic gaming configuration the game server sends: extra A/B
// test entries, spotlight texts and the location of an entertainment resource file. The saved copy is
// read when the A/B values start; a fetch replaces the copy in memory and has the A/B values merge its
// entries, and the copy is saved when the app goes to the background after a fetch.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "engine/json/Json.h"
#include "src/account/ABManager.h"
#include "src/account/OrderedDictionary.h"
#include "src/account/RemoteLocationModel.h"
#include "src/foundation/SaveKey.h"
#include "src/foundation/Singleton.h"

namespace Pelk {

struct SpotlightConfig {
    std::string uniqueId;
    std::string title;
    std::string content;
    std::string keywordsStr;
    int32_t version = 0;
    bool nw = false;
};

POMVEX_JSON_FIELDS(SpotlightConfig, (uniqueId, "uid"), (title, "title"), (content, "content"),
                   (keywordsStr, "keywords"), (version, "version"), (nw, "nw"))

class AppDynamicConfigManager : public Pelk::Utility::Singleton<AppDynamicConfigManager> {
public:
    struct DynamicGamingSaveData {
        std::optional<Game::Models::RemoteLocationModel> EntertainmentSoResource;
        Game::Models::OrderedDictionary<Game::Manager::ABManager::ConfigForABTest> ABConfigs;
        Game::Models::OrderedDictionary<SpotlightConfig> SpotlightConfigDict;
    };

    static constexpr const char* FIRST_JUDGE_STAGE_WHITE = "first_judge_stage_white";
    static const Game::Save::SaveKey<DynamicGamingSaveData> SaveModel;
    static constexpr int kAutoLoadRounds = 100;
    static constexpr double kAutoLoadWaitSeconds = 10;

    // The document in memory, loaded from the saved copy on first read.
    DynamicGamingSaveData& CurrentDynamicGamingSaveData();
    void SetCurrentDynamicGamingSaveData(DynamicGamingSaveData data) {
        tmpDynamicGamingSaveData = std::move(data);
    }

    // Saves the document after a fetch of this process; otherwise nothing.
    void EnterBackground();
    // Requests the document; a reply replaces the copy in memory and the A/B values merge it. A server
    // error, or a reply without data, fails and changes nothing.
    Engine::Task<void> FetchAsync();
    // FetchAsync; a failure starts the retry loop instead.
    Engine::Task<void> DidFinishLaunchAsync();
    // Up to kAutoLoadRounds waits of kAutoLoadWaitSeconds, each followed by a fetch, until one succeeds.
    Engine::Task<void> AutoLoad();

    bool Fetched() const { return fetched; }
    bool IsAutoLoading() const { return isAutoLoading; }

private:
    std::optional<DynamicGamingSaveData> tmpDynamicGamingSaveData;
    bool fetched = false;
    bool isAutoLoading = false;
};

POMVEX_JSON_FIELDS(AppDynamicConfigManager::DynamicGamingSaveData,
                   (EntertainmentSoResource, "entertainment_so_resource", SkipNull),
                   (ABConfigs, "ab_configs"), (SpotlightConfigDict, "spotlight_config"))

} // namespace Pelk
