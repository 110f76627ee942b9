/*
 * Builds the delayed spinner and mask fade as one sequence on each showing, and drops it on
 * dismissal.
 */
#include "src/ui/WaitingDialog.h"

#include "engine/ui/UiTweens.h"

WaitingDialog& WaitingDialog::Init(float maskAppearDelay, float loadingIconDelay) {
    // The delays are read while OnShow builds the sequence, so they must be set before the dialog
    // is shown.
    maskAppearDelayTime = maskAppearDelay;
    loadingIconDelayTime = loadingIconDelay;
    return *this;
}

void WaitingDialog::OnShow() {
    if (loadingObj) loadingObj->SetActive(false);
    if (mask) mask->SetColor({0, 0, 0, 0});
    sequence.Kill();
    Engine::Ref<Engine::GameObject> spinner = loadingObj;
    sequence = Engine::Sequence::Create()
                   .SetEase(Engine::Ease::Linear)
                   .SetUpdate(Engine::TimeKind::Unscaled)
                   .SetLink(gameObject());
    sequence.AppendInterval(loadingIconDelayTime).AppendCallback([spinner] {
        if (spinner) spinner->SetActive(true);
    });
    // This delay counts from the spinner, not from the showing: Init(0.5, 1) shows the spinner at
    // 1 s and darkens the mask from 1.5 s to 2.5 s.
    sequence.AppendInterval(maskAppearDelayTime);
    if (mask) sequence.Append(Engine::DOFade(*mask, 0.5f, 1.0).SetEase(Engine::Ease::Linear));
}

void WaitingDialog::OnDismiss() {
    sequence.Kill();
    sequence = {};
    maskAppearDelayTime = 1;
    loadingIconDelayTime = 0;
}
