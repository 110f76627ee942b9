/*
 * Runs the curtain as two timed sequences that share the mask, the logo and the progress bar.
 * Closing shrinks the mask, shows the logo and then starts the bar towards 90%; opening runs the
 * bar to 100%, hides it and widens the mask. Each of them kills both sequences before building its
 * own, and each returned task waits for a delay equal to the length of its sequence.
 */
#include "src/ui/TransitionDialog.h"

#include <cmath>
#include <cstdio>

#include "engine/async/Scheduler.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UiTweens.h"

namespace {
constexpr float kMaskOpenScale = 7.3f;
} // namespace

std::string TransitionDialog::ProgressText(float fill) {
    // A fill of 0.125 gives 12.5, which rounds to the even 12 and prints "Downloading...12%".
    const double rounded = std::nearbyint(static_cast<double>(fill) * 100.0); // halves to even
    char text[48];
    std::snprintf(text, sizeof text, "Downloading...%.0f%%", rounded);
    return text;
}

float TransitionDialog::Fill() const { return progressSlider ? progressSlider->fillAmount() : 0; }

void TransitionDialog::SetBarScale(float scale) {
    if (progressBar) progressBar->transform().SetLocalScale({scale, scale, scale});
}

void TransitionDialog::ShowProgressBar() { SetBarScale(1); }

void TransitionDialog::RefreshProgress(float endValue, float animTime) {
    progressTween.Kill();
    if (!progressSlider) return;
    // The handler holds references to the two widgets and tests them on each update, as either can
    // be gone while the tween runs.
    Engine::Ref<Engine::Image> slider = progressSlider;
    Engine::Ref<Engine::Text> label = progressTmp;
    progressTween = Engine::DOFillAmount(*progressSlider, endValue, animTime)
                        .SetEase(Engine::Ease::Linear)
                        .SetUpdate(Engine::TimeKind::Unscaled)
                        .SetLink(gameObject())
                        .OnUpdate([slider, label] {
                            if (slider && label) label->SetText(ProgressText(slider->fillAmount()));
                        });
}

Engine::Task<void> TransitionDialog::PlayCloseAnim() {
    if (maskLogoTrans) {
        maskLogoTrans->SetLocalRotationZ(0);
        maskLogoTrans->SetLocalScale({kMaskOpenScale, kMaskOpenScale, kMaskOpenScale});
    }
    if (logo) logo->SetColor({0, 0, 0, 0});
    if (logoMaskImg) logoMaskImg->SetSprite(logoMask1);
    // The bar is hidden by scale and stays so until ShowProgressBar, although its fill already
    // advances.
    SetBarScale(0);
    closeAnimSeq.Kill();
    openAnimSeq.Kill();
    closeAnimSeq = Engine::Sequence::Create().SetEase(Engine::Ease::Linear).SetLink(gameObject());
    if (maskLogoTrans) closeAnimSeq.Append(Engine::DOScale(*maskLogoTrans, 0.6f, 0.3));
    if (logo) closeAnimSeq.Append(Engine::DOColor(*logo, {1, 1, 1, 1}, 0.3));
    Engine::Ref<TransitionDialog> self(this);
    // Filling starts only after the cover is complete, and stops at 0.9 so that the last tenth is
    // left for PlayOpenAnim.
    closeAnimSeq.OnComplete([self] {
        if (!self) return;
        if (self->progressSlider) self->progressSlider->SetFillAmount(0);
        self->RefreshProgress(0.9f, 0.3f);
    });
    // 0.3 s for the mask plus 0.3 s for the logo; change this together with the two durations
    // above.
    co_await Engine::Delay(0.6);
}

Engine::Task<void> TransitionDialog::PlayOpenAnim() {
    closeAnimSeq.Kill();
    openAnimSeq.Kill();
    if (progressSlider) Engine::Tween::Kill(*progressSlider);
    progressTween.Kill();
    // The time the bar would still need to reach 0.9 at its closing speed of 0.9 in 0.3 s: a fill
    // of 0.45 gives x = 0.15, a fill of 0.9 gives 0. The steps below are all offset by x.
    const float x = (0.9f - Fill()) / 0.9f * 0.3f;
    RefreshProgress(1, x + 0.15f);
    Engine::Ref<TransitionDialog> self(this);
    openAnimSeq = Engine::Sequence::Create().SetEase(Engine::Ease::Linear).SetLink(gameObject());
    openAnimSeq.AppendInterval(x + 0.25).AppendCallback([self] {
        if (!self) return;
        self->progressTween.Kill();
        self->SetBarScale(0);
    });
    if (logo) openAnimSeq.Append(Engine::DOColor(*logo, {0, 0, 0, 0}, 0.3));
    if (maskLogoTrans) openAnimSeq.Join(Engine::DOScale(*maskLogoTrans, 0.5f, 0.3));
    // At x + 0.55 the 0.3 s logo fade that began at x + 0.25 has just ended, so the mask sprite
    // changes before the mask widens.
    openAnimSeq.InsertCallback(x + 0.55, [self] {
        if (self && self->logoMaskImg) self->logoMaskImg->SetSprite(self->logoMask2);
    });
    if (maskLogoTrans) openAnimSeq.Append(Engine::DOScale(*maskLogoTrans, kMaskOpenScale, 0.35));
    openAnimSeq.OnComplete([self] {
        if (self) self->Dismiss();
    });
    // x + 0.25 wait, 0.3 fade and 0.35 widening add up to x + 0.9.
    co_await Engine::Delay(x + 0.9);
}
