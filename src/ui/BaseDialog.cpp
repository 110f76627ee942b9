#include "src/ui/BaseDialog.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "src/foundation/GameHelper.h"
#include "src/platform/UniversalLog.h"
#include "src/ui/ButtonExtension.h"
#include "src/ui/DialogManager.h"

namespace {

void RemoveAll(std::string& text, std::string_view part) {
    // The search resumes at the erased position, so adjacent repeats go too: "A(Clone)(Clone)"
    // becomes "A(Clone)" and then "A".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

} // namespace

void BaseDialog::Awake() {
    hasBeDestroyed = false;
    // Every dialog template carries its canvas group on the root; one is added if it was forgotten,
    // so that the transitions always have something to fade.
    canvasGroup_ = &gameObject().GetOrAddComponent<Engine::CanvasGroup>();
    SetAlpha(0);
    SetPanelActive(false);
    SetTakesPresses(false);

    Engine::Ref<BaseDialog> self(this);
    auto pressToDismiss = [self] {
        Game::Helper::GameHelper::PlayClickSoundAndVibration();
        if (BaseDialog* dialog = self.Get()) dialog->Dismiss();
    };
    if (Engine::Button* button = closeButton.Get())
        ButtonExtension::ClickWithLog(*button, pressToDismiss);
    if (Engine::Button* button = bgMaskCloseButton.Get())
        ButtonExtension::ClickWithLog(*button, pressToDismiss);

    // An object made from a template is named "<template>(Clone)"; the dialog goes by its class name.
    std::string objectName = gameObject().name();
    const std::string_view clone = CLONE;
    if (objectName.size() >= clone.size() && objectName.ends_with(clone)) {
        RemoveAll(objectName, clone);
        gameObject().SetName(objectName);
    }
}

void BaseDialog::InternalOnShow() {
    OnShow();
    SendDisplayLog();
}

void BaseDialog::InternalOnDismiss() {
    OnDismiss();
    SendDismissLog();
}

void BaseDialog::SendDisplayLog() {
    UniversalLog::SendLogDialog(UniversalLog::Label::Display, name());
}

void BaseDialog::SendDismissLog() {
    UniversalLog::SendLogDialog(UniversalLog::Label::Dismiss, name());
}

// ---- building blocks --------------------------------------------------------------------------------

bool BaseDialog::BeginShow() {
    if (isShowing) return false;
    isShowing = true;
    dismiss.Kill();
    SetTakesPresses(true);
    SetInteractable(true);
    return true;
}

bool BaseDialog::BeginDismiss() {
    if (!isShowing) return false;
    show.Kill();
    isShowing = false;
    // Presses during the dismissal still land on the dialog, and none of its buttons acts again.
    SetInteractable(false);
    return true;
}

void BaseDialog::EndDismiss() {
    SetAlpha(0);
    SetMaskActive(false);
    // Whatever the template holds besides its panel and mask (a full-screen image of its own, as
    // the waiting dialog's) stops taking presses with the rest of the dialog.
    SetTakesPresses(false);
}

void BaseDialog::SetTakesPresses(bool takes) {
    if (Engine::CanvasGroup* group = canvasGroup_.Get()) group->SetBlocksRaycasts(takes);
}

void BaseDialog::SetInteractable(bool interactable) {
    if (Engine::CanvasGroup* group = canvasGroup_.Get()) group->SetInteractable(interactable);
}

void BaseDialog::SetAlpha(float alpha) {
    if (Engine::CanvasGroup* group = canvasGroup_.Get()) group->SetAlpha(alpha);
}

void BaseDialog::SetPanelActive(bool active) {
    if (Engine::RectTransform* panel = bgImageRect.Get()) panel->gameObject().SetActive(active);
}

void BaseDialog::SetPanelScale(float scale) {
    if (Engine::RectTransform* panel = bgImageRect.Get())
        panel->transform().SetLocalScale({scale, scale, scale});
}

void BaseDialog::SetMaskActive(bool active) {
    if (Engine::Button* mask = bgMaskCloseButton.Get()) mask->gameObject().SetActive(active);
}

// The getter supplies the starting alpha, so a fade that follows an interrupted one continues from
// where that stopped, for example from 0.5 down to 0. Without a canvas group an empty tween is
// returned.
Engine::Tween BaseDialog::FadeTo(float alpha, double duration) {
    Engine::CanvasGroup* group = canvasGroup_.Get();
    if (!group) return Engine::Tween();
    return Engine::Tween::To<Engine::CanvasGroup, float>(
        *group, [](Engine::CanvasGroup& g) { return g.alpha(); },
        [](Engine::CanvasGroup& g, float a) { g.SetAlpha(a); }, alpha, duration);
}

void BaseDialog::ReleaseInstance() { DialogManager::ReleaseDialogInstance(gameObject()); }

// ---- show transitions -------------------------------------------------------------------------------

void BaseDialog::ShowImmediately() {
    if (!BeginShow()) return;
    SetAlpha(1);
    SetPanelScale(1);
    SetPanelActive(true);
    SetMaskActive(true);
    OnShow();
    SendDisplayLog();
}

void BaseDialog::ShowWithFade() {
    if (!BeginShow()) return;
    SetAlpha(0);
    SetPanelScale(1);
    SetPanelActive(true);
    show = Engine::Sequence::Create();
    // The mask comes on when the 0.2 s fade ends, so after an earlier completed dismissal a
    // background press cannot close the dialog while it is still appearing.
    show.Append(FadeTo(1, 0.2)).AppendCallback([this] { SetMaskActive(true); });
    // The callbacks capture a bare this; the link to the object is what keeps them from running
    // after it is destroyed.
    show.SetUpdate(true).SetLink(gameObject());
    OnShow();
    SendDisplayLog();
}

void BaseDialog::ShowWithScale() {
    if (!BeginShow()) return;
    SetAlpha(0.8f);
    SetPanelActive(true);
    SetPanelScale(0.95f);
    SetMaskActive(true);
    // With timeScale 2.2 the panel grows from 0.95 to 1.01 in 0.22 s and settles at 1.0 in another
    // 0.11 s. The fade from 0.8 to 1 is inserted at time 0, so it runs beside the first growth and
    // ends at 0.11 s; appended, it would start after the scaling.
    show = Engine::Sequence::Create();
    if (Engine::RectTransform* panel = bgImageRect.Get()) {
        show.Append(Engine::DOScale(panel->transform(), 1.01f, timeScale * 0.1)
                        .SetEase(Engine::Ease::Linear));
        show.Append(Engine::DOScale(panel->transform(), 1.0f, timeScale * 0.05)
                        .SetEase(Engine::Ease::Linear));
    }
    show.Insert(0, FadeTo(1, timeScale * 0.05).SetEase(Engine::Ease::Linear));
    show.SetUpdate(true).SetLink(gameObject());
    OnShow();
    SendDisplayLog();
}

// ---- dismiss transitions ----------------------------------------------------------------------------

void BaseDialog::DismissImmediately() {
    if (!BeginDismiss()) return;
    SetPanelActive(false);
    EndDismiss();
    OnDismiss();
    SendDismissLog();
}

void BaseDialog::DismissWithFade() {
    if (!BeginDismiss()) return;
    dismiss = Engine::Sequence::Create();
    dismiss.Append(FadeTo(0, 0.1))
        .AppendCallback([this] { SetPanelActive(false); })
        .AppendCallback([this] { EndDismiss(); });
    dismiss.SetUpdate(true).SetLink(gameObject());
    OnDismiss();
    SendDismissLog();
}

Engine::Sequence BaseDialog::MakeScaleDismissal() {
    // 0 .. 0.11 s the panel shrinks to 0.95; then it is hidden and the whole dialog fades out until
    // 0.33 s, where alpha is set to 0 and the mask goes. The steps keep the library's default ease.
    Engine::Sequence sequence = Engine::Sequence::Create();
    if (Engine::RectTransform* panel = bgImageRect.Get())
        sequence.Append(Engine::DOScale(panel->transform(), 0.95f, timeScale * 0.05));
    else
        sequence.AppendInterval(timeScale * 0.05);
    sequence.AppendCallback([this] { SetPanelActive(false); });
    sequence.Append(FadeTo(0, timeScale * 0.1));
    sequence.AppendCallback([this] { EndDismiss(); });
    sequence.SetUpdate(true).SetLink(gameObject());
    return sequence;
}

void BaseDialog::DismissWithScale() {
    if (!BeginDismiss()) return;
    dismiss = MakeScaleDismissal();
    OnDismiss();
    SendDismissLog();
}

// Here OnDismiss runs at the end of the animation, about 0.33 s after the call, unlike in
// DismissWithScale. Until then the object is not marked destroyed, so DialogManager still hands it
// out.
void BaseDialog::DismissWithScaleWithDestroy() {
    if (!BeginDismiss()) return;
    dismiss = MakeScaleDismissal();
    // One step: once the object is released the sequence bound to it runs nothing more, so the hooks
    // that follow the release share its callback.
    dismiss.AppendCallback([this] {
        ReleaseInstance();
        OnDismiss();
        SendDismissLog();
    });
}

void BaseDialog::DismissWithDestroy() {
    if (!BeginDismiss()) return;
    hasBeDestroyed = true;
    SetPanelActive(false);
    EndDismiss();
    ReleaseInstance();
    OnDismiss();
}
