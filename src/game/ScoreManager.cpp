/*
 * AddScore updates the best score before raising OnScoreChanged, so a listener that reads the
 * record finds this total counted.
 */
#include "src/game/ScoreManager.h"

#include "src/game/GameDataManager.h"

namespace Game {

void ScoreManager::AddScore(int score) {
    Score += score;
    GameDataManager::Instance().UpdateMaxScore(Score);
    OnScoreChanged.Raise();
}

void ScoreManager::OnStartNewGame() {
    Score = 0;
    OnScoreChanged.Raise();
}

} // namespace Game
