/*
 * Takes one feedback message from typing to sending. Each edit decides whether the send button
 * works and how tall the content area is. A send shows a waiting dialog, hands the trimmed texts
 * to SettingDialog, and replaces the waiting dialog with a tip or an error once the outcome is
 * known. A success also closes this dialog, while a failure leaves it open. Callbacks that can run
 * later hold a Ref and test it, because the dialog may be gone by then.
 */
#include "src/ui/FeedBackDialog.h"

#include <algorithm>
#include <exception>

#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/platform/UniversalLog.h"
#include "src/ui/ButtonExtension.h"
#include "src/ui/DialogManager.h"
#include "src/ui/ErrorDialog.h"
#include "src/ui/HintDialog.h"
#include "src/ui/SettingDialog.h"
#include "src/ui/TextTrim.h"
#include "src/ui/WaitingDialog.h"
#include "src/ui/WeakTipDialog.h"

using Game::Helper::GameHelper;

namespace {

// Shows a dialog of class T; a missing template is a content fault, reported and skipped.
template <class T, class Configure> void ShowDialog(Configure configure) {
    // configure runs before Show and before this function returns, so it may capture the caller's
    // locals by reference. An exception from any of these calls ends here, so a send still goes
    // out when its waiting dialog cannot be shown.
    try {
        T* dialog = DialogManager::GetDialog<T>();
        configure(*dialog);
        dialog->Show();
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

// Does nothing when no waiting dialog is loaded, for instance because showing it failed.
void DismissWaiting() {
    if (DialogManager::IsDialogLoaded<WaitingDialog>())
        DialogManager::GetDialog<WaitingDialog>()->Dismiss();
}

} // namespace

void FeedBackDialog::Awake() {
    BaseDialog::Awake();
    if (closeButton) {
        // The close button asks first; the mask keeps closing at once.
        closeButton->onClick.Clear();
        ButtonExtension::ClickWithLog(*closeButton, [this] { OnCloseClicked(); });
    }
    if (contentInputField) {
        Engine::Ref<FeedBackDialog> self(this);
        contentInputField->onValueChanged.Subscribe([self](const std::string& content) {
            if (self) self->OnContentChanged(content);
        });
    }
    if (feedBackBtn) ButtonExtension::ClickWithLog(*feedBackBtn, [this] { OnSendClicked(); });
}

void FeedBackDialog::OnShow() {
    // The dialog's canvas is a screen overlay, which draws without a camera.
    if (feedBackBtn) feedBackBtn->SetInteractable(false);
    if (contentInputField) contentInputField->SetText("");
}

void FeedBackDialog::OnCloseClicked() {
    GameHelper::PlayClickSoundAndVibration();
    Engine::Ref<FeedBackDialog> self(this);
    // The left button gets an empty callback, so it closes only the hint; the right one closes
    // this dialog as well.
    ShowDialog<HintDialog>([self](HintDialog& hint) {
        hint.Init("leave_feedback_dialog_hint", "close_btn", "sure_btn", {}, [self] {
            if (self) self->Dismiss();
        });
    });
}

void FeedBackDialog::OnContentChanged(const std::string& content) {
    // Surrounding blanks do not count: "  abcd " trims to 4 units and is refused, "abcde" has 5
    // and can be sent.
    const bool sendable = TextTrim::Utf16Length(TextTrim::Trim(content)) > kMinContentLength;
    if (feedBackBtn) feedBackBtn->SetInteractable(sendable);
    if (canNotFeedHintObj) canNotFeedHintObj->SetActive(!sendable);
    if (contentRectTrans && text) {
        Engine::Vec2 size = contentRectTrans->sizeDelta();
        // A preferred text height of 150 gives the minimum of 417; a height of 300 gives 500.
        size.y = std::max(kMinContentHeight, text->preferredHeight() + 200);
        contentRectTrans->SetSizeDelta(size);
    }
    if (scrollRect) scrollRect->SetVerticalNormalizedPosition(0);
}

void FeedBackDialog::OnSendClicked() {
    GameHelper::PlayClickSoundAndVibration();
    const std::string content =
        TextTrim::Trim(contentInputField ? contentInputField->text() : std::string());
    const std::string email =
        TextTrim::Trim(emailInputField ? emailInputField->text() : std::string());
    if (TextTrim::Utf16Length(content) <= kMinContentLength) return;
    ShowDialog<WaitingDialog>([](WaitingDialog&) {});
    Engine::Ref<FeedBackDialog> self(this);
    SettingDialog::SendFeedbackByApi(
        content, email, std::nullopt,
        [self, content] {
            DismissWaiting();
            ShowDialog<WeakTipDialog>(
                [](WeakTipDialog& tip) { tip.SetDescribe("feedback_succeed_hint"); });
            UniversalLog::SendLogFeedback(content);
            if (self) self->Dismiss();
        },
        [](const Pelk::Network::ErrorInfo& errorInfo) {
            DismissWaiting();
            ShowDialog<ErrorDialog>(
                [&errorInfo](ErrorDialog& error) { error.Init(errorInfo.ErrorMsg, {}, false); });
        })
        .Forget();
}
