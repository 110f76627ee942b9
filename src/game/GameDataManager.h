#pragma once
// GameDataManager: the game record (best score, games started, highest level reached by a merge),
// kept as one JSON document under "ZB.WQ.GameDataManager". Values change only in the cached
// document; the save pass writes it. Main thread only.
#include <optional>
#include <string>

#include "engine/json/Json.h"
#include "src/foundation/SaveKey.h"
#include "src/foundation/Singleton.h"

namespace Game {

class GameDataManager : public Pelk::Utility::Singleton<GameDataManager> {
public:
    struct SaveModel {
        int mergeMaxFruitLevel = 1;
        int maxScore = 0;
        int GameCount = 0;
        std::optional<std::string> curSkinId; // never set; written as null
    };

    static inline const Game::Save::SaveKey<SaveModel> SAVE_KEY{"ZB.WQ.GameDataManager"};

    int MaxScore();
    int GameCount();
    int MergeMaxFruitLevel();
    void UpdateMaxScore(int score);
    void UpdateMergeFruitMaxLevel(int fruitLevel);
    void UpdateGameCount();
    void SetCurSkinId(const std::string& skinId) { (void)skinId; }
    std::string GetCurSkinId() const { return "Pomvex"; }
    static void Save();
    // Forgets the cached document, so that the next read loads it again (a new process, in tests).
    static void ResetCache() { tempModel.reset(); }

private:
    static SaveModel& Model();
    static inline std::optional<SaveModel> tempModel;
};

POMVEX_JSON_FIELDS(GameDataManager::SaveModel, (mergeMaxFruitLevel, "merge_max_fruit_level"),
                   (maxScore, "max_score"), (GameCount, "game_count"), (curSkinId, "cur_skin_id"))

} // namespace Game
