#pragma once
// GameOverDialog: closes a game after the player gave up. It shows the final score and the best
// score, offers the game-over interstitial and plays its appear animation once the ad facade
// reports back; its button, and any other way of closing it, returns to the home screen with a
// fresh board. One instance per game, released when dismissed. Main thread only.
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/ui/BaseDialog.h"

class GameOverDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "GameOverDialog";

    // Set by the template.
    Engine::Ref<Engine::Button> homeBtn;
    Engine::Ref<Engine::Text> hintTmp;
    Engine::Ref<Engine::Text> restartHintTmp;
    Engine::Ref<Engine::Text> curScoreTmp;
    Engine::Ref<Engine::Text> maxScoreTmp;

    void Show() override { ShowImmediately(); }
    void Dismiss() override { DismissWithDestroy(); }

    void RefreshView();
    void ShowAppearAnim();

    const Engine::Sequence& appearAnimation() const { return showAnimSeq; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnDismiss() override;

private:
    static void ReturnHome();

    Engine::Sequence showAnimSeq;
};
