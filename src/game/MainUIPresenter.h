#pragma once
// MainUIPresenter: the home screen. It waits for a touch on the board to start a game and offers
// the settings and skin buttons; the start overlay shown when the scene opens goes at its first
// touch without starting anything. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

class MainUIPresenter : public Engine::MonoBehaviour {
public:
    // Set when the scene is built.
    Engine::Ref<Engine::CanvasGroup> canvasGroup; // its alpha shows or hides the home screen
    Engine::Ref<Engine::GameObject> startGameMask;
    Engine::Ref<Engine::Button> tapToStartGameButton;
    Engine::Ref<Engine::Button> settingBtn;
    Engine::Ref<Engine::Button> skinBtn;
    Engine::Ref<Engine::Button> startGameBtn; // nothing uses it

    // Alpha 1 or 0; the dialogs that cover the home screen hide it with this.
    void SetVisible(bool visible);

protected:
    void Awake() override;
    void Update() override;
};
