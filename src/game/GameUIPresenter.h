#pragma once
// GameUIPresenter: the in-game HUD — the score, the next-piece preview, the shake button and the
// evolution chart. It follows the board's score and next piece, hides its game controls while a
// game is over, and plays an appear animation when a game starts. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/game/FruitLevel.h"

class GameWorldPresenter;
class WheelOfEvolutionPresenter;

class GameUIPresenter : public Engine::MonoBehaviour {
public:
    // Set when the scene is built.
    Engine::Ref<Engine::Text> scoreTmp;
    Engine::Ref<Engine::Image> nextFruitImg;
    Engine::Ref<Engine::Button> shakeBtn;
    Engine::Ref<::WheelOfEvolutionPresenter> wheelOfEvolutionPresenter;

    // Entering a game: score, preview of the board's next piece, chart picture, appear animation.
    void RefreshView();
    // The score text becomes the board's score.
    void OnScoreChanged();
    // The preview shows the skin's picture of the level; a level the skin lacks keeps the old one.
    void OnNextFruitChanged(Game::FruitLevel fruitLevel);
    // The game-over look hides the preview, the chart and the shake button; revive shows them again.
    void OnGameDead();
    void OnGameRevive();
    void SetWheelOfEvolutionVisible(bool visible);
    void ShowAppearAnim();

    // The running appear animation (read by tests).
    const Engine::Sequence& appearAnimation() const { return appearAnimSeq; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static GameWorldPresenter* Board();
    void SetControlsActive(bool active);

    Engine::Sequence appearAnimSeq;
    // The board the two subscriptions were made on; they are removed only while it lives.
    Engine::Ref<GameWorldPresenter> subscribedBoard;
    Engine::Event<>::Id scoreSubscription = 0;
    Engine::Event<Game::FruitLevel>::Id nextFruitSubscription = 0;
};
