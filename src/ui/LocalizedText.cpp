/*
 * Subscribes to language changes while enabled and looks its key up again at each one.
 */
#include "src/ui/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "src/ui/LocalizationManager.h"

using Pelk::Global::Localization::LocalizationManager;

void LocalizedText::OnEnable() {
    if (LocalizationManager* manager = LocalizationManager::Instance()) {
        // The handler holds a Ref, not this, so a call after the component is gone does nothing.
        Engine::Ref<LocalizedText> self(this);
        languageChanged = manager->OnLanguageChanged.Subscribe([self] {
            if (LocalizedText* live = self.Get()) live->Refresh();
        });
    }
    // Also catches up with a change made while the component was disabled.
    Refresh();
}

void LocalizedText::OnDisable() {
    // Only an existing manager is told; none is made for it.
    if (LocalizationManager::IsNotNull() && languageChanged != 0)
        if (LocalizationManager* manager = LocalizationManager::Instance())
            manager->OnLanguageChanged.Unsubscribe(languageChanged);
    // Zero marks that no subscription is held.
    languageChanged = 0;
}

void LocalizedText::Refresh() {
    if (!text) text = &gameObject().GetOrAddComponent<Engine::Text>();
    LocalizationManager* manager = LocalizationManager::Instance();
    if (!text || !manager) return;
    text->SetText(manager->GetLocalizedValue(languageKey));
}
