/*
 * Fetches the server's current prompt, decides whether the player should see it and shows it in a
 * fresh dialog. Two stored values carry the decision between runs: the id of the last prompt
 * shown, and a copy of that prompt for when the server cannot be reached. Both showing paths, the
 * built-in template and a downloaded bundle, end in ShowInstance, and the onShown callback that
 * stores the prompt runs only after a dialog is up.
 */
#include "src/startup/PromptManager.h"

#include <stdexcept>

#include "engine/assets/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/json/JsonModel.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/assets/AssetBundleHelper.h"
#include "src/assets/PromptDialogAssetSO.h"
#include "src/net/NetworkHelper.h"
#include "src/net/URLHelper.h"
#include "src/game/GameCenter.h"
#include "src/startup/PromptDialog.h"

namespace Game::Manager {

using Engine::PlayerPrefs;
using GameBase::Dialog::PromptDialog;

void PromptManager::VerifyAppAvailable() { VerifyAppAvailableAsync().Forget(); }

Engine::Task<void> PromptManager::VerifyAppAvailableAsync() {
    try {
        Pelk::Network::Response<AlertModel> result =
            co_await Pelk::Network::NetworkHelper::SimpleGetResponseAsync<AlertModel>(
                Pelk::Global::URLHelper::COMMON_PROMPT, std::nullopt, {}, kCheckTimeoutSeconds,
                kCheckRetries);
        if (result.HasError()) {
            // When the check fails, the stored prompt stands in, if it is one that repeats.
            DealLatestAlertModel();
            co_return;
        }
        const AlertModel& prompt = *result.Data;
        // An empty id means there is no prompt now. The copy is cleared so that a later failed
        // check shows nothing, while the last id stays, so the same prompt does not count as new
        // if it returns.
        if (prompt.AlertID.empty()) {
            PlayerPrefs::SetString(Keys::LATEST_SERVER_ALERT_MODEL, "");
            co_return;
        }
        const std::string shownBefore = PlayerPrefs::GetString(Keys::LATEST_ALERT_ID, "");
        // With "7" stored, "8" is shown, and "7" only if it repeats. Otherwise the branch below
        // drops the copy, so a failed check cannot bring it back.
        if (prompt.AlertID != shownBefore || prompt.IsRepeat) {
            // Stored once its dialog is up, so that a prompt that could not be shown comes again.
            ShowPromptDialog(prompt, [prompt] { SaveAlertModel(prompt); });
        } else {
            PlayerPrefs::SetString(Keys::LATEST_SERVER_ALERT_MODEL, "");
        }
    } catch (...) {
        // VerifyAppAvailable drops the task, so an exception has to be reported here or it would
        // be lost.
        Engine::ReportUnhandledTaskError(std::current_exception());
    }
}

std::optional<PromptManager::AlertModel> PromptManager::LatestAlertModel() {
    const std::string stored = PlayerPrefs::GetString(Keys::LATEST_SERVER_ALERT_MODEL, "");
    if (stored.empty()) return std::nullopt;
    AlertModel model;
    // A copy that no longer parses counts as no copy.
    if (!Engine::ReadJsonText(stored, model).Ok()) return std::nullopt;
    return model;
}

void PromptManager::DealLatestAlertModel() {
    std::optional<AlertModel> stored = LatestAlertModel();
    // No callback is passed: this prompt came from the store, which stays as it is.
    if (stored && !stored->AlertID.empty() && stored->CurrentAlertType == AlertType::NeedRepeat)
        ShowPromptDialog(*stored);
}

void PromptManager::SaveAlertModel(const std::optional<AlertModel>& alertModel) {
    // Clearing the id as well makes the next prompt count as new, whatever its id.
    if (!alertModel || alertModel->AlertID.empty()) {
        PlayerPrefs::SetString(Keys::LATEST_ALERT_ID, "");
        PlayerPrefs::SetString(Keys::LATEST_SERVER_ALERT_MODEL, "");
        return;
    }
    std::string text;
    try {
        text = Engine::WriteJsonText(*alertModel);
    } catch (const std::exception&) {
        // The serialiser failed: the old copy stays, the id still moves on.
        PlayerPrefs::SetString(Keys::LATEST_ALERT_ID, alertModel->AlertID);
        return;
    }
    // The id and the copy belong together, so they are written in one batch. The text is made
    // beforehand, so a failing serialiser never interrupts it.
    PlayerPrefs::WriteBatch([&] {
        PlayerPrefs::SetString(Keys::LATEST_ALERT_ID, alertModel->AlertID);
        PlayerPrefs::SetString(Keys::LATEST_SERVER_ALERT_MODEL, text);
    });
}

// onShown runs only if a dialog came up. A PrefabAsset prompt without a bundle location shows
// nothing and stays unrecorded.
void PromptManager::ShowPromptDialog(const AlertModel& alertModel, std::function<void()> onShown) {
    if (alertModel.CurrentAlertStyle == AlertStyle::PrefabAsset) {
        if (alertModel.RemoteLocationModel) ShowFromBundle(alertModel, std::move(onShown));
        return;
    }
    if (ShowInTemplate(kPromptDialogKey, alertModel) && onShown) onShown();
}

void PromptManager::ShowFromBundle(const AlertModel& alertModel, std::function<void()> onShown) {
    // The bundle may arrive after this manager is gone, so the callback tests a reference and
    // holds its own copy of the model.
    Engine::Ref<PromptManager> self(this);
    AssetBundleHelper::LoadAssetFromBundleAsync<PromptDialogAssetSO>(
        alertModel.RemoteLocationModel,
        [self, alertModel, onShown](std::shared_ptr<PromptDialogAssetSO> asset) {
            if (!self || !asset || asset->promptDialogPrefab.empty()) return;
            if (self->ShowInTemplate(asset->promptDialogPrefab, alertModel) && onShown) onShown();
        })
        .Forget();
}

bool PromptManager::ShowInTemplate(const std::string& key, const AlertModel& alertModel) {
    // An unknown key is an ordinary "not shown", tested before instantiating. The new dialog hangs
    // under the manager's own object.
    if (!Engine::Addressables::HasKey(key)) return false;
    return ShowInstance(Engine::Addressables::Instantiate(key, &gameObject().transform()),
                        alertModel);
}

bool PromptManager::ShowInstance(Engine::GameObject& instance, const AlertModel& alertModel) {
    PromptDialog* dialog = instance.GetComponent<PromptDialog>();
    promptDialog = dialog;
    if (!dialog) {
        // A template without a prompt dialog shows nothing and leaves nothing behind.
        Engine::Destroy(instance);
        return false;
    }
    // Data goes in before the fade starts. IsShowing is true as soon as Show returns, so the
    // result does not wait for the fade.
    dialog->SetData(alertModel).Show();
    return dialog->IsShowing();
}

void PromptManager::JudgeNeedPromptAlertModel() {
    if (!NeedPromptAlertModel) return;
    ShowPromptDialog(*NeedPromptAlertModel);
    if (PromptDialog* dialog = promptDialog.Get(); dialog && dialog->IsShowing())
        dialog->OnClickCloseBtn.Subscribe([] { (void)Pelk::GameCenter::IsNotNull(); });
    // Reset whether or not a dialog came up, so one waiting prompt is tried once.
    NeedPromptAlertModel.reset();
}

// Calls the handler once, with the body and a null exception or with an empty text and the reason.
// Without a handler the request is still sent and its outcome dropped. The shared pointer, held by
// value, keeps the request alive across the wait.
Engine::Task<void> PromptManager::NetworkRequest(std::shared_ptr<Engine::WebRequest> webRequest,
                                                 int timeout, CompletionHandler completionHandler) {
    std::exception_ptr thrown;
    try {
        webRequest->SetTimeout(timeout);
        try {
            co_await webRequest->SendAsync();
        } catch (const std::exception&) {
            // The status and the result below tell the outcome.
        }
    } catch (...) {
        thrown = std::current_exception();
    }
    if (!completionHandler) co_return;
    // The handler runs outside the try blocks, so its own exceptions reach whoever awaits the
    // task. Only status 200 counts: a successful 204 is reported as "request failed".
    if (thrown) {
        completionHandler("", thrown);
    } else if (webRequest->responseCode() == 200 &&
               webRequest->result() == Engine::WebRequestResult::Success) {
        completionHandler(webRequest->downloadText(), nullptr);
    } else {
        completionHandler("", std::make_exception_ptr(std::runtime_error("request failed")));
    }
}

} // namespace Game::Manager
