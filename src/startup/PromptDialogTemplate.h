#pragma once
// PromptDialogTemplate: the usual prompt dialog's object template "PromptDialog", registered with
// the asset service: a canvas over the screens and the splash (under the message dialogs, so that
// a banner failure shows over it), a panel with the title, the plain look (a long text) and the
// banner look (the banner with its spinner over a short text), three buttons, a close button and
// two extra text fields. Main thread only.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class PromptDialogTemplate {
public:
    static constexpr int kSortingOrder = 105;
    static constexpr int kButtonCount = 3;
    static constexpr int kExtraTextCount = 2;

    static void Register();
    static Engine::GameObject& Build(Engine::Transform* parent);
};
