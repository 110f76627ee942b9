/*
 * Turns one prompt model into a visible dialog and runs it until it is destroyed. SetData fills
 * the views, hooks up the presses and starts a banner download if the style has one; Show then
 * fades the dialog in, and Dismiss fades it out and destroys its object. Both flip isShowing
 * before their fade begins, so a repeated call does nothing. Callbacks that may outlive the dialog
 * hold an Engine::Ref to it and test that before touching a member.
 */
#include "src/startup/PromptDialog.h"

#include <cctype>
#include <optional>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/async/Async.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiTweens.h"
#include "src/assets/AssetBundleHelper.h"
#include "src/foundation/DevLog.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/platform/OpenUrlManager.h"
#include "src/ui/ButtonExtension.h"
#include "src/ui/DialogManager.h"
#include "src/ui/ErrorDialog.h"
#include "src/ui/LocalizationManager.h"

namespace GameBase::Dialog {

using Game::Manager::PromptManager;
using AlertStyle = PromptManager::AlertStyle;
using AlertButtonType = PromptManager::AlertButtonType;

namespace {

// A template may leave a field unset, so an unset reference is skipped.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Whether text is an absolute address: a scheme (a letter, then letters, digits, "+", "-" or
// "."), a colon, and something after it, with no spaces or control characters anywhere.
bool IsAbsoluteAddress(const std::string& text) {
    const auto colon = text.find(':');
    // "app:x" passes here; ":x" has no scheme and "app:" has nothing after the colon (3 + 1 >= 4),
    // so both fail.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    // The cast matters: a byte above 127 may be a negative char, which isalpha must not be given.
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    // Compared as unsigned, bytes above 127 count as greater than a space, so UTF-8 text in the
    // address is accepted.
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') return false;
    return true;
}

// The query of an address: what stands between its first "?" and its "#", empty without a "?".
std::string QueryOf(const std::string& address) {
    const auto question = address.find('?');
    if (question == std::string::npos) return {};
    const std::string query = address.substr(question + 1);
    return query.substr(0, query.find('#'));
}

} // namespace

PromptDialog& PromptDialog::SetData(const AlertModel& alertModel) {
    if (title) title->SetText(alertModel.Title);
    // A PrefabAsset prompt matches neither test, so both views, where the template has them, are
    // switched off.
    SetActive(normalView, alertModel.CurrentAlertStyle == AlertStyle::Normal);
    SetActive(withBannerView, alertModel.CurrentAlertStyle == AlertStyle::WithBannerImage);
    if (closeBtn) closeBtn->gameObject().SetActive(!alertModel.Force);
    SetText(alertModel);
    SetButtons(alertModel);
    SetExtraTexts(alertModel);
    if (closeBtn) {
        Engine::Ref<PromptDialog> self(this);
        ButtonExtension::ClickWithLog(*closeBtn, [self] {
            if (self) self->PressClose();
        });
    }
    return *this;
}

// Content without parameters goes to the label untouched; the localisation call is made only when
// there are arguments to put in.
void PromptDialog::SetText(const AlertModel& alertModel) {
    std::string text = alertModel.Content;
    if (!alertModel.ContentParams.empty())
        text = Pelk::Global::Localization::LocalizationManager::GetLocalizedStringValueWithArgs(
            text, alertModel.ContentParams);
    switch (alertModel.CurrentAlertStyle) {
        case AlertStyle::Normal:
            if (descriptionLong) descriptionLong->SetText(text);
            break;
        case AlertStyle::WithBannerImage:
            if (descriptionShort) descriptionShort->SetText(text);
            StartBanner(alertModel.ImageUrl);
            break;
        case AlertStyle::PrefabAsset:
            break;
    }
}

void PromptDialog::StartBanner(const std::string& url) {
    // Hidden by scale until the picture is there. Only the success callback sets the scale back to
    // 1, so after a failed download the picture stays unseen.
    if (icon) icon->transform().SetLocalScale({0, 0, 0});
    Engine::Ref<PromptDialog> self(this);
    GetImage(
        url,
        [self](std::shared_ptr<Engine::Texture> texture) {
            if (!self) return;
            if (self->icon) {
                // The sprite must be set before SetNativeSize, which takes the size from it.
                self->icon->SetSprite(Engine::Sprite::Create(texture));
                self->icon->transform().SetLocalScale({1, 1, 1});
                self->icon->SetNativeSize();
            }
            if (self->loading) {
                self->loading->Pause();
                self->loading->gameObject().SetActive(false);
            }
        },
        [](const std::string& error) {
            // The prompt stays; the failure shows over it, and the spinner keeps turning. There is
            // one error dialog: while another caller's shows (the start-up's retry), it keeps its
            // text and its action, and the banner's failure is only logged.
            if (DialogManager::IsDialogShowing<ErrorDialog>()) {
                DevLog::LogError("The prompt's banner failed behind another error: " + error);
                return;
            }
            DialogManager::GetDialog<ErrorDialog>()->Init(error, nullptr, false).Show();
        });
}

// Pairs items and buttons by index. Items beyond the last button are dropped, and an item of an
// unknown type leaves its button hidden: with types Normal, unknown and CloseApp, buttons 0 and 2
// show.
void PromptDialog::SetButtons(const AlertModel& alertModel) {
    for (const Engine::Ref<BaseButton>& button : buttons)
        if (button) button->gameObject().SetActive(false);
    Engine::Ref<PromptDialog> self(this);
    for (size_t i = 0; i < alertModel.ButtonItems.size() && i < buttons.size(); ++i) {
        const AlertModel::ButtonItem& item = alertModel.ButtonItems[i];
        BaseButton* button = buttons[i].Get();
        if (!button) continue;
        const bool known = item.CurrentButtonType == AlertButtonType::Normal ||
                           item.CurrentButtonType == AlertButtonType::OpenURL ||
                           item.CurrentButtonType == AlertButtonType::CloseApp;
        if (!known) continue;
        button->gameObject().SetActive(true);
        if (button->buttonText) button->buttonText->SetText(item.Name);
        // The item is captured by copy, because the model belongs to the caller and need not live
        // until the press.
        if (button->button)
            ButtonExtension::ClickWithLog(*button->button, [self, item] {
                if (self) self->Press(item);
            });
    }
}

void PromptDialog::SetExtraTexts(const AlertModel& alertModel) {
    // The shorter list sets the end: with one parameter and two fields, the second field keeps the
    // template's text.
    for (size_t i = 0; i < textList.size() && i < alertModel.Params.size(); ++i)
        if (textList[i]) textList[i]->SetText(alertModel.Params[i]);
}

// Only a Normal button closes the prompt by itself. OpenURL leaves it open unless the deep link
// asks otherwise, and CloseApp quits without a fade.
void PromptDialog::Press(const AlertModel::ButtonItem& item) {
    switch (item.CurrentButtonType) {
        case AlertButtonType::Normal:
            if (item.ClickAction) item.ClickAction();
            Dismiss();
            break;
        case AlertButtonType::OpenURL:
            OpenLink(item);
            break;
        case AlertButtonType::CloseApp:
            Engine::Application::Quit();
            break;
    }
}

// A deep link takes precedence: the web address is opened only when the item has no deep link, and
// then the prompt stays up.
void PromptDialog::OpenLink(const AlertModel::ButtonItem& item) {
    if (!item.LocalOpenUrlStr.empty()) {
        // A deep link that is no address is the server's mistake: it is reported, and the press
        // does nothing rather than guess what was meant.
        if (!IsAbsoluteAddress(item.LocalOpenUrlStr)) {
            Pelk::Global::ExceptionHelper::Handle(std::make_exception_ptr(
                std::invalid_argument("prompt deep link is not an address")));
            return;
        }
        if (OpenUrlManager::GetQueryString(QueryOf(item.LocalOpenUrlStr), kNeedCloseQuery) ==
            "true")
            Dismiss();
        OpenUrlManager::SendOpenUrlEvent(item.LocalOpenUrlStr);
        return;
    }
    if (!item.OpenUrlStr.empty()) Engine::Application::OpenURL(item.OpenUrlStr);
}

// Dismissing first means handlers already find IsShowing false. Clearing after the raise keeps a
// second press during the fade-out from running them again.
void PromptDialog::PressClose() {
    Dismiss();
    OnClickCloseBtn.Raise();
    OnClickCloseBtn.Clear();
}

void PromptDialog::Show() {
    if (isShowing) return;
    isShowing = true;
    // A dialog shown again during its fade-out must stop that fade, or its completion would
    // destroy the object. Without a canvas group the dialog simply appears at once.
    dismiss.Kill();
    if (!canvasGroup) return;
    canvasGroup->SetAlpha(0);
    show = Engine::DOFade(*canvasGroup, 1, kShowSeconds);
    // The fade runs on unscaled time, so a paused game does not hold it up, and the link ends it
    // with the object.
    show.SetUpdate(true).SetLink(gameObject());
}

// Has no effect on a dialog that is not showing, so two presses start one fade. A half-finished
// fade-in is stopped first, as both tweens drive the same alpha.
void PromptDialog::Dismiss() {
    if (!isShowing) return;
    show.Kill();
    isShowing = false;
    Engine::Ref<Engine::GameObject> object(&gameObject());
    if (!canvasGroup) {
        Engine::Destroy(gameObject());
        return;
    }
    dismiss = Engine::DOFade(*canvasGroup, 0, kDismissSeconds);
    dismiss.SetUpdate(true).SetLink(gameObject()).OnComplete([object] {
        if (object) Engine::Destroy(*object);
    });
}

void PromptDialog::GetImage(const std::string& url,
                            std::function<void(std::shared_ptr<Engine::Texture>)> call,
                            std::function<void(const std::string&)> onError) {
    // Nobody awaits the task, so Download passes its failures to onError itself.
    Download(Engine::Ref<PromptDialog>(this), url, std::move(call), std::move(onError)).Forget();
}

// Static, with its parameters by value: the coroutine may resume after the dialog and the caller's
// strings are gone, so it must not rely on `this` or on references.
Engine::Task<void> PromptDialog::Download(
    Engine::Ref<PromptDialog> dialog, std::string url,
    std::function<void(std::shared_ptr<Engine::Texture>)> call,
    std::function<void(const std::string&)> onError) {
    std::shared_ptr<Engine::WebRequest> request;
    std::string failure;
    bool failed = false;
    try {
        // The address comes from the server: it is fetched over http or https, never read from
        // this machine.
        if (!::AssetBundleHelper::IsFetchableUrl(url))
            throw std::invalid_argument("Only http and https banners are fetched: " + url);
        request = Engine::WebRequest::Get(url);
        // Both limits have to be in place before the request is sent.
        request->SetTimeout(bannerTimeoutSeconds);
        request->SetMaxBodyBytes(kMaxBannerBytes);
        try {
            co_await request->SendAsync();
        } catch (const std::exception&) {
            // The request's own result and text tell what went wrong.
        }
        // The dialog may have been destroyed during the wait; then neither callback runs.
        if (!dialog) co_return;
        if (request->result() != Engine::WebRequestResult::Success) {
            failure = request->error();
            failed = true;
        } else {
            const std::string& body = request->downloadText();
            std::string reason;
            std::shared_ptr<Engine::Texture> texture = Engine::Texture::LoadFromBytes(
                std::vector<std::uint8_t>(body.begin(), body.end()), url, &reason);
            // A throw from the callback itself lands in the catch below and is reported like a
            // failed download.
            if (texture && call) {
                call(std::move(texture));
            } else {
                failure = "texture is null";
                failed = true;
            }
        }
    } catch (const std::exception& e) {
        failure = e.what();
        failed = true;
    }
    // Outside the try, so an exception from onError is not taken for a second failure. The flag,
    // not the text, decides, since an error text may be empty.
    if (failed && dialog && onError) onError(failure);
}

} // namespace GameBase::Dialog
