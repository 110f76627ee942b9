/*
 * Awake only subscribes, so a picture for the skin already selected needs a direct call to
 * OnSkinChanged.
 */
#include "src/game/WheelOfEvolutionPresenter.h"

#include "src/game/SkinLoader.h"

void WheelOfEvolutionPresenter::Awake() {
    skinSubscription = Game::SkinLoader::OnSkinChanged.Subscribe([this] { OnSkinChanged(); });
}

void WheelOfEvolutionPresenter::OnDestroy() {
    // The handler captures this and must be removed before the object goes.
    Game::SkinLoader::OnSkinChanged.Unsubscribe(skinSubscription);
}

void WheelOfEvolutionPresenter::OnSkinChanged() {
    const auto& skin = Game::SkinLoader::CurSkinAssetSo;
    if (!skin || !iconImg) return;
    iconImg->SetSprite(skin->wheelOfEvolutionSprite);
    iconImg->SetPreserveAspect(true);
}
