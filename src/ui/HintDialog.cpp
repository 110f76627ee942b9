/*
 * Fills a question dialog from localization keys and routes both buttons through one Press method.
 * Init translates the keys when it is called and stores the callbacks, which Press looks up at
 * click time, so the handlers wired in Awake stay valid when Init runs again. OnDismiss drops the
 * callbacks and whatever they captured.
 */
#include "src/ui/HintDialog.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "src/foundation/GameHelper.h"
#include "src/ui/ButtonExtension.h"
#include "src/ui/I18N.h"

namespace {

void SetLabel(const Engine::Ref<Engine::Text>& label, const std::string& key) {
    if (label) label->SetText(I18N::Text(key));
}

} // namespace

void HintDialog::Awake() {
    BaseDialog::Awake();
    if (leftBtn)
        ButtonExtension::ClickWithLog(*leftBtn, [this] { Press(&HintDialog::leftBtnCallBack); });
    if (rightBtn)
        ButtonExtension::ClickWithLog(*rightBtn, [this] { Press(&HintDialog::rightBtnCallBack); });
}

void HintDialog::Press(Action HintDialog::*callback) {
    Game::Helper::GameHelper::PlayClickSoundAndVibration();
    // Runs a copy, because the callback may itself configure or dismiss this dialog and so replace
    // or clear the member while it is still running. An empty callback is skipped and the dialog
    // just closes.
    if (Action run = this->*callback) run();
    Dismiss();
}

HintDialog& HintDialog::Init(const std::string& descriptionKey, const std::string& leftBtnKey,
                             const std::string& rightBtnKey, Action leftBtnClickCallBack,
                             Action rightBtnClickCallBack) {
    SetLabel(description, descriptionKey);
    SetLabel(leftBtnText, leftBtnKey);
    SetLabel(rightBtnText, rightBtnKey);
    if (leftBtn) leftBtn->gameObject().SetActive(true);
    if (rightBtn) rightBtn->gameObject().SetActive(true);
    leftBtnCallBack = std::move(leftBtnClickCallBack);
    rightBtnCallBack = std::move(rightBtnClickCallBack);
    return *this;
}

HintDialog& HintDialog::Init(const std::string& descriptionKey, const std::string& btnKey,
                             Action btnClickCallBack) {
    SetLabel(description, descriptionKey);
    SetLabel(leftBtnText, btnKey);
    if (leftBtn) leftBtn->gameObject().SetActive(true);
    if (rightBtn) rightBtn->gameObject().SetActive(false);
    leftBtnCallBack = std::move(btnClickCallBack);
    // Clears what an earlier two-button Init may have left behind the hidden button.
    rightBtnCallBack = {};
    return *this;
}

void HintDialog::OnShow() {
    // The dialog's canvas is a screen overlay, which draws without a camera.
}

void HintDialog::OnDismiss() {
    leftBtnCallBack = {};
    rightBtnCallBack = {};
}
