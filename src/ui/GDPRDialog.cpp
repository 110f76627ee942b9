/*
 * Builds a consent panel in code, registers it as a template and runs it as a small state machine
 * over the step panels. RegisterResource must run before the template is loaded; after
 * instantiation, Show or ShowDelay places the panel at its hidden position and Update slides it
 * in. Presses reach OnAgree or OnDecline, which either change the step through UpdateStep or store
 * the answer through GDPRHelper and then call Dismiss. That order lets dismissAction read the
 * answer.
 */
#include "src/ui/GDPRDialog.h"

#include <algorithm>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/rx/Observable.h"
#include "engine/rx/TimerObservable.h"
#include "src/foundation/BaseUtilities.h"
#include "src/ui/GDPRHelper.h"
#include "src/ui/ButtonExtension.h"
#include "src/ui/ScreenKit.h"

using Engine::Color;
using Palette = ScreenKit::Palette;
using Place = ScreenKit::Place;

namespace {

// The step panels: what the player agrees to, what it means, and what declining costs.
const char* const kStepTexts[] = {
    "We use your device's advertising data to show ads that fit you and to keep the game free.",
    "You can manage your data settings: without advertising data the ads you see are not chosen "
    "for you.",
    "Without your consent we will still show ads, but they will be less relevant to you.",
};

// Hands the text back through label because the dialog needs it as well as the button, to relabel
// it at each step. Called with x at -230 and 230, the two buttons are 460 apart and 420 wide,
// which leaves a gap of 40.
Engine::Button& StepButton(const std::string& name, Engine::Transform& panel, float x,
                           Engine::Text*& label) {
    ScreenKit::PressButton made = ScreenKit::AddPressButton(
        name, panel, Place::Center({x, -420}, {420, 140}), ScreenKit::Sprites::Button);
    made.background->SetColor(Palette::Accent);
    label = &ScreenKit::AddText("Text", *made.face, Place::Fill(16, 0, 16, 0), 36, Color::White(),
                                true, Engine::TextAnchor::MiddleCenter, true);
    return *made.button;
}

Engine::GameObject& BuildGDPRDialog(Engine::Transform* parent) {
    Engine::GameObject& root = Engine::GameObject::Create("GDPRDialog", parent);
    ScreenKit::MakeCanvas(root, 900);
    Engine::Image& panel =
        ScreenKit::AddImage("Panel", root.transform(), Place::Center({0, 0}, {1000, 1100}),
                            ScreenKit::Sprites::Panel, Palette::Panel);
    Engine::Transform& panelTransform = panel.transform();
    Engine::Text& title = ScreenKit::AddText(
        "Title", panelTransform, Place::Top({0, -90}, {900, 120}), 60, Palette::Text, true);
    std::vector<Engine::Ref<Engine::GameObject>> steps;
    int index = 0;
    for (const char* text : kStepTexts) {
        Engine::RectTransform& stepPanel = ScreenKit::Element(
            "Step" + std::to_string(index++), panelTransform, Place::Center({0, 60}, {880, 600}));
        ScreenKit::AddText("Text", stepPanel.transform(), Place::Fill(), 42, Palette::Text, false,
                           Engine::TextAnchor::MiddleCenter, true)
            .SetText(text);
        steps.emplace_back(&stepPanel.gameObject());
    }
    Engine::Text* declineText = nullptr;
    Engine::Text* agreeText = nullptr;
    Engine::Button& decline = StepButton("DeclineButton", panelTransform, -230, declineText);
    Engine::Button& agree = StepButton("AgreeButton", panelTransform, 230, agreeText);

    GDPRDialog& dialog = root.AddComponent<GDPRDialog>();
    dialog.panelRectTransform = &panel.rectTransform();
    dialog.titleText = &title;
    dialog.declineButton = &decline;
    dialog.agreeButton = &agree;
    dialog.declineButtonText = declineText;
    dialog.agreeButtonText = agreeText;
    dialog.UISteps = std::move(steps);
    // Starts at 1 so that the first panel stays visible. This and the two labels below must match
    // what UpdateStep writes for step 0, since nothing calls it when the dialog opens.
    for (size_t i = 1; i < dialog.UISteps.size(); ++i) dialog.UISteps[i]->SetActive(false);
    declineText->SetText("Manage Data Settings");
    agreeText->SetText("Awesome!I Support that :)");
    return root;
}

} // namespace

void GDPRDialog::RegisterResource() {
    // The check makes repeated calls harmless, and CreateGDPRDialog calls this each time.
    if (!Engine::Resources::LoadTemplate(kResourcePath))
        Engine::Resources::RegisterTemplate(kResourcePath, {kResourcePath, &BuildGDPRDialog});
}

void GDPRDialog::Awake() {
    // Instantiate wakes the tree once the builder has filled the references.
    step = 0;
    if (titleText) titleText->SetText(Pelk::Utility::BaseUtilities::AppName());
    // The handlers hold a Ref instead of this, so a click that arrives after Dismiss has destroyed
    // the object does nothing.
    Engine::Ref<GDPRDialog> self(this);
    if (agreeButton)
        ButtonExtension::ClickWithLog(*agreeButton, [self] {
            if (GDPRDialog* alive = self.Get()) alive->OnAgree();
        });
    if (declineButton)
        ButtonExtension::ClickWithLog(*declineButton, [self] {
            if (GDPRDialog* alive = self.Get()) alive->OnDecline();
        });
}

// Covers a share of the remaining distance in each frame. At 0.02 s the share is 0.02 * 13 = 0.26,
// so y goes from -2080 to -1539.2 and then to about -1139. From 1/13 s upwards the share is capped
// at 1, and the panel lands in one frame instead of overshooting.
void GDPRDialog::Update() {
    if (!showing || !panelRectTransform) return;
    Engine::Vec2 position = panelRectTransform->anchoredPosition();
    const float fraction =
        std::min(1.0f, std::max(0.0f, static_cast<float>(Engine::Time::deltaTime()) * kSlideRate));
    position.y += (0 - position.y) * fraction;
    // Steps by a share alone would only creep towards 0. The snap within the last half unit ends
    // the slide, and with showing off Update leaves the position alone.
    if (position.y > -0.5f) position.y = 0;
    panelRectTransform->SetAnchoredPosition(position);
    if (position.y >= 0) showing = false;
}

void GDPRDialog::Show() {
    if (panelRectTransform) panelRectTransform->SetAnchoredPosition({0, kHiddenY});
    showing = true;
}

void GDPRDialog::ShowDelay(float seconds) {
    // Moved away now, not when the timer fires, so the panel does not sit at its template position
    // during the wait. Update stays idle until StartShow sets showing.
    if (panelRectTransform) panelRectTransform->SetAnchoredPosition({0, kHiddenY});
    Engine::Ref<GDPRDialog> self(this);
    // Unscaled time keeps the delay independent of the game's time scale.
    Engine::Observable::Timer(seconds, Engine::TimeKind::Unscaled)
        .Subscribe([self] {
            if (GDPRDialog* alive = self.Get()) alive->StartShow();
        })
        .AddTo(*this);
}

void GDPRDialog::UpdateStep(int32_t nextStep) {
    // Indices outside the panels are ignored, which also covers an empty UISteps.
    if (nextStep < 0 || nextStep >= static_cast<int32_t>(UISteps.size())) return;
    // The old panel goes off before the new one comes on, so a call with the current step leaves
    // its panel visible.
    if (step >= 0 && step < static_cast<int32_t>(UISteps.size()))
        if (Engine::GameObject* current = UISteps[step].Get()) current->SetActive(false);
    if (Engine::GameObject* next = UISteps[nextStep].Get()) next->SetActive(true);
    step = nextStep;
    const char* declineLabel = step == 0   ? "Manage Data Settings"
                               : step == 1 ? "Next"
                                           : "I understand";
    const char* agreeLabel = step <= 1 ? "Awesome!I Support that :)" : "Let me fix my settings";
    if (declineButtonText) declineButtonText->SetText(declineLabel);
    if (agreeButtonText) agreeButtonText->SetText(agreeLabel);
}

void GDPRDialog::OnAgree() {
    // With three panels LastStep() is 2: agreeing on step 0 or 1 stores consent, on step 2 it
    // returns to step 1.
    if (step >= LastStep()) {
        UpdateStep(std::max(step - 1, 0));
        return;
    }
    GDPRHelper::SetHasUserConsent(true);
    Dismiss();
}

void GDPRDialog::OnDecline() {
    // With three panels a refusal takes three presses: 0 to 1, 1 to 2, then the answer is stored.
    if (step < LastStep()) {
        UpdateStep(std::min(step + 1, LastStep()));
        return;
    }
    GDPRHelper::SetHasUserConsent(false);
    Dismiss();
}

void GDPRDialog::Dismiss() {
    // Runs while the dialog's object still exists and before IsDialogDismiss turns true, so the
    // action sees that flag's earlier value.
    if (dismissAction) dismissAction();
    GDPRHelper::SetIsGDPRDialogShown(true);
    GDPRHelper::IsDialogDismiss = true;
    gameObject().SetActive(false);
    Engine::Destroy(&gameObject());
}
