#pragma once
// MainSceneCenter: the main scene's hub. It knows the board, the HUD and the home screen, keeps the
// game state, and on a state change starts or prepares the board and swaps home screen and HUD.
#include "engine/core/Ref.h"
#include "src/foundation/SingletonMono.h"

class GameWorldPresenter;
class GameUIPresenter;
class MainUIPresenter;

enum class GameState : int { UnKnow = -1, WaitingStart = 0, Loading = 1, Gaming = 2, Reviving = 3 };

class MainSceneCenter : public Pelk::Utility::SingletonMono<MainSceneCenter> {
public:
    static constexpr const char* kTypeFullName = "MainSceneCenter";

    Engine::Ref<::GameWorldPresenter> GameWorldPresenter;
    Engine::Ref<::GameUIPresenter> GameUIPresenter;
    Engine::Ref<::MainUIPresenter> MainUIPresenter;
    ::GameState GameState = ::GameState::UnKnow;

    void ChangedGameState(::GameState gameState);

protected:
    void Awake() override;
};
