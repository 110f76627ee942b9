/*
 * Keeps the consent answer in the preferences and decides whether to ask for it: without tracking
 * authorization the answer is no, after an earlier showing there is no second one, and otherwise a
 * new dialog takes the callback and slides in.
 */
#include "src/ui/GDPRHelper.h"

#include "engine/assets/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/BaseUtilities.h"
#include "src/ui/GDPRDialog.h"

bool GDPRHelper::IsGDPRDialogShown() { return Engine::PlayerPrefs::GetInt(kShownKey, 0) != 0; }

void GDPRHelper::SetIsGDPRDialogShown(bool value) {
    Engine::PlayerPrefs::SetInt(kShownKey, value ? 1 : 0);
}

bool GDPRHelper::hasUserConsent() { return Engine::PlayerPrefs::GetInt(kConsentKey, 0) != 0; }

void GDPRHelper::SetHasUserConsent(bool value) {
    Engine::PlayerPrefs::SetInt(kConsentKey, value ? 1 : 0);
}

bool GDPRHelper::ShouldShowGDPRDialog() {
    return Pelk::Utility::BaseUtilities::IsATTrackingAuthorized();
}

GDPRDialog* GDPRHelper::CreateGDPRDialog() {
    GDPRDialog::RegisterResource();
    const Engine::Template* resource = Engine::Resources::LoadTemplate(GDPRDialog::kResourcePath);
    if (!resource) return nullptr;
    return Engine::Instantiate(*resource).GetComponent<GDPRDialog>();
}

void GDPRHelper::TryShowGDPRDialog(float delaySeconds, std::function<void(bool)> dismissAction) {
    if (!ShouldShowGDPRDialog()) {
        // Overwrites an earlier yes as well, but leaves the shown flag alone, so a later call with
        // authorization can still ask.
        SetHasUserConsent(false);
        IsDialogDismiss = true;
        if (dismissAction) dismissAction(hasUserConsent());
        return;
    }
    if (IsGDPRDialogShown()) {
        IsDialogDismiss = true;
        return;
    }
    GDPRDialog* dialog = CreateGDPRDialog();
    if (!dialog) return;
    dialog->dismissAction = [dismissAction] {
        // Set before the caller's action, which therefore already finds the dialog marked as
        // shown; Dismiss sets the flag only afterwards.
        SetIsGDPRDialogShown(true);
        if (dismissAction) dismissAction(hasUserConsent());
    };
    if (delaySeconds > 0)
        dialog->ShowDelay(delaySeconds);
    else
        dialog->Show();
}
