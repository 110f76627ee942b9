/*
 * Registers the main scene and builds its object tree when the scene loads. Register hands the
 * world a callback; on load, Build makes the board, the merge effect, one canvas holding HUD and
 * home screen, and last the hub, which gets references to the board and both screens. The screen
 * builders create elements through ScreenKit, register their colours by role with a
 * SkinColorPresenter on the screen's root, and store the widgets the presenters work with in the
 * presenters' public fields. Click handling and game rules stay in those presenters; here things
 * are created and connected.
 */
#include "src/game/MainScene.h"

#include <memory>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontLibrary.h"
#include "src/game/BoardBuilder.h"
#include "src/game/CatalogueLoader.h"
#include "src/game/DialogTemplates.h"
#include "src/game/GameUIPresenter.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/game/MainUIPresenter.h"
#include "src/game/SkinColorPresenter.h"
#include "src/game/WheelOfEvolutionPresenter.h"
#include "src/ui/ParticlePlayer.h"
#include "src/ui/ScreenKit.h"
#include "src/ui/SystemDialogTemplates.h"
#include "src/ui/TextAlphaAnimation.h"

using Engine::Color;
using Engine::Vec2;
using Place = ScreenKit::Place;
using Role = SkinColorPresenter::Role;

// Call this before the scene is loaded, since the builder runs from the callback registered here.
// The callback keeps its own copy of options, so the default board builder has to be filled in
// before the capture; changes to the caller's Options afterwards have no effect.
void MainScene::Register(Options options) {
    if (!options.buildBoard) options.buildBoard = &MainScene::BuildDefaultBoard;
    Engine::World::Current().RegisterScene(
        kSceneName, [options](Engine::Scene& scene) { Build(scene, options); });
    DialogTemplates::Register();
    SystemDialogTemplates::Register();
}

GameWorldPresenter& MainScene::BuildDefaultBoard(Engine::Transform* parent) {
    // The catalogue's board description when the content has one; the built-in settings otherwise.
    return Game::BoardBuilder::Build(parent, Game::CatalogueLoader::LoadBoardLayout());
}

// Needs options.buildBoard to be set: it is called without a check, and an empty std::function
// throws. Register guarantees this, a direct caller has to see to it.
void MainScene::Build(Engine::Scene&, const Options& options) {
    // Presses reach the interface through the event system of the runtime.
    Engine::Runtime::Current().Service<Engine::EventSystem>();
    Engine::World::Current().Construct([&] {
        // No parent is passed, so the board does not hang under the canvas made below. The
        // returned reference is kept for the hub.
        GameWorldPresenter& board = options.buildBoard(nullptr);
        BuildMergeEffect();

        Engine::GameObject& canvasObject = Engine::GameObject::Create("MainCanvas");
        ScreenKit::MakeCanvas(canvasObject, kScreenSortingOrder);
        GameUIPresenter& hud = BuildHud(canvasObject.transform());
        MainUIPresenter& home = BuildHomeScreen(canvasObject.transform());

        Engine::GameObject& hubObject = Engine::GameObject::Create("MainSceneCenter");
        MainSceneCenter& hub = hubObject.AddComponent<MainSceneCenter>();
        // The hub's Awake enters WaitingStart through these three references and skips null ones.
        // They must be set before it runs: otherwise the board would not be prepared, and a second
        // request for WaitingStart would return early because the state is already stored.
        hub.GameWorldPresenter = &board;
        hub.GameUIPresenter = &hud;
        hub.MainUIPresenter = &home;
    });
}

// Makes the particle player and, as a child of its object, the star burst it holds. Nothing is
// returned: the effect is reached through the player's particles entry for MergeEffect, so a new
// effect needs its own entry there.
void MainScene::BuildMergeEffect() {
    Engine::GameObject& playerObject = Engine::GameObject::Create("ParticlePlayer");
    ParticlePlayer& player = playerObject.AddComponent<ParticlePlayer>();
    Engine::GameObject& effectObject =
        Engine::GameObject::Create("MergeEffect", &playerObject.transform());
    auto& effect = effectObject.AddComponent<Engine::ParticleSystem>();
    Engine::ParticleSystemSettings settings;
    settings.sprite = ScreenKit::Sprite("Effect/ParticleStar");
    settings.burstCount = 14;
    // Speed and lifetime together set the reach of the burst: leaving gravity aside, the farthest
    // particle travels 4.5 * 0.7 = 3.15 units, the nearest 2.0 * 0.35 = 0.7.
    settings.minSpeed = 2.0f;
    settings.maxSpeed = 4.5f;
    settings.minLifetime = 0.35f;
    settings.maxLifetime = 0.7f;
    // The scales depend on whether the star sprite was found: with it particles go from 0.55 to
    // 0.1, without it from 0.22 to 0.04. Both pairs have to be tuned separately.
    settings.startScale = settings.sprite ? 0.55f : 0.22f;
    settings.endScale = settings.sprite ? 0.1f : 0.04f;
    settings.startColor = Color{1.0f, 0.92f, 0.45f, 1};
    settings.endColor = Color{1, 1, 1, 1};
    settings.gravity = {0, -6};
    effect.SetSettings(settings);
    effect.SetSortingOrder(30); // over the pieces and the dropper
    player.particles[ParticlePlayer::ParticleType::MergeEffect] = &effect;
}

// Builds the in-game screen and returns its presenter with scoreTmp, nextFruitImg,
// wheelOfEvolutionPresenter and shakeBtn filled in. Offsets are measured from the named corner or
// edge, so a negative y goes down and a negative x on the right side goes inward.
GameUIPresenter& MainScene::BuildHud(Engine::Transform& canvas) {
    Engine::RectTransform& root = ScreenKit::Element("GameUI", canvas, Place::Fill());
    auto& colors = root.gameObject().AddComponent<SkinColorPresenter>();
    auto& hud = root.gameObject().AddComponent<GameUIPresenter>();
    // The HUD lives in the band above the container's rim.
    Engine::RectTransform& top = ScreenKit::Element("TopBar", root.transform(),
                                                    {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 360}});

    // The top row is fitted to the 1080 reference width: this panel spans x 36 to 376, the wheel
    // 390 to 690 and the next panel 832 to 1044. Widening this panel by more than 14 makes it run
    // into the wheel.
    Engine::Image& scorePanel =
        ScreenKit::AddImage("ScorePanel", top.transform(), Place::TopLeft({36, -30}, {340, 212}),
                            ScreenKit::Sprites::Panel);
    colors.Add(scorePanel, Role::Panel, 0.94f);
    colors.Add(ScreenKit::AddLocalizedText("ScoreLabel", scorePanel.transform(),
                                           Place::Top({0, -26}, {300, 52}), "score_label", 40,
                                           Color::Black(), true),
               Role::Text);
    Engine::Text& score = ScreenKit::AddNumberText("ScoreText", scorePanel.transform(),
                                                   Place::Center({0, -26}, {316, 124}), 90);
    // Stands until the presenter writes a score through scoreTmp.
    score.SetText("0");
    colors.Add(score, Role::Accent);
    hud.scoreTmp = &score;

    Engine::Image& nextPanel =
        ScreenKit::AddImage("NextPanel", top.transform(), Place::TopRight({-36, -30}, {212, 212}),
                            ScreenKit::Sprites::Panel);
    colors.Add(nextPanel, Role::Panel, 0.94f);
    colors.Add(ScreenKit::AddLocalizedText("NextLabel", nextPanel.transform(),
                                           Place::Top({0, -22}, {196, 48}), "next_label", 36,
                                           Color::Black(), true),
               Role::Text);
    Engine::Image& preview = ScreenKit::AddImage("NextFruitImg", nextPanel.transform(),
                                                 Place::Center({0, -22}, {120, 120}), "");
    preview.SetPreserveAspect(true);
    // The preview is only a picture, so it must not catch presses; the wheel below is set the same
    // way.
    preview.SetRaycastTarget(false);
    preview.SetColor({0, 0, 0, 0}); // nothing to show until the first preview
    hud.nextFruitImg = &preview;

    Engine::Image& wheelImage = ScreenKit::AddImage("WheelOfEvolution", top.transform(),
                                                    Place::Top({0, -24}, {300, 300}), "");
    wheelImage.SetPreserveAspect(true);
    wheelImage.SetRaycastTarget(false);
    // The wheel's presenter sits on the same object as the image it is given.
    auto& wheel = wheelImage.gameObject().AddComponent<WheelOfEvolutionPresenter>();
    wheel.iconImg = &wheelImage;
    hud.wheelOfEvolutionPresenter = &wheel;

    // Placed right under the score panel with the same left edge and width: the panel ends at 30 +
    // 212 = 242, the button starts at 256 and ends at 352, still inside the 360 high bar.
    ScreenKit::PressButton shake = ScreenKit::AddPressButton("ShakeBtn", top.transform(),
                                                             Place::TopLeft({36, -256}, {340, 96}),
                                                             ScreenKit::Sprites::Button);
    colors.Add(*shake.background, Role::Accent);
    colors.Add(
        ScreenKit::AddImage("Icon", *shake.face, Place::Left({20, 0}, {62, 62}), "UI/IconShake"),
        Role::ButtonText);
    colors.Add(ScreenKit::AddLocalizedText("Label", *shake.face, Place::Center({8, 0}, {196, 70}),
                                           "shake_btn", 42, Color::White(), true),
               Role::ButtonText);
    // The shake is paid with a rewarded video; the badge says so.
    colors.Add(ScreenKit::AddImage("VideoBadge", *shake.face, Place::Right({-16, 0}, {50, 50}),
                                   "UI/IconVideo"),
               Role::ButtonText, 0.9f);
    hud.shakeBtn = shake.button;
    return hud;
}

// Builds the home screen and returns its presenter with its widgets filled in. The CanvasGroup
// sits on the root because MainUIPresenter::SetVisible fades the whole screen through its alpha,
// while the hub switches the same root object on and off.
MainUIPresenter& MainScene::BuildHomeScreen(Engine::Transform& canvas) {
    Engine::RectTransform& root = ScreenKit::Element("MainUI", canvas, Place::Fill());
    auto& group = root.gameObject().AddComponent<Engine::CanvasGroup>();
    auto& colors = root.gameObject().AddComponent<SkinColorPresenter>();
    auto& home = root.gameObject().AddComponent<MainUIPresenter>();
    home.canvasGroup = &group;

    // Makes a round icon button with a caption below it and returns the button. The name also
    // names the caption object, so "SkinBtn" gives "SkinBtnLabel". The caption is a child of the
    // root and not of the button, hence its own place, which has to be moved along with the
    // button.
    auto roundButton = [&](const char* name, Place place, const char* icon, const char* labelKey,
                           Place labelPlace) {
        ScreenKit::PressButton b = ScreenKit::AddPressButton(name, root.transform(), place,
                                                             ScreenKit::Sprites::RoundButton);
        colors.Add(*b.background, Role::Accent);
        colors.Add(ScreenKit::AddImage("Icon", *b.face, Place::Center({0, 0}, {84, 84}), icon),
                   Role::ButtonText);
        Engine::Text& label =
            ScreenKit::AddLocalizedText(std::string(name) + "Label", root.transform(), labelPlace,
                                        labelKey, 34, Color::Black(), true);
        label.SetOutline(4, Color::White());
        colors.Add(label, Role::Text);
        return b.button;
    };
    // The caption is centred under the button by its numbers: the button's middle is at 40 + 150 /
    // 2 = 115 and the caption's at 230 / 2 = 115. The button ends at 190 and the caption starts at
    // 194. The skin button mirrors this from the right edge.
    home.settingBtn =
        roundButton("SettingBtn", Place::TopLeft({40, -40}, {150, 150}), "UI/IconSettings",
                    "settings_title", Place::TopLeft({0, -194}, {230, 48}));
    home.skinBtn = roundButton("SkinBtn", Place::TopRight({-40, -40}, {150, 150}), "UI/IconSkin",
                               "skin_list_title", Place::TopRight({0, -194}, {230, 48}));

    // The board takes the touch that starts a game; the hint lets presses through to it.
    Engine::Text& hint = ScreenKit::AddLocalizedText("TapToStartHint", root.transform(),
                                                     Place::Center({0, -80}, {960, 120}),
                                                     "tap_to_start_hint", 76, Color::Black(), true);
    hint.SetOutline(6, Color::White());
    colors.Add(hint, Role::Accent);
    TextAlphaAnimation& blink = hint.gameObject().AddComponent<TextAlphaAnimation>();
    blink.fadeOutDuration = 0.6f;
    blink.showDuration = 0.15f;
    blink.fadeInDuration = 0.6f;

    // The start overlay: shown when the scene opens, gone at its first touch.
    Engine::Image& mask = ScreenKit::AddImage("StartGameMask", root.transform(), Place::Fill(), "",
                                              Color{0, 0, 0, 0.45f});
    // The whole mask is the button, so a touch anywhere on it counts. Transition None keeps the
    // full-screen image from changing its look when pressed.
    auto& tap = mask.gameObject().AddComponent<Engine::Button>();
    tap.SetTransition(Engine::Selectable::Transition::None);
    // MainUIPresenter deactivates this object on the tap. Title and subtitle are children of the
    // mask and therefore disappear with it; anything that should stay on the home screen belongs
    // under the root instead.
    home.startGameMask = &mask.gameObject();
    home.tapToStartGameButton = &tap;
    // The brand keeps its face in every language.
    Engine::Text& title = ScreenKit::AddText(
        "Title", mask.transform(), Place::Center({0, 330}, {1040, 220}), 170, Color::White(), true);
    title.SetText("Pomvex");
    title.SetFont(Engine::FontLibrary::kDefaultFamily);
    title.SetOutline(10, Color::White());
    colors.Add(title, Role::Accent);
    Engine::Text& subtitle =
        ScreenKit::AddText("Subtitle", mask.transform(), Place::Center({0, 180}, {1040, 120}), 92,
                           Color::White(), true);
    // Set as plain text and not through a text key, like the title, so it reads the same in every
    // language.
    subtitle.SetText("MERGE");
    subtitle.SetFont(Engine::FontLibrary::kDefaultFamily);
    subtitle.SetOutline(6, Color{0, 0, 0, 0.4f});
    return home;
}
