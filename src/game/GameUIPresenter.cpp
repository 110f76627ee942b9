#include "src/game/GameUIPresenter.h"

void GameUIPresenter::RefreshView() {}
void GameUIPresenter::OnGameDead() {}
void GameUIPresenter::OnGameRevive() {}
