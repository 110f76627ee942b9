/*
 * Runs an error box whose buttons are wired once, in Awake, and look up their callback fields when
 * pressed, so the Init operations only have to replace callbacks, labels and visibility. Middle,
 * left and right presses go through Press, which runs the action and then dismisses; the close
 * button has its own handler, which runs closeBtnCallBack if there is one. OnDismiss empties the
 * four callbacks. A label has two writers, its LocalizedText with a key and Refresh with a given
 * text, so code that puts its own text on the left and right buttons switches their LocalizedText
 * off first.
 */
#include "src/ui/ErrorDialog.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "src/foundation/GameHelper.h"
#include "src/net/NetworkHelper.h"
#include "src/platform/OpenUrlManager.h"
#include "src/platform/UniversalLog.h"
#include "src/ui/ButtonExtension.h"
#include "src/ui/DialogManager.h"
#include "src/ui/I18N.h"
#include "src/ui/SettingDialog.h"
#include "src/ui/WeakTipDialog.h"

using Game::WebSocket::ServerErrorModel;

namespace {

// Switches the button's whole object, so its label goes with it; a button the template does not
// have is skipped.
void SetShown(const Engine::Ref<Engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

} // namespace

void ErrorDialog::Awake() {
    BaseDialog::Awake();
    if (middleBtn)
        ButtonExtension::ClickWithLog(*middleBtn,
                                      [this] { Press(&ErrorDialog::middleBtnCallBack); });
    if (leftBtn)
        ButtonExtension::ClickWithLog(*leftBtn, [this] { Press(&ErrorDialog::leftBtnCallBack); });
    if (rightBtn)
        ButtonExtension::ClickWithLog(*rightBtn, [this] { Press(&ErrorDialog::rightBtnCallBack); });
    if (closeButton) {
        // The handler holds a Ref, which tests false once the dialog is gone, so a late click does
        // nothing.
        Engine::Ref<ErrorDialog> self(this);
        closeButton->onClick.Subscribe([self] {
            if (!self || !self->closeBtnCallBack) return;
            // Copied because the callback may lead to OnDismiss or another Init, and either would
            // overwrite the std::function while it runs.
            Action callback = self->closeBtnCallBack;
            callback();
        });
    }
}

// The pointer to member is read at press time, not when Awake wires the button, so the latest
// configuration decides what runs. With an empty field the press still gives the click feedback
// and dismisses.
void ErrorDialog::Press(Action ErrorDialog::*callback) {
    // One press runs the action; presses while the dialog goes away (a double press) do nothing.
    if (!IsShowing()) return;
    Game::Helper::GameHelper::PlayClickSoundAndVibration();
    // A copy: the callback may configure this dialog again.
    if (Action run = this->*callback) run();
    Dismiss();
}

// Dropping the callbacks releases whatever they captured and leaves a later click on the close
// button nothing to run.
void ErrorDialog::OnDismiss() {
    leftBtnCallBack = {};
    rightBtnCallBack = {};
    middleBtnCallBack = {};
    closeBtnCallBack = {};
}

void ErrorDialog::SendDisplayLog() {
    UniversalLog::Extra extra;
    // Without a description label the log carries an empty string.
    extra["description"] = description ? description->text() : std::string();
    UniversalLog::SendLogDialog(UniversalLog::Label::Display, name(), std::move(extra));
}

void ErrorDialog::ShowButtons(Buttons buttons) {
    SetShown(middleBtn, buttons == Buttons::Middle);
    SetShown(leftBtn, buttons == Buttons::LeftRight);
    SetShown(rightBtn, buttons == Buttons::LeftRight);
}

void ErrorDialog::SetCloseButton(bool shown) { SetShown(closeButton, shown); }

void ErrorDialog::SetDescription(const std::string& text) {
    if (description) description->SetText(text);
}

// Writes past the LocalizedText into the Text on the same object. The LocalizedText does not learn
// of it and, while enabled, can put its key's text back.
void ErrorDialog::Refresh(LocalizedText* localizedText, const std::string& text) {
    if (!localizedText) return;
    if (Engine::Text* label = localizedText->gameObject().GetComponent<Engine::Text>())
        label->SetText(text);
}

// Covers the left and right labels; the middle one is switched by the operations that write it.
void ErrorDialog::EnableButtonLocalizedText(bool needEnabled) {
    for (LocalizedText* label : {leftBtnText.Get(), rightBtnText.Get()}) {
        if (!label) continue;
        label->SetEnabled(needEnabled);
        // Replaces at once a text that an earlier configuration wrote by code.
        if (needEnabled) label->Refresh();
    }
}

ErrorDialog& ErrorDialog::Init(const std::string& text, Action btnClickCallBack,
                               bool needCloseBtn) {
    SetDescription(text);
    // Undoes the switch-off that SetMiddleButtonStyleInfo may have left behind on this dialog.
    if (middleBtnText) middleBtnText->SetEnabled(true);
    Refresh(middleBtnText.Get(), I18N::Text("sure_btn"));
    ShowButtons(Buttons::Middle);
    middleBtnCallBack = std::move(btnClickCallBack);
    closeBtnCallBack = {};
    SetCloseButton(needCloseBtn);
    return *this;
}

ErrorDialog& ErrorDialog::SetMiddleButtonStyleInfo(
    const std::string& text, const std::optional<std::string>& middleButtonText,
    Action btnClickCallBack) {
    // Has to come first: it turns the label's key on and writes "sure_btn", and the steps below
    // override both.
    Init(text, std::move(btnClickCallBack), false);
    // A label set by code stays: the label's own key would write its text back when it shows.
    if (middleButtonText && middleBtnText) middleBtnText->SetEnabled(false);
    // The fallback is for nullopt; an empty string counts as a label and leaves the button blank.
    Refresh(middleBtnText.Get(), middleButtonText.value_or(I18N::Text("sure_btn")));
    return *this;
}

ErrorDialog& ErrorDialog::Init(const std::optional<ServerErrorModel>& serverErrorModel,
                               Action buttonClickCallBack) {
    // Without a model the description keeps the text it had, unlike the overload with two actions,
    // which falls back to "Server error!".
    if (serverErrorModel) SetDescription(serverErrorModel->Message);
    leftBtnCallBack = {};
    rightBtnCallBack = {};
    middleBtnCallBack = {};
    closeBtnCallBack = {};
    if (serverErrorModel && serverErrorModel->NeedFeedback) {
        // Off before the two writes below, so that the template keys do not replace them.
        EnableButtonLocalizedText(false);
        Refresh(leftBtnText.Get(), I18N::Text("feedback"));
        Refresh(rightBtnText.Get(), I18N::Text("sure_btn"));
        ShowButtons(Buttons::LeftRight);
        // The lambda needs its own copy, since the referenced model may be gone when the button is
        // pressed.
        const ServerErrorModel model = *serverErrorModel;
        // The feedback and the close button end the dialog as the confirm button does, so the
        // caller's action runs whichever way the player leaves.
        leftBtnCallBack = [model, buttonClickCallBack] {
            SendServerErrorFeedback(model);
            if (buttonClickCallBack) buttonClickCallBack();
        };
        rightBtnCallBack = buttonClickCallBack;
        // The move comes after both copies of buttonClickCallBack; earlier, it could leave the
        // left or right button without an action.
        closeBtnCallBack = std::move(buttonClickCallBack);
        SetCloseButton(true);
    } else {
        middleBtnCallBack = std::move(buttonClickCallBack);
        EnableButtonLocalizedText(true);
        ShowButtons(Buttons::Middle);
        SetCloseButton(false);
    }
    return *this;
}

ErrorDialog& ErrorDialog::Init(const std::optional<ServerErrorModel>& serverErrorModel,
                               Action leftBtnClickCallBack, Action rightBtnClickCallBack) {
    const bool feedback = serverErrorModel && serverErrorModel->NeedFeedback;
    // A missing model and an empty message both give the fixed text, so the dialog never shows a
    // blank description here.
    SetDescription(serverErrorModel && !serverErrorModel->Message.empty()
                       ? serverErrorModel->Message
                       : std::string("Server error!"));
    middleBtnCallBack = {};
    closeBtnCallBack = {};
    ShowButtons(Buttons::LeftRight);
    rightBtnCallBack = std::move(rightBtnClickCallBack);
    if (feedback) {
        EnableButtonLocalizedText(false);
        Refresh(leftBtnText.Get(), I18N::Text("feedback"));
        Refresh(rightBtnText.Get(), I18N::Text("sure_btn"));
        const ServerErrorModel model = *serverErrorModel;
        // The caller's action runs before the feedback is sent, the reverse of the overload with
        // one action.
        leftBtnCallBack = [model, left = std::move(leftBtnClickCallBack)] {
            if (left) left();
            SendServerErrorFeedback(model);
        };
    } else {
        EnableButtonLocalizedText(true);
        leftBtnCallBack = std::move(leftBtnClickCallBack);
    }
    // closeBtnCallBack is empty in this configuration, so the close button runs neither of the
    // caller's actions.
    SetCloseButton(feedback);
    return *this;
}

ErrorDialog& ErrorDialog::Init(const Pelk::Network::ErrorInfo& errorInfo, Action onCloseDialog,
                               bool needCloseBtn) {
    SetDescription(errorInfo.ErrorMsg);
    leftBtnCallBack = {};
    rightBtnCallBack = {};
    middleBtnCallBack = {};
    closeBtnCallBack = {};
    // The presence of an address picks the layout: two buttons with it, the middle one without.
    // onCloseDialog hangs on these buttons alone; the close button, if shown, does not run it.
    if (errorInfo.OpenURL) {
        const std::string address = *errorInfo.OpenURL;
        // Copies onCloseDialog before the next statement moves it into the right button, and holds
        // the address by value because errorInfo may not live until the press.
        leftBtnCallBack = [address, onCloseDialog] {
            OpenUrlManager::SendOpenUrlEvent(address);
            if (onCloseDialog) onCloseDialog();
        };
        rightBtnCallBack = std::move(onCloseDialog);
        EnableButtonLocalizedText(true);
        ShowButtons(Buttons::LeftRight);
    } else {
        middleBtnCallBack = std::move(onCloseDialog);
        Refresh(middleBtnText.Get(), I18N::Text("sure_btn"));
        ShowButtons(Buttons::Middle);
    }
    SetCloseButton(needCloseBtn);
    return *this;
}

ErrorDialog& ErrorDialog::Init(const std::string& text, Action leftBtnClickCallBack,
                               Action rightBtnClickCallBack, bool needCloseBtn) {
    SetDescription(text);
    EnableButtonLocalizedText(true);
    ShowButtons(Buttons::LeftRight);
    leftBtnCallBack = std::move(leftBtnClickCallBack);
    rightBtnCallBack = std::move(rightBtnClickCallBack);
    middleBtnCallBack = {};
    closeBtnCallBack = {};
    SetCloseButton(needCloseBtn);
    return *this;
}

ErrorDialog& ErrorDialog::Init(const std::string& text, const std::string& leftButtonText,
                               const std::string& rightButtonText, Action leftBtnClickCallBack,
                               Action rightBtnClickCallBack, bool needCloseBtn) {
    // This overload turns the template labels on and refreshes them, so switching them off and
    // writing the given texts must follow it.
    Init(text, std::move(leftBtnClickCallBack), std::move(rightBtnClickCallBack), needCloseBtn);
    EnableButtonLocalizedText(false);
    Refresh(leftBtnText.Get(), leftButtonText);
    Refresh(rightBtnText.Get(), rightButtonText);
    return *this;
}

// The exception only selects one of two localized texts; nothing of its own message is shown.
ErrorDialog& ErrorDialog::Init(std::exception_ptr e, Action btnClickCallBack, bool needCloseBtn) {
    const bool network = Pelk::Network::NetworkHelper::IsFailedWebRequest(e);
    return Init(I18N::Text(network ? "error_network" : "error_default"),
                std::move(btnClickCallBack), needCloseBtn);
}

ErrorDialog& ErrorDialog::Init(Action btnClickCallBack) {
    middleBtnCallBack = std::move(btnClickCallBack);
    return *this;
}

// The success callback captures nothing, so it can run after the dialog that started the request
// has been released. The request is not awaited, which lets the press go on to dismiss the dialog.
void ErrorDialog::SendServerErrorFeedback(const ServerErrorModel& model) {
    Engine::Json extra = Engine::Json::object();
    extra["err_code"] = model.ErrorCode;
    extra["msg"] = model.Message;
    extra["reason"] = model.Reason;
    SettingDialog::SendFeedbackByApi("Websocket Server Error", "", std::move(extra),
                                     [] {
                                         WeakTipDialog* tip =
                                             DialogManager::GetDialog<WeakTipDialog>();
                                         tip->SetDescribe("feedback_succeed_hint");
                                         tip->Show();
                                     },
                                     {})
        .Forget();
}
