/*
 * Keeps the HUD in step with the board in two ways: event subscriptions made in Awake report
 * changes, and RefreshView reads the current values when a game is entered. Both end in the same
 * two handlers, OnScoreChanged and OnNextFruitChanged. Game over and revive only switch the
 * controls and the chart on or off, while ShowAppearAnim also scales the controls up from zero.
 */
#include "src/game/GameUIPresenter.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "src/ads/ADHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/game/SkinLoader.h"
#include "src/game/WheelOfEvolutionPresenter.h"
#include "src/ui/ButtonExtension.h"

using Pelk::Ads::ADHelper;

GameWorldPresenter* GameUIPresenter::Board() {
    // Looked up afresh on each call; null when either the hub or its board is absent, so callers
    // test the result.
    MainSceneCenter* hub = MainSceneCenter::Instance();
    return hub ? hub->GameWorldPresenter.Get() : nullptr;
}

void GameUIPresenter::Awake() {
    if (shakeBtn) {
        ButtonExtension::ClickWithLog(*shakeBtn, [] {
            Game::Helper::GameHelper::PlayClickSoundAndVibration();
            ADHelper::TryShow(ADHelper::ManualADPlacementType::Shake, [](bool rewarded) {
                // The board is looked up when the video ends: the game may have gone meanwhile.
                if (!rewarded) return;
                if (GameWorldPresenter* board = Board()) board->ShakeFruit();
            });
        });
    }
    // The board must already be in the hub here: without one no subscription is made, and the
    // score and preview then change only when the handlers are called directly.
    if (GameWorldPresenter* board = Board()) {
        subscribedBoard = board;
        Engine::Ref<GameUIPresenter> self(this);
        scoreSubscription = board->ScoreManager.OnScoreChanged.Subscribe([self] {
            if (self) self->OnScoreChanged();
        });
        nextFruitSubscription =
            board->FruitManager.OnNextFruitChanged.Subscribe([self](Game::FruitLevel level) {
                if (self) self->OnNextFruitChanged(level);
            });
    }
}

void GameUIPresenter::OnDestroy() {
    // The hub is only asked whether it exists, never made; a board that is gone took its events along.
    if (MainSceneCenter::IsNull()) return;
    // The ids belong to the events of the board they were made on, so that board is used here and
    // not whichever one the hub holds now.
    if (GameWorldPresenter* board = subscribedBoard.Get()) {
        board->ScoreManager.OnScoreChanged.Unsubscribe(scoreSubscription);
        board->FruitManager.OnNextFruitChanged.Unsubscribe(nextFruitSubscription);
    }
}

void GameUIPresenter::RefreshView() {
    // Events report only later changes, so the handlers are called by hand to show the values that
    // already stand.
    OnScoreChanged();
    if (GameWorldPresenter* board = Board())
        if (Game::Fruit* next = board->FruitManager.NextFruit.Get())
            OnNextFruitChanged(next->FruitLevel);
    if (wheelOfEvolutionPresenter) wheelOfEvolutionPresenter->OnSkinChanged();
    ShowAppearAnim();
}

void GameUIPresenter::OnScoreChanged() {
    GameWorldPresenter* board = Board();
    if (!board || !scoreTmp) return;
    scoreTmp->SetText(std::to_string(board->ScoreManager.Score));
}

void GameUIPresenter::OnNextFruitChanged(Game::FruitLevel fruitLevel) {
    if (!nextFruitImg) return;
    // With no skin or no entry the sprite is left alone, and the colour step below still decides
    // whether the image can be seen.
    if (const auto& skin = Game::SkinLoader::CurSkinAssetSo)
        if (const Game::SingleFruitAssetModel* look = skin->FindFruit(fruitLevel)) {
            nextFruitImg->SetSprite(look->sprite);
            nextFruitImg->SetPreserveAspect(true);
        }
    // An image without a picture would draw a white square.
    nextFruitImg->SetColor(nextFruitImg->sprite() ? Engine::Color{1, 1, 1, 1}
                                                  : Engine::Color{0, 0, 0, 0});
}

// The score text is not switched here, so it stays on screen after the game ends.
void GameUIPresenter::SetControlsActive(bool active) {
    if (nextFruitImg) nextFruitImg->gameObject().SetActive(active);
    if (shakeBtn) shakeBtn->gameObject().SetActive(active);
}

void GameUIPresenter::OnGameDead() {
    SetControlsActive(false);
    SetWheelOfEvolutionVisible(false);
}

void GameUIPresenter::OnGameRevive() {
    SetControlsActive(true);
    SetWheelOfEvolutionVisible(true);
}

void GameUIPresenter::SetWheelOfEvolutionVisible(bool visible) {
    if (wheelOfEvolutionPresenter) wheelOfEvolutionPresenter->gameObject().SetActive(visible);
}

void GameUIPresenter::ShowAppearAnim() {
    SetWheelOfEvolutionVisible(true);
    // A previous game over may have left the controls inactive, so they are switched on before
    // being scaled.
    SetControlsActive(true);
    const Engine::Vec3 zero{0, 0, 0};
    if (nextFruitImg) nextFruitImg->transform().SetLocalScale(zero);
    if (shakeBtn) shakeBtn->transform().SetLocalScale(zero);
    if (scoreTmp) scoreTmp->transform().SetLocalScale(zero);

    appearAnimSeq.Kill();
    appearAnimSeq =
        Engine::Sequence::Create().SetUpdate(Engine::TimeKind::Unscaled).SetLink(gameObject());
    // The steps overlap: the preview grows from 0 to 0.4 s, the score from 0.2 to 0.5 s and the
    // shake button from 0.4 to 0.8 s.
    if (nextFruitImg)
        appearAnimSeq.Insert(0, Engine::DOScale(nextFruitImg->transform(), 1.0f, 0.4));
    if (shakeBtn) appearAnimSeq.Insert(0.4, Engine::DOScale(shakeBtn->transform(), 1.0f, 0.4));
    if (scoreTmp) appearAnimSeq.Insert(0.2, Engine::DOScale(scoreTmp->transform(), 1.0f, 0.3));
}
