/*
 * Switches the main scene between home screen and game: Awake enters WaitingStart, and entering
 * WaitingStart or Gaming first prepares or starts the board, then swaps the two screens.
 */
#include "src/game/MainSceneCenter.h"

#include "src/game/GameUIPresenter.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainUIPresenter.h"

void MainSceneCenter::Awake() { ChangedGameState(::GameState::WaitingStart); }

void MainSceneCenter::ChangedGameState(::GameState gameState) {
    // Repeating the current state does nothing, so a running game is not started again. The
    // initial UnKnow lets Awake's WaitingStart through.
    if (gameState == GameState) return;
    GameState = gameState;
    switch (gameState) {
        case ::GameState::Gaming:
            if (GameWorldPresenter) GameWorldPresenter->StartNewGame();
            if (GameUIPresenter) {
                GameUIPresenter->gameObject().SetActive(true);
                GameUIPresenter->RefreshView();
            }
            if (MainUIPresenter) MainUIPresenter->gameObject().SetActive(false);
            break;
        case ::GameState::WaitingStart:
            if (GameWorldPresenter) GameWorldPresenter->PrepareGame();
            if (GameUIPresenter) GameUIPresenter->gameObject().SetActive(false);
            if (MainUIPresenter) MainUIPresenter->gameObject().SetActive(true);
            break;
        // Loading and Reviving are only stored; board and screens stay as they are.
        default:
            break;
    }
}
