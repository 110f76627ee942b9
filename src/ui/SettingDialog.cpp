/*
 * Connects the settings buttons to their actions in Awake and draws the three switches from
 * SettingManager, which holds the values; the dialog keeps no copy. A tap flips the stored switch,
 * and RefreshSwitches then reads all three back, so the pictures follow the manager. OnShow and
 * OnDismiss report to one static hook that all instances share. SendFeedbackByApi is static and
 * uses no dialog state: it builds a JSON body and awaits the post.
 */
#include "src/ui/SettingDialog.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/app/Application.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/net/NetworkHelper.h"
#include "src/net/URLHelper.h"
#include "src/ui/ButtonExtension.h"
#include "src/ui/DialogManager.h"
#include "src/ui/FeedBackDialog.h"
#include "src/ui/SettingManager.h"
#include "src/ui/TextTrim.h"

using Game::Helper::GameHelper;
using Game::Manager::SettingManager;
using Pelk::Global::URLHelper;

namespace {

// With both objects bound, exactly one is active afterwards. A null reference is skipped, so
// either picture may be absent.
void ShowSwitch(const Engine::Ref<Engine::GameObject>& on,
                const Engine::Ref<Engine::GameObject>& off, bool isOn) {
    if (on) on->SetActive(isOn);
    if (off) off->SetActive(!isOn);
}

} // namespace

// Replaces the previous hook. An empty function removes it, and showing or dismissing then skips
// the call.
void SettingDialog::SetHomeScreenVisibility(HomeScreenVisibility hook) {
    homeScreenVisibility = std::move(hook);
}

void SettingDialog::Awake() {
    BaseDialog::Awake();
    // Each switch flips first and clicks after, so turning sound off is silent and turning it on
    // already clicks.
    const auto wireSwitch = [this](const Engine::Ref<Engine::Button>& button, void (*flip)()) {
        if (!button) return;
        ButtonExtension::ClickWithLog(*button, [this, flip] {
            flip();
            RefreshSwitches();
            GameHelper::PlayClickSoundAndVibration();
        });
    };
    // The lambda is needed because SwitchSoundEffect takes an optional argument: a default value
    // is not part of a function pointer's type, so its address would not fit void (*)().
    wireSwitch(soundEffectButton, [] { SettingManager::SwitchSoundEffect(); });
    wireSwitch(musicButton, [] { SettingManager::SwitchMusic(); });
    wireSwitch(vibrationButton, [] { SettingManager::SwitchVibration(); });
    if (privacyPolicyButton)
        ButtonExtension::ClickWithLog(*privacyPolicyButton, [] {
            Engine::Application::OpenURL(URLHelper::POLICY());
            GameHelper::PlayClickSoundAndVibration();
        });
    if (feedbackButton)
        ButtonExtension::ClickWithLog(*feedbackButton, [] {
            // The click comes first here, so the tap is answered even when getting the dialog
            // throws.
            GameHelper::PlayClickSoundAndVibration();
            try {
                DialogManager::GetDialog<FeedBackDialog>()->Show();
            } catch (...) {
                // A missing template is a content fault: reported, and the settings stay open.
                Pelk::Global::ExceptionHelper::Handle(std::current_exception());
            }
        });
    if (subscriptionsTermsButton)
        ButtonExtension::ClickWithLog(*subscriptionsTermsButton, [] {
            Engine::Application::OpenURL(URLHelper::TERMS());
            GameHelper::PlayClickSoundAndVibration();
        });
    if (versionText) versionText->SetText("v" + Pelk::Utility::BaseUtilities::GetVersionName());
}

// Reads the switches again on enabling, because they may have changed while the dialog was
// inactive.
void SettingDialog::OnEnable() { RefreshSwitches(); }

// The queries include the temporary silence, so a switch stored as on is drawn as off while it is
// silenced.
void SettingDialog::RefreshSwitches() {
    ShowSwitch(soundEffectOn, soundEffectOff, SettingManager::IsSoundEffectOpen());
    ShowSwitch(musicOn, musicOff, SettingManager::IsMusicOpen());
    ShowSwitch(vibrationOn, vibrationOff, SettingManager::IsVibrationOpen());
}

void SettingDialog::OnShow() {
    if (homeScreenVisibility) homeScreenVisibility(false);
}

void SettingDialog::OnDismiss() {
    if (homeScreenVisibility) homeScreenVisibility(true);
}

// Strings and callbacks are taken by value so that they live in the coroutine's frame; references
// could dangle once the caller moves on during the await.
Engine::Task<void> SettingDialog::SendFeedbackByApi(
    std::string content, std::string email, std::optional<Engine::Json> extra,
    std::function<void()> succeedAction,
    std::function<void(const Pelk::Network::ErrorInfo&)> errAction) {
    auto body = std::make_shared<Engine::Json>(Engine::Json::object());
    (*body)["content"] = TextTrim::Trim(content);
    // An email that trims to nothing gets no key at all, whereas content is sent even when empty.
    if (std::string trimmed = TextTrim::Trim(email); !trimmed.empty()) (*body)["email"] = trimmed;
    if (extra && extra->is_object() && !extra->empty()) (*body)["extra"] = std::move(*extra);
    co_await Pelk::Network::NetworkHelper::EasyPostWithErrorMessageAsync(
        URLHelper::SEND_FEEDBACK_API, std::nullopt, body, std::move(succeedAction),
        std::move(errAction));
}
