#pragma once
// ScoreManager: the current game's score. Every change also offers the score to the game record
// as a possible best score. Main thread only.
#include "engine/core/Event.h"

namespace Game {

class ScoreManager {
public:
    int Score = 0;
    Engine::Event<> OnScoreChanged;

    void AddScore(int score);
    void OnStartNewGame();
    void OnGameDead() {}
};

} // namespace Game
