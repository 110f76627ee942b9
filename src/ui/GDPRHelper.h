#pragma once
// GDPRHelper: the legacy consent dialog's entry, beside the dialog it builds. Nothing in the system
// starts it. The player's answer and whether the dialog was shown are preference integers
// ("GDPRHasUserConsent", "IsGDPRDialogShown"). Static; main thread only.
#include <functional>

class GDPRDialog;

class GDPRHelper {
public:
    static constexpr const char* kShownKey = "IsGDPRDialogShown";
    static constexpr const char* kConsentKey = "GDPRHasUserConsent";

    static inline bool IsDialogDismiss = false;
    static bool IsGDPRDialogShown();
    static void SetIsGDPRDialogShown(bool value);
    static bool hasUserConsent();
    static void SetHasUserConsent(bool value);

    static bool ShouldShowGDPRDialog();
    // The dialog of a new copy of the built-in resource "GDPRDialog".
    static GDPRDialog* CreateGDPRDialog();
    // Shows the dialog once per install, after delaySeconds when above 0; dismissAction gets the
    // answer. Without a dialog to show, the answer is no consent, at once.
    static void TryShowGDPRDialog(float delaySeconds, std::function<void(bool)> dismissAction);
};
