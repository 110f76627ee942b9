#pragma once
// SettingDialog: the settings opened from the home screen. It shows and flips the sound, music and
// vibration switches, opens the privacy-policy and user-terms pages and the feedback dialog, and
// shows the app's version. While it shows, the home screen is hidden (through the hook the game
// installs). SendFeedbackByApi is the one feedback send of the system. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/json/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/net/ErrorInfo.h"
#include "src/ui/BaseDialog.h"

class SettingDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "SettingDialog";

    Engine::Ref<Engine::Button> soundEffectButton;
    Engine::Ref<Engine::Button> musicButton;
    Engine::Ref<Engine::Button> vibrationButton;
    Engine::Ref<Engine::GameObject> soundEffectOn;
    Engine::Ref<Engine::GameObject> soundEffectOff;
    Engine::Ref<Engine::GameObject> musicOn;
    Engine::Ref<Engine::GameObject> musicOff;
    Engine::Ref<Engine::GameObject> vibrationOn;
    Engine::Ref<Engine::GameObject> vibrationOff;
    Engine::Ref<Engine::Button> privacyPolicyButton;
    Engine::Ref<Engine::Button> subscriptionsTermsButton;
    Engine::Ref<Engine::Button> feedbackButton;
    Engine::Ref<Engine::Text> versionText;

    // Posts the feedback: "content" trimmed, "email" trimmed when not empty, "extra" when it holds
    // members. succeedAction when the reply carries no error, errAction with the error otherwise.
    static Engine::Task<void> SendFeedbackByApi(
        std::string content, std::string email, std::optional<Engine::Json> extra,
        std::function<void()> succeedAction,
        std::function<void(const Pelk::Network::ErrorInfo&)> errAction);

    // How the dialog shows and hides the home screen; the main scene installs it.
    using HomeScreenVisibility = std::function<void(bool visible)>;
    static void SetHomeScreenVisibility(HomeScreenVisibility hook);

    void OnSettingChanged() {}

    void Show() override { ShowImmediately(); }
    void Dismiss() override { DismissWithDestroy(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnShow() override;
    void OnDismiss() override;
    // This dialog's dismissal is not logged.
    void SendDismissLog() override {}

private:
    void RefreshSwitches();
    static inline HomeScreenVisibility homeScreenVisibility;
};
