/*
 * Colours flow from the current skin's scheme through each target's role to its graphic. Apply
 * reads the scheme afresh on every run, so targets added after Awake stay unpainted until the next
 * Apply.
 */
#include "src/game/SkinColorPresenter.h"

#include "src/game/SkinLoader.h"

void SkinColorPresenter::Awake() {
    skinSubscription = Game::SkinLoader::OnSkinChanged.Subscribe([this] { Apply(); });
    // The subscription reports later changes only, so the skin already selected is painted here.
    Apply();
}

void SkinColorPresenter::OnDestroy() {
    // The handler captures this, so it must not outlive the presenter.
    Game::SkinLoader::OnSkinChanged.Unsubscribe(skinSubscription);
}

Engine::Color SkinColorPresenter::ColorOf(const Game::SkinColorScheme& scheme, Role role) {
    switch (role) {
        case Role::Background:
            return scheme.backgroundColor;
        case Role::Panel:
            return scheme.panelColor;
        case Role::Accent:
            return scheme.accentColor;
        case Role::Text:
            return scheme.textColor;
        case Role::ButtonText:
            return scheme.buttonTextColor;
    }
    // Reached only by a value outside the enum, which is painted as a panel.
    return scheme.panelColor;
}

void SkinColorPresenter::Apply() {
    const Game::SkinColorScheme scheme = Game::SkinColorScheme::Current();
    for (const Target& target : targets)
        if (Engine::Graphic* graphic = target.graphic.Get())
            graphic->SetColor(ColorOf(scheme, target.role).WithAlpha(target.alpha));
}
