#pragma once
// Game::Manager::PromptManager: the server prompt. At every launch it asks the game server whether
// there is a message for the player ("/common/prompt") and shows it in a prompt dialog. The server
// decides whether a prompt shows again at later launches ("is_repeat") and whether the stored copy
// shows when the server cannot be reached (type NeedRepeat). A prompt counts as shown, and is
// stored, only once its dialog is up: a prompt whose dialog could not be made comes again next
// launch. A scene service kept across scene loads; prompt dialogs are made under its object.
// Main thread only.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/json/JsonFields.h"
#include "engine/net/WebRequest.h"
#include "src/account/RemoteLocationModel.h"
#include "src/foundation/SingletonMono.h"

namespace GameBase::Dialog {
class PromptDialog;
}

namespace Game::Manager {

class PromptManager : public Pelk::Utility::SingletonMono<PromptManager> {
public:
    static constexpr const char* kTypeFullName = "Game.Manager.PromptManager";
    // The template of the usual prompt dialog.
    static constexpr const char* kPromptDialogKey = "PromptDialog";
    static constexpr int kCheckTimeoutSeconds = 5;
    static constexpr int kCheckRetries = 2;

    struct Keys {
        // The id of the last prompt shown, or the empty text.
        static constexpr const char* LATEST_ALERT_ID = "PromptManager.LAID";
        // The compact JSON of the last prompt shown, or the empty text.
        static constexpr const char* LATEST_SERVER_ALERT_MODEL = "PromptManager.LSAM";
    };

    enum class AlertStyle : std::int32_t { Normal = 0, WithBannerImage = 1, PrefabAsset = 2 };
    enum class AlertType : std::int32_t { Normal = 0, NeedRepeat = 1 };
    enum class AlertButtonType : std::int32_t { Normal = 0, OpenURL = 1, CloseApp = 2 };

    struct AlertModel {
        struct ButtonItem {
            AlertButtonType CurrentButtonType = AlertButtonType::Normal;
            std::string Name;                  // shown as sent
            std::string OpenUrlStr;            // opened in the system browser
            std::string LocalOpenUrlStr;       // an in-app deep link
            std::function<void()> ClickAction; // a Normal button's action in code; not sent
        };

        std::string AlertID; // empty: no prompt
        std::string Title;
        AlertStyle CurrentAlertStyle = AlertStyle::Normal;
        std::string ImageUrl;
        std::string Content;
        std::vector<ButtonItem> ButtonItems;
        bool IsRepeat = false;
        bool Force = false; // true hides the close button
        AlertType CurrentAlertType = AlertType::Normal;
        std::optional<Game::Models::RemoteLocationModel> RemoteLocationModel;
        std::vector<std::string> ContentParams;
        std::vector<std::string> Params;
    };

    // A reply model nothing uses.
    struct ConversionDataReportRespModel {
        std::string prompt_id;
        std::int64_t user_ts = 0;
        bool nsm = false;
    };

    // A prompt waiting to be shown; nothing sets it.
    std::optional<AlertModel> NeedPromptAlertModel;
    // The dialog last made.
    Engine::Ref<GameBase::Dialog::PromptDialog> promptDialog;

    // Starts the check and returns at once.
    void VerifyAppAvailable();
    Engine::Task<void> VerifyAppAvailableAsync();
    // Makes a prompt dialog for the model and shows it; onShown runs once it shows (not at all
    // when no dialog could be made).
    void ShowPromptDialog(const AlertModel& alertModel, std::function<void()> onShown = {});

    // The stored prompt, or none (nothing stored, or a copy that does not read).
    static std::optional<AlertModel> LatestAlertModel();
    // Shows the stored prompt when its type is NeedRepeat.
    void DealLatestAlertModel();
    // Stores a prompt; none or an empty id clears both keys.
    static void SaveAlertModel(const std::optional<AlertModel>& alertModel);

    // Kept for a later use; nothing calls them.
    void JudgeNeedPromptAlertModel();
    using CompletionHandler =
        std::function<void(const std::string& text, std::exception_ptr error)>;
    static Engine::Task<void> NetworkRequest(std::shared_ptr<Engine::WebRequest> webRequest,
                                             int timeout, CompletionHandler completionHandler);
    static std::optional<std::vector<std::pair<std::string, std::string>>> NeedExtraDict() {
        return std::nullopt;
    }

private:
    // Instantiates the template under the key below the manager and shows the model in it; false
    // when there is no such template or it has no prompt dialog.
    bool ShowInTemplate(const std::string& key, const AlertModel& alertModel);
    bool ShowInstance(Engine::GameObject& instance, const AlertModel& alertModel);
    void ShowFromBundle(const AlertModel& alertModel, std::function<void()> onShown);
};

POMVEX_JSON_FIELDS(PromptManager::AlertModel::ButtonItem, (CurrentButtonType, "type"),
                   (Name, "name"), (OpenUrlStr, "open_url"), (LocalOpenUrlStr, "local_open_url"))
POMVEX_JSON_FIELDS(PromptManager::AlertModel, (AlertID, "id"), (Title, "title"),
                   (CurrentAlertStyle, "style"), (ImageUrl, "image"), (Content, "content"),
                   (ButtonItems, "buttons"), (IsRepeat, "is_repeat"), (Force, "force"),
                   (CurrentAlertType, "type"), (RemoteLocationModel, "resource"),
                   (ContentParams, "content_params"), (Params, "params"))
POMVEX_JSON_FIELDS(PromptManager::ConversionDataReportRespModel, (prompt_id, "prompt_id"),
                   (user_ts, "user_ts"), (nsm, "nsm"))

} // namespace Game::Manager
