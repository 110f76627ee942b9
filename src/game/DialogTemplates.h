#pragma once
// DialogTemplates: the object templates of the game's dialogs, registered with the asset service
// under their class names ("ReviveDialog", "GameOverDialog", "SkinDialog") for DialogManager, and
// the skin list's row template. Each dialog is a canvas of its own over the screens, painted in the
// current skin's colours. Main thread only.
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

class DialogTemplates {
public:
    static void Register();

    static Engine::GameObject& BuildReviveDialog(Engine::Transform* parent);
    static Engine::GameObject& BuildGameOverDialog(Engine::Transform* parent);
    static Engine::GameObject& BuildSkinDialog(Engine::Transform* parent);
    // A row of the skin list: a SkinGroup with two skin cells side by side.
    static Engine::Template SkinGroupTemplate();
};
