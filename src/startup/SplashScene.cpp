/*
 * Builds the splash scene in code and registers its builder with the world under a scene name,
 * together with the prompt dialog's template. When the scene is built, it makes a canvas with a
 * background, a title and a progress bar, then adds the SplashPresenter and hands it the parts it
 * drives. Register must run before the scene is first loaded by name.
 */
#include "src/startup/SplashScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "src/startup/PromptDialogTemplate.h"
#include "src/startup/SplashPresenter.h"
#include "src/ui/ScreenKit.h"

using Engine::Color;
using Place = ScreenKit::Place;

namespace {

const Color kBackground{0.98f, 0.86f, 0.62f, 1};
const Color kTitle{0.55f, 0.27f, 0.12f, 1};
const Color kBarBack{0.55f, 0.27f, 0.12f, 0.35f};
const Color kBarFill{0.93f, 0.42f, 0.22f, 1};

// The bar: a rounded back, a fill whose width follows the value; presses do nothing to it.
Engine::Slider& ProgressBar(Engine::Transform& parent) {
    Engine::RectTransform& bar =
        ScreenKit::Element("ProgressBar", parent, Place::Center({0, -620}, {760, 56}));
    ScreenKit::AddImage("Background", bar.transform(), Place::Fill(),
                        ScreenKit::Sprites::FlatButton, kBarBack);
    Engine::RectTransform& area =
        ScreenKit::Element("FillArea", bar.transform(), Place::Fill(8, 8, 8, 8));
    Engine::Image& fill = ScreenKit::AddImage("Fill", area.transform(), Place::Fill(),
                                              ScreenKit::Sprites::FlatButton, kBarFill);
    // The slider sits on the bar's root object and drives only the fill's rectangle, so the fill
    // must exist before it is bound here.
    Engine::Slider& slider = bar.gameObject().AddComponent<Engine::Slider>();
    slider.SetFillRect(&fill.rectTransform());
    slider.SetInteractable(false);
    return slider;
}

} // namespace

void SplashScene::Register() {
    // SplashPresenter unloads the scene by its own kSceneName, so the two names must be the same
    // text. If they differ, the hand-over finds no scene and the splash stays.
    Engine::World::Current().RegisterScene(kSceneName, &SplashScene::Build);
    PromptDialogTemplate::Register();
}

void SplashScene::Build(Engine::Scene&) {
    // The retry dialog's button needs the pointer events before the main scene exists.
    Engine::Runtime::Current().Service<Engine::EventSystem>();
    // The presenter's fields are set after AddComponent but still inside Construct, because its
    // Awake reads bg and normalSprite and its Start reads progressBar. Keep the assignments in
    // this block.
    Engine::World::Current().Construct([] {
        Engine::GameObject& canvasObject = Engine::GameObject::Create("SplashCanvas");
        ScreenKit::MakeCanvas(canvasObject, kSortingOrder);
        Engine::Transform& canvas = canvasObject.transform();
        Engine::Image& bg = ScreenKit::AddImage("Bg", canvas, Place::Fill(), "", kBackground);
        Engine::Text& title = ScreenKit::AddText(
            "Title", canvas, Place::Center({0, 260}, {980, 220}), 150, kTitle, true);
        // The text must be set before the fit, which measures it.
        title.SetText("Pomvex Merge");
        // The title's width depends on the language's font: it shrinks until it fits its box.
        ScreenKit::FitFontSize(title);
        Engine::Slider& bar = ProgressBar(canvas);

        SplashPresenter& presenter = canvasObject.AddComponent<SplashPresenter>();
        presenter.bg = &bg;
        // WakeUp puts this sprite on bg only when it is not null; otherwise the background keeps
        // the plain colour given above.
        presenter.normalSprite = ScreenKit::Sprite(kBackgroundSprite);
        presenter.progressBar = &bar;
    });
}
