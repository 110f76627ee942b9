#pragma once
// SystemDialogTemplates: the object templates of the system's dialogs (messages, waiting, tip,
// settings, feedback, transition, debug), registered with the asset service under their class
// names for DialogManager. Each dialog is a canvas of its own above the game's dialogs, in the
// fixed interface colours. Main thread only.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class SystemDialogTemplates {
public:
    // Sorting orders: the messages above the game's dialogs, the waiting overlay above them and
    // the tip above everything.
    static constexpr int kMessageSortingOrder = 110;
    static constexpr int kWaitingSortingOrder = 120;
    static constexpr int kTipSortingOrder = 130;

    static void Register();

    static Engine::GameObject& BuildErrorDialog(Engine::Transform* parent);
    static Engine::GameObject& BuildHintDialog(Engine::Transform* parent);
    static Engine::GameObject& BuildNetErrorDialog(Engine::Transform* parent);
    static Engine::GameObject& BuildWaitingDialog(Engine::Transform* parent);
    static Engine::GameObject& BuildWeakTipDialog(Engine::Transform* parent);
    static Engine::GameObject& BuildSettingDialog(Engine::Transform* parent);
    static Engine::GameObject& BuildFeedBackDialog(Engine::Transform* parent);
    static Engine::GameObject& BuildTransitionDialog(Engine::Transform* parent);
    static Engine::GameObject& BuildDebugDialog(Engine::Transform* parent);
};
