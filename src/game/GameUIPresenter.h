#pragma once
// GameUIPresenter: the in-game HUD — score, next-piece preview, shake button and evolution chart.
#include "engine/core/Behaviour.h"

class GameUIPresenter : public Engine::MonoBehaviour {
public:
    void RefreshView();
    void OnGameDead();
    void OnGameRevive();
};
