#include "src/ui/LogoPresenter.h"

using Pelk::Global::Localization::LocalizationManager;

void LogoPresenter::Awake() {
    Engine::Image* target = image.Get();
    if (!target) return;
    LocalizationManager* manager = LocalizationManager::Instance();
    const Lang current = manager ? manager->CurrentLang() : Lang::EN;
    auto found = logoSpriteDict.find(current);
    if (found == logoSpriteDict.end()) found = logoSpriteDict.find(Lang::EN);
    // A map without the English logo either leaves the image as the template made it.
    if (found == logoSpriteDict.end()) return;
    target->SetSprite(found->second);
    target->SetNativeSize();
}
