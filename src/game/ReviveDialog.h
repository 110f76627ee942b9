#pragma once
// ReviveDialog: opens when the board ends a game. It shows the score, the best score and a record
// hint, and offers to continue the game for a rewarded video or to give up, which leads to the
// game-over dialog. The revive button reacts from 0.7 s after the dialog appears, the give-up
// button from 1.5 s. One instance per game end, released when dismissed. Main thread only.
#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/ui/BaseDialog.h"

class ReviveDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "ReviveDialog";

    // Set by the template.
    Engine::Ref<Engine::Image> maskImg; // full-screen backdrop, animated to 45 % black
    Engine::Ref<Engine::Button> reviveBtn;
    Engine::Ref<Engine::Button> giveUpBtn;
    Engine::Ref<Engine::Text> curScoreTmp;
    Engine::Ref<Engine::Text> maxScoreTmp;
    Engine::Ref<Engine::Text> hintTmp;
    Engine::Ref<Engine::Text> giveUpHintTmp;
    Engine::Ref<Engine::Transform> reviveBtnContainer;
    // Run after a successful revive video, before the dialog closes.
    std::function<void()> OnContinueGame;
    // Run when the player gives up, before the game-over dialog opens.
    std::function<void()> OnGiveUpGame;

    ReviveDialog& Init(std::function<void()> onContinueGame, std::function<void()> onGiveUp);

    void Show() override { ShowImmediately(); }
    void Dismiss() override { DismissWithDestroy(); }

    // Score, best score and the record hint ("socre_breakthrough_hint" when the best equals the score).
    void RefreshView();
    void ShowAppearAnim();

    const Engine::Sequence& appearAnimation() const { return showAnimSeq; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnDismiss() override;

private:
    void OnReviveClicked();
    void OnGiveUpClicked();

    Engine::Sequence showAnimSeq;
};
