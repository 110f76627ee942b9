/*
 * Offers a finished game a second chance: a rewarded video continues it, giving up leads to the
 * game-over dialog. Init stores the two outcomes as callbacks, Awake wires the buttons, and OnShow
 * fills in the scores before starting the timed appearance, which holds both buttons back until
 * their moment. Dismissing stops that sequence.
 */
#include "src/game/ReviveDialog.h"

#include <exception>
#include <string>

#include "engine/tween/TransformTweens.h"
#include "engine/ui/UiTweens.h"
#include "src/ads/ADHelper.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/game/GameDataManager.h"
#include "src/game/GameOverDialog.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/ui/ButtonExtension.h"
#include "src/ui/DialogManager.h"
#include "src/ui/I18N.h"

using Pelk::Ads::ADHelper;

namespace {

void SetButtonReacts(const Engine::Ref<Engine::Button>& button, bool reacts) {
    if (button) button->SetEnabled(reacts);
}

} // namespace

// Call it before the player can press a button. Either callback may be empty, in which case that
// step is skipped and the dialog still closes. Returns the dialog so that calls can be chained.
ReviveDialog& ReviveDialog::Init(std::function<void()> onContinueGame,
                                 std::function<void()> onGiveUp) {
    OnContinueGame = std::move(onContinueGame);
    OnGiveUpGame = std::move(onGiveUp);
    return *this;
}

void ReviveDialog::Awake() {
    BaseDialog::Awake();
    if (reviveBtn) ButtonExtension::ClickWithLog(*reviveBtn, [this] { OnReviveClicked(); });
    if (giveUpBtn) ButtonExtension::ClickWithLog(*giveUpBtn, [this] { OnGiveUpClicked(); });
}

void ReviveDialog::OnReviveClicked() {
    Game::Helper::GameHelper::PlayClickSoundAndVibration();
    // The video's result comes through a callback, and the dialog may be gone by then; the Ref
    // lets the callback notice this where a plain this could not.
    Engine::Ref<ReviveDialog> self(this);
    ADHelper::TryShow(ADHelper::ManualADPlacementType::Revive, [self](bool rewarded) {
        // A video that failed or was not watched to the end leaves the dialog as it is.
        if (!rewarded || !self) return;
        if (self->OnContinueGame) self->OnContinueGame();
        self->Dismiss();
    });
}

void ReviveDialog::OnGiveUpClicked() {
    Game::Helper::GameHelper::PlayClickSoundAndVibration();
    // The give-up callback runs before the game-over dialog is fetched, so whatever it does is
    // done by the time that dialog shows.
    if (OnGiveUpGame) OnGiveUpGame();
    Dismiss();
    try {
        DialogManager::GetDialog<GameOverDialog>()->Show();
    } catch (...) {
        // Without a game-over template the way home is the hub's home state; the fault is reported.
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
        if (MainSceneCenter* hub = MainSceneCenter::Instance())
            hub->ChangedGameState(GameState::WaitingStart);
    }
}

void ReviveDialog::OnShow() {
    RefreshView();
    ShowAppearAnim();
}

// Stops a sequence still running, so that its later callbacks do not enable buttons on a dialog
// already dismissed.
void ReviveDialog::OnDismiss() { showAnimSeq.Kill(); }

void ReviveDialog::RefreshView() {
    MainSceneCenter* hub = MainSceneCenter::Instance();
    GameWorldPresenter* board = hub ? hub->GameWorldPresenter.Get() : nullptr;
    // Without a hub or a board the score counts as 0.
    const int score = board ? board->ScoreManager.Score : 0;
    const int maxScore = Game::GameDataManager::Instance().MaxScore();
    if (curScoreTmp) curScoreTmp->SetText(std::to_string(score));
    if (maxScoreTmp) maxScoreTmp->SetText(std::to_string(maxScore));
    // The best score follows every score change, so equal means this game set or tied the record.
    if (hintTmp)
        hintTmp->SetText(I18N::Text(maxScore == score ? "socre_breakthrough_hint"
                                                      : "socre_not_breakthrough_hint"));
}

// Puts everything into its hidden start state, then plays this timeline in seconds: mask fade 0 to
// 0.3, revive button and best score 0.3 to 0.6, hint 0.3 to 0.7, revive enabled at 0.7, give-up
// text 1.2 to 1.5, give up enabled at 1.5. Changing one time means checking the others.
void ReviveDialog::ShowAppearAnim() {
    const Engine::Vec3 zero{0, 0, 0};
    SetButtonReacts(reviveBtn, false);
    SetButtonReacts(giveUpBtn, false);
    if (reviveBtnContainer) reviveBtnContainer->SetLocalScale(zero);
    if (maskImg) maskImg->SetColor({0, 0, 0, 0});
    if (maxScoreTmp) maxScoreTmp->transform().SetLocalScale(zero);
    if (hintTmp) hintTmp->transform().SetLocalScale(zero);
    if (giveUpHintTmp) {
        giveUpHintTmp->transform().SetLocalScale(zero);
        giveUpHintTmp->SetColor({0, 0, 0, 0});
    }

    // An earlier run must end first, or two sequences would drive the same elements.
    showAnimSeq.Kill();
    // Unscaled time keeps the dialog appearing even when the game's time scale is 0, and the link
    // ties the sequence to this object's lifetime.
    showAnimSeq =
        Engine::Sequence::Create().SetUpdate(Engine::TimeKind::Unscaled).SetLink(gameObject());
    if (maskImg) showAnimSeq.Insert(0, Engine::DOColor(*maskImg, {0, 0, 0, 0.45f}, 0.3));
    if (reviveBtnContainer)
        showAnimSeq.Insert(0.3, Engine::DOScale(*reviveBtnContainer, 1.0f, 0.3));
    if (maxScoreTmp) showAnimSeq.Insert(0.3, Engine::DOScale(maxScoreTmp->transform(), 1.0f, 0.3));
    if (hintTmp)
        showAnimSeq.Insert(
            0.3, Engine::DOScale(hintTmp->transform(), 1.0f, 0.4).SetEase(Engine::Ease::OutBack));
    // The callbacks capture copies of the Refs and not this, and check them when they fire.
    Engine::Ref<Engine::Button> revive = reviveBtn, giveUp = giveUpBtn;
    showAnimSeq.InsertCallback(0.7, [revive] { SetButtonReacts(revive, true); });
    Engine::Ref<Engine::Text> giveUpHint = giveUpHintTmp;
    // The text jumps to full size here while still transparent, so only the colour fade that
    // starts at the same moment is seen.
    showAnimSeq.InsertCallback(1.2, [giveUpHint] {
        if (giveUpHint) giveUpHint->transform().SetLocalScale({1, 1, 1});
    });
    if (giveUpHintTmp) showAnimSeq.Insert(1.2, Engine::DOColor(*giveUpHintTmp, {1, 1, 1, 1}, 0.3));
    showAnimSeq.InsertCallback(1.5, [giveUp] { SetButtonReacts(giveUp, true); });
}
