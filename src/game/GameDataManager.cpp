#include "src/game/GameDataManager.h"

#include "src/ads/ADHelper.h"
#include "src/foundation/SaveHelper.h"

namespace Game {

namespace {
// The game record is the last document of the save pass.
const Game::Helper::SaveHelper::Registration registration{
    Game::Helper::SaveHelper::Step::GameDataManager, [] { GameDataManager::Save(); }};
// The interstitial policy counts the games of this record.
const Pelk::Ads::ADHelper::GameCountRegistration gameCount{
    [] { return GameDataManager::Instance().GameCount(); }};
} // namespace

GameDataManager::SaveModel& GameDataManager::Model() {
    if (!tempModel) tempModel = SAVE_KEY.Load(SaveModel{});
    return *tempModel;
}

int GameDataManager::MaxScore() { return Model().maxScore; }
int GameDataManager::GameCount() { return Model().GameCount; }
int GameDataManager::MergeMaxFruitLevel() { return Model().mergeMaxFruitLevel; }

void GameDataManager::UpdateMaxScore(int score) {
    if (score > Model().maxScore) Model().maxScore = score;
}

void GameDataManager::UpdateMergeFruitMaxLevel(int fruitLevel) {
    if (fruitLevel > Model().mergeMaxFruitLevel) Model().mergeMaxFruitLevel = fruitLevel;
}

void GameDataManager::UpdateGameCount() { Model().GameCount += 1; }

void GameDataManager::Save() { SAVE_KEY.Save(Model()); }

} // namespace Game
