#include "src/game/MainUIPresenter.h"

#include <exception>

#include "engine/input/Input.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/game/SkinDialog.h"
#include "src/game/GameCenter.h"
#include "src/ui/ButtonExtension.h"
#include "src/ui/DialogManager.h"
#include "src/ui/SettingDialog.h"

using Game::Helper::GameHelper;

void MainUIPresenter::Awake() {
    // The settings dialog hides the home screen while it shows.
    Engine::Ref<MainUIPresenter> home(this);
    SettingDialog::SetHomeScreenVisibility([home](bool visible) {
        if (home) home->SetVisible(visible);
    });
    if (settingBtn) {
        ButtonExtension::ClickWithLog(*settingBtn, [] {
            GameHelper::PlayClickSoundAndVibration();
            try {
                DialogManager::GetDialog<SettingDialog>()->Show();
            } catch (...) {
                // A missing dialog template is a content fault: reported, and the home screen stays.
                Pelk::Global::ExceptionHelper::Handle(std::current_exception());
            }
        });
    }
    if (tapToStartGameButton) {
        Engine::Ref<MainUIPresenter> self(this);
        ButtonExtension::ClickWithLog(*tapToStartGameButton, [self] {
            GameHelper::PlayClickSoundAndVibration();
            if (self && self->startGameMask) self->startGameMask->SetActive(false);
        });
    }
    if (skinBtn) {
        ButtonExtension::ClickWithLog(*skinBtn, [] {
            GameHelper::PlayClickSoundAndVibration();
            try {
                DialogManager::GetDialog<SkinDialog>()->Show();
            } catch (...) {
                // A missing dialog template is a content fault: reported, and the home screen stays.
                Pelk::Global::ExceptionHelper::Handle(std::current_exception());
            }
        });
    }
}

void MainUIPresenter::Update() {
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    MainSceneCenter* hub = MainSceneCenter::Instance();
    if (!hub || hub->GameState != GameState::WaitingStart) return;
    // A press on a button (the start overlay, settings, skins) is the button's, not the board's.
    Pelk::GameCenter* appHub = Pelk::GameCenter::Instance();
    if (appHub && appHub->IsPointerOverUIObject()) return;
    GameHelper::PlayClickSoundAndVibration();
    hub->ChangedGameState(GameState::Gaming);
    if (hub->GameWorldPresenter) hub->GameWorldPresenter->SendLog(0);
}

void MainUIPresenter::SetVisible(bool visible) {
    if (canvasGroup) canvasGroup->SetAlpha(visible ? 1.0f : 0.0f);
}
