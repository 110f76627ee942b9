#pragma once
// TransitionDialog: a loading curtain between screens. PlayCloseAnim covers the screen with a
// logo-shaped mask and starts a download bar; PlayOpenAnim fills the bar, opens the mask again and
// dismisses the dialog. It stays alive and is reused. Main thread only.
#include <memory>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/ui/BaseDialog.h"

class TransitionDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "TransitionDialog";

    Engine::Ref<Engine::Transform> maskLogoTrans;
    Engine::Ref<Engine::Image> logo;
    Engine::Ref<Engine::Image> logoMaskImg;
    std::shared_ptr<Engine::Sprite> logoMask1;
    std::shared_ptr<Engine::Sprite> logoMask2;
    Engine::Ref<Engine::GameObject> progressBar;
    Engine::Ref<Engine::Image> progressSlider;
    Engine::Ref<Engine::Text> progressTmp;

    // Completes once the screen is covered (0.6 s).
    Engine::Task<void> PlayCloseAnim();
    // Completes once the mask is open again and the dialog dismissing.
    Engine::Task<void> PlayOpenAnim();
    void ShowProgressBar();
    // Animates the bar's fill to endValue (0..1) in animTime seconds.
    void RefreshProgress(float endValue, float animTime);

    // "Downloading...46%" for a fill of 0.456: the fill rounded to two decimals (halves to even).
    static std::string ProgressText(float fill);

    void Show() override { ShowWithScale(); }
    void Dismiss() override { DismissWithScale(); }

    const Engine::Sequence& closeAnimation() const { return closeAnimSeq; }
    const Engine::Sequence& openAnimation() const { return openAnimSeq; }

protected:
    void OnShow() override {}
    void OnDismiss() override {}

private:
    void SetBarScale(float scale);
    float Fill() const;

    Engine::Sequence closeAnimSeq;
    Engine::Sequence openAnimSeq;
    Engine::Tween progressTween;
};
