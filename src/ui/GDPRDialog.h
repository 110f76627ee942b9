#pragma once
// GDPRDialog: the legacy consent dialog, the behaviour of the built-in resource "GDPRDialog" (a panel
// that slides in from below, a title, step panels and two buttons). The decline button walks forward
// through the steps and declines on the last; the agree button agrees on any step but the last, where
// it goes back one. Both are wired through ButtonExtension::ClickWithLog, so their presses are logged.
// Nothing in the system shows it (GDPRHelper). Main thread only.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class GDPRDialog : public Engine::MonoBehaviour {
public:
    static constexpr const char* kResourcePath = "GDPRDialog";
    static constexpr float kHiddenY = -2080;
    static constexpr float kSlideRate = 13;

    Engine::Ref<Engine::RectTransform> panelRectTransform;
    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::Button> declineButton;
    Engine::Ref<Engine::Button> agreeButton;
    Engine::Ref<Engine::Text> declineButtonText;
    Engine::Ref<Engine::Text> agreeButtonText;
    std::vector<Engine::Ref<Engine::GameObject>> UISteps;
    int32_t step = 0;
    bool showing = false;
    std::function<void()> dismissAction;

    // Registers the resource's template with the current runtime, once.
    static void RegisterResource();

    void Awake() override;
    void Update() override;
    void Show();
    void ShowDelay(float seconds);
    void StartShow() { showing = true; }
    void UpdateStep(int32_t nextStep);
    void Dismiss();

private:
    void OnAgree();
    void OnDecline();
    int32_t LastStep() const { return static_cast<int32_t>(UISteps.size()) - 1; }
};
