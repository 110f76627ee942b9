/*
 * Showing fills the score texts, asks for the interstitial and leaves the appear animation to the
 * ad callback. Closing asks the hub for the home state and stops the animation. All widgets are
 * optional: each is tested before use.
 */
#include "src/game/GameOverDialog.h"

#include <string>

#include "engine/tween/TransformTweens.h"
#include "engine/ui/UiTweens.h"
#include "src/ads/ADHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/game/GameDataManager.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/ui/ButtonExtension.h"

using Pelk::Ads::ADHelper;

void GameOverDialog::Awake() {
    BaseDialog::Awake();
    if (homeBtn) {
        ButtonExtension::ClickWithLog(*homeBtn, [this] {
            Game::Helper::GameHelper::PlayClickSoundAndVibration();
            ReturnHome();
            Dismiss();
        });
    }
}

void GameOverDialog::ReturnHome() {
    // A repeated request for the home state is ignored by the hub.
    if (MainSceneCenter* hub = MainSceneCenter::Instance())
        hub->ChangedGameState(GameState::WaitingStart);
}

void GameOverDialog::OnShow() {
    RefreshView();
    Engine::Ref<GameOverDialog> self(this);
    // The callback's result is ignored, so the animation plays whether or not an ad was shown. The
    // Ref is tested because the dialog may be gone by then.
    ADHelper::TryShow(ADHelper::PassiveADPlacementType::GameOver, [self](bool) {
        if (self) self->ShowAppearAnim();
    });
}

void GameOverDialog::OnDismiss() {
    ReturnHome();
    showAnimSeq.Kill();
}

void GameOverDialog::RefreshView() {
    MainSceneCenter* hub = MainSceneCenter::Instance();
    GameWorldPresenter* board = hub ? hub->GameWorldPresenter.Get() : nullptr;
    // Without a hub or board the score reads 0; the best score comes from the game record and
    // needs neither.
    if (curScoreTmp) curScoreTmp->SetText(std::to_string(board ? board->ScoreManager.Score : 0));
    if (maxScoreTmp)
        maxScoreTmp->SetText(std::to_string(Game::GameDataManager::Instance().MaxScore()));
}

void GameOverDialog::ShowAppearAnim() {
    if (hintTmp) hintTmp->transform().SetLocalScale({0, 0, 0});
    if (restartHintTmp) {
        restartHintTmp->transform().SetLocalScale({0, 0, 0});
        restartHintTmp->SetColor({0, 0, 0, 0});
    }
    showAnimSeq.Kill();
    showAnimSeq =
        Engine::Sequence::Create().SetUpdate(Engine::TimeKind::Unscaled).SetLink(gameObject());
    if (hintTmp)
        showAnimSeq.Insert(
            0, Engine::DOScale(hintTmp->transform(), 1.0f, 0.5).SetEase(Engine::Ease::OutBack));
    Engine::Ref<Engine::Text> restartHint = restartHintTmp;
    // The restart hint jumps to full size at 0.3 s while still transparent; the fade from 0.3 to
    // 0.6 s is what makes it appear.
    showAnimSeq.InsertCallback(0.3, [restartHint] {
        if (restartHint) restartHint->transform().SetLocalScale({1, 1, 1});
    });
    if (restartHintTmp)
        showAnimSeq.Insert(0.3, Engine::DOColor(*restartHintTmp, {1, 1, 1, 1}, 0.3));
}
