#include "app/ScriptedPlayer.h"

#include "app/DesktopApp.h"
#include "engine/loop/Time.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"

namespace Pomvex {

void ScriptedPlayer::PressOnBoard(float worldX) {
    MainSceneCenter* hub = MainSceneCenter::Instance();
    if (!hub || !hub->GameWorldPresenter || !hub->GameWorldPresenter->mainCamera) return;
    // Low on the board, clear of the HUD and the home screen's buttons.
    Engine::Vec3 p = hub->GameWorldPresenter->mainCamera->WorldToScreenPoint({worldX, -1.0f, 0});
    input_.PressAt({p.x, p.y});
    pressed_ = true;
}

void ScriptedPlayer::Update() {
    if (finished_) return;
    // The game starts once the splash has handed over (asking for the main scene's hub before it
    // exists would make an empty one), on a frame where the frames and the fixed steps line up as
    // at any other start (every sixth frame at 1/60 s against 0.02 s steps), so that one seed
    // plays the same game however long the start-up took.
    if (!started_ && !pressed_ &&
        (!DesktopApp::StartUpOver() || Engine::Time::frameCount() % 6 != 0))
        return;
    MainSceneCenter* hub = MainSceneCenter::Instance();
    if (!hub || !hub->GameWorldPresenter) return;
    GameWorldPresenter& board = *hub->GameWorldPresenter;

    if (pressed_) {
        input_.Release();
        pressed_ = false;
        return;
    }
    if (!started_) {
        // A press on the board starts a game (the first one may only lift the start overlay); the
        // release of the press that started it drops the first piece.
        if (board.IsPlaying)
            started_ = true;
        else if (hub->GameState == GameState::WaitingStart)
            PressOnBoard(0);
        if (!started_) return;
    }
    if (!board.IsPlaying) {
        finished_ = true;
        if (onFinished) onFinished();
        return;
    }
    if (board.hasFruitWaitingToThrowNow()) {
        std::uniform_real_distribution<float> x(-2.0f, 2.0f);
        PressOnBoard(x(aim_));
    }
}

} // namespace Pomvex
