/*
 * Builds the revive, game-over and skin dialogs in code and registers them as templates under
 * their type names. Each builder starts with DialogRoot, adds backdrop, panel and controls, and
 * stores the parts the dialog needs in its fields. Skin-coloured parts go to the root's
 * SkinColorPresenter with a role instead of getting their final colour here. The fields are filled
 * after the dialog component is added, so it cannot count on them while it is being added. The
 * skin dialog also receives a template for its list rows, handed over directly and not registered.
 */
#include "src/game/DialogTemplates.h"

#include <string>

#include "engine/assets/Addressables.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RecyclingListView.h"
#include "src/game/GameOverDialog.h"
#include "src/game/MainScene.h"
#include "src/game/ReviveDialog.h"
#include "src/game/SingleSkinItem.h"
#include "src/game/SkinColorPresenter.h"
#include "src/game/SkinDialog.h"
#include "src/game/SkinGroup.h"
#include "src/ui/ScreenKit.h"

using Engine::Color;
using Place = ScreenKit::Place;
using Role = SkinColorPresenter::Role;

namespace {

// The dialog's root: its own canvas over the screens, the fading group, the skin colours.
template <class Dialog> Engine::GameObject& DialogRoot(Engine::Transform* parent, Dialog*& dialog,
                                                       SkinColorPresenter*& colors) {
    // The two pointer parameters are outputs: callers pass null pointers and may use them once
    // this returns. The Dialog type is deduced from the pointer, and its kTypeName names the root
    // as well as keying the registered template.
    Engine::GameObject& root = Engine::GameObject::Create(Dialog::kTypeName, parent);
    ScreenKit::MakeCanvas(root, MainScene::kDialogSortingOrder);
    root.AddComponent<Engine::CanvasGroup>();
    colors = &root.AddComponent<SkinColorPresenter>();
    dialog = &root.AddComponent<Dialog>();
    return root;
}

// A full-screen backdrop that takes every press behind the dialog.
Engine::Image& Backdrop(Engine::Transform& root, Color color) {
    return ScreenKit::AddImage("Mask", root, Place::Fill(), "", color);
}

// The image is registered under Role::Panel rather than coloured here. Callers hang the contents
// on the returned image and keep its rectangle as bgImageRect.
Engine::Image& Panel(Engine::Transform& root, SkinColorPresenter& colors, const Place& place) {
    Engine::Image& panel = ScreenKit::AddImage("Panel", root, place, ScreenKit::Sprites::Panel);
    colors.Add(panel, Role::Panel);
    return panel;
}

// "Best  123": a trophy, the label and the best score, on a strip of the skin's background colour.
Engine::Text& BestScoreRow(Engine::Transform& panel, SkinColorPresenter& colors, float y) {
    // The row is 700 by 104 in both dialogs that use it, and y alone varies. Its parts are
    // children of the row and move with it: the trophy spans 26 to 92 from the left edge and the
    // label starts at 110.
    Engine::Image& row = ScreenKit::AddImage("BestRow", panel, Place::Top({0, y}, {700, 104}),
                                             ScreenKit::Sprites::FlatButton);
    colors.Add(row, Role::Background);
    colors.Add(ScreenKit::AddImage("Trophy", row.transform(), Place::Left({26, 0}, {66, 66}),
                                   "UI/IconTrophy"),
               Role::Accent);
    colors.Add(ScreenKit::AddLocalizedText("BestLabel", row.transform(),
                                           Place::Left({110, 0}, {300, 70}), "best_score_label", 46,
                                           Color::Black(), true, Engine::TextAnchor::MiddleLeft),
               Role::Text);
    Engine::Text& best =
        ScreenKit::AddNumberText("MaxScore", row.transform(), Place::Right({-32, 0}, {270, 84}), 60,
                                 Color::Black(), Engine::TextAnchor::MiddleRight);
    colors.Add(best, Role::Accent);
    return best;
}

// Light text on the dark backdrop, under the panel.
Engine::Text& BackdropText(const std::string& name, Engine::Transform& parent, const Place& place,
                           const char* key, float size) {
    // No presenter is passed in, so this text stays white under any skin: it lies on the dark
    // backdrop and not on a skin-coloured panel.
    Engine::Text& text =
        ScreenKit::AddLocalizedText(name, parent, place, key, size, Color::White(), true);
    text.SetOutline(5, Color{0, 0, 0, 0.55f});
    return text;
}

} // namespace

// Stores the builder functions and builds nothing yet; a dialog is made when its template is
// instantiated. This has to run before a dialog is requested by its type name.
void DialogTemplates::Register() {
    Engine::Addressables::RegisterTemplate(
        {ReviveDialog::kTypeName, &DialogTemplates::BuildReviveDialog});
    Engine::Addressables::RegisterTemplate(
        {GameOverDialog::kTypeName, &DialogTemplates::BuildGameOverDialog});
    Engine::Addressables::RegisterTemplate(
        {SkinDialog::kTypeName, &DialogTemplates::BuildSkinDialog});
}

Engine::GameObject& DialogTemplates::BuildReviveDialog(Engine::Transform* parent) {
    ReviveDialog* dialog = nullptr;
    SkinColorPresenter* colors = nullptr;
    Engine::GameObject& root = DialogRoot(parent, dialog, colors);
    dialog->maskImg = &Backdrop(root.transform(), {0, 0, 0, 0.45f});

    // The rows in the panel are stacked by hand: the score at -128 is 170 tall and ends at -298,
    // the best row starts 20 lower at -318 and ends at -422, and the hint follows at -444.
    // Changing one height means shifting the rows after it.
    Engine::Image& panel = Panel(root.transform(), *colors, Place::Center({0, 130}, {880, 880}));
    dialog->bgImageRect = &panel.rectTransform();
    colors->Add(ScreenKit::AddLocalizedText("ScoreLabel", panel.transform(),
                                            Place::Top({0, -64}, {760, 64}), "score_label", 50,
                                            Color::Black(), true),
                Role::Text);
    Engine::Text& score = ScreenKit::AddNumberText("CurScore", panel.transform(),
                                                   Place::Top({0, -128}, {780, 170}), 150);
    colors->Add(score, Role::Accent);
    dialog->curScoreTmp = &score;
    dialog->maxScoreTmp = &BestScoreRow(panel.transform(), *colors, -318);
    // Unlike the labels around it, the hint is created without a text key; the reference in
    // hintTmp is how the dialog reaches it.
    Engine::Text& hint =
        ScreenKit::AddText("Hint", panel.transform(), Place::Top({0, -444}, {780, 130}), 46,
                           Color::Black(), true, Engine::TextAnchor::MiddleCenter, true);
    colors->Add(hint, Role::Text);
    dialog->hintTmp = &hint;

    // The button fills a container of its own, so the container can be moved or scaled and the
    // button, icon and label follow while the button's own transform is left alone.
    Engine::RectTransform& container = ScreenKit::Element("ReviveBtnContainer", panel.transform(),
                                                          Place::Top({0, -610}, {640, 176}));
    dialog->reviveBtnContainer = &container.transform();
    ScreenKit::PressButton revive = ScreenKit::AddPressButton(
        "ReviveBtn", container.transform(), Place::Fill(), ScreenKit::Sprites::Button);
    colors->Add(*revive.background, Role::Accent);
    colors->Add(
        ScreenKit::AddImage("Icon", *revive.face, Place::Left({44, 0}, {92, 92}), "UI/IconVideo"),
        Role::ButtonText);
    colors->Add(
        ScreenKit::AddLocalizedText("Label", *revive.face, Place::Center({48, 0}, {430, 110}),
                                    "revive_btn", 64, Color::White(), true),
        Role::ButtonText);
    dialog->reviveBtn = revive.button;

    // Give up is a plain text under the panel that fades in late, so a continue is seen first.
    Engine::Button& giveUp =
        ScreenKit::AddTapArea("GiveUpBtn", root.transform(), Place::Center({0, -420}, {600, 130}));
    // The tap area belongs to the root, so moving the panel does not carry it along. The panel's
    // lower edge is at 130 - 440 = -310 and this area's upper edge at -420 + 65 = -355, which
    // leaves 45 units between them.
    dialog->giveUpBtn = &giveUp;
    dialog->giveUpHintTmp =
        &BackdropText("GiveUpHint", giveUp.transform(), Place::Fill(), "give_up_btn", 56);
    return root;
}

Engine::GameObject& DialogTemplates::BuildGameOverDialog(Engine::Transform* parent) {
    GameOverDialog* dialog = nullptr;
    SkinColorPresenter* colors = nullptr;
    Engine::GameObject& root = DialogRoot(parent, dialog, colors);
    Backdrop(root.transform(), {0, 0, 0, 0.55f});

    Engine::Image& panel = Panel(root.transform(), *colors, Place::Center({0, 170}, {880, 690}));
    dialog->bgImageRect = &panel.rectTransform();
    Engine::Text& title =
        ScreenKit::AddLocalizedText("Hint", panel.transform(), Place::Top({0, -60}, {800, 140}),
                                    "game_over_title", 100, Color::Black(), true);
    colors->Add(title, Role::Accent);
    dialog->hintTmp = &title;
    colors->Add(ScreenKit::AddLocalizedText("ScoreLabel", panel.transform(),
                                            Place::Top({0, -236}, {760, 60}), "score_label", 48,
                                            Color::Black(), true),
                Role::Text);
    Engine::Text& score = ScreenKit::AddNumberText("CurScore", panel.transform(),
                                                   Place::Top({0, -296}, {780, 170}), 150);
    colors->Add(score, Role::Text);
    dialog->curScoreTmp = &score;
    dialog->maxScoreTmp = &BestScoreRow(panel.transform(), *colors, -500);

    // The panel's lower edge is at 170 - 345 = -175 and the hint's upper edge at -270 + 55 = -215,
    // so the hint sits 40 units below the panel.
    dialog->restartHintTmp =
        &BackdropText("RestartHint", root.transform(), Place::Center({0, -270}, {980, 110}),
                      "game_over_restart_hint", 58);
    // Both hints appear with the animation that follows the game-over ad.
    title.transform().SetLocalScale({0, 0, 0});
    // Zero scale hides a hint while its object stays active. The animation has to bring the scale
    // back up, or the title and this hint remain invisible.
    dialog->restartHintTmp->transform().SetLocalScale({0, 0, 0});
    // A tap anywhere returns home, as the restart hint says.
    dialog->homeBtn = &ScreenKit::AddTapArea("HomeBtn", root.transform(), Place::Fill());
    return root;
}

Engine::GameObject& DialogTemplates::BuildSkinDialog(Engine::Transform* parent) {
    SkinDialog* dialog = nullptr;
    SkinColorPresenter* colors = nullptr;
    Engine::GameObject& root = DialogRoot(parent, dialog, colors);
    Engine::Image& mask = Backdrop(root.transform(), {0, 0, 0, 0.5f});
    mask.gameObject().SetName("BgMaskCloseBtn");
    Engine::Button& maskButton = mask.gameObject().AddComponent<Engine::Button>();
    // The button shares the mask's object, so the image that blocks presses behind the dialog also
    // receives the press that closes it. Without a transition the full-screen image does not
    // change its look when pressed.
    maskButton.SetTransition(Engine::Selectable::Transition::None);
    dialog->bgMaskCloseButton = &maskButton;

    Engine::Image& panel = Panel(root.transform(), *colors, Place::Center({0, 40}, {980, 720}));
    dialog->bgImageRect = &panel.rectTransform();
    colors->Add(
        ScreenKit::AddLocalizedText("Title", panel.transform(), Place::Top({0, -56}, {640, 96}),
                                    "skin_list_title", 72, Color::Black(), true),
        Role::Text);
    ScreenKit::PressButton close = ScreenKit::AddPressButton(
        "CloseBtn", panel.transform(), Place::TopRight({-30, -30}, {112, 112}),
        ScreenKit::Sprites::RoundButton);
    colors->Add(*close.background, Role::Accent);
    colors->Add(
        ScreenKit::AddImage("Icon", *close.face, Place::Center({0, 0}, {60, 60}), "UI/IconClose"),
        Role::ButtonText);
    dialog->closeButton = close.button;

    // The list: an invisible surface that takes the drags, clipped to the panel's inside.
    Engine::Image& viewport = ScreenKit::AddImage(
        "Scroller", panel.transform(), Place::Fill(52, 48, 52, 184), "", Color{1, 1, 1, 0});
    // The list sits on the viewport's own object so that drags on the image reach it. The insets
    // of 52 + 52 and 48 + 184 leave it 876 by 488 units of the 980 by 720 panel.
    auto& list = viewport.gameObject().AddComponent<Engine::RecyclingListView>();
    list.SetSpacing(28);
    list.SetPadding(8, 8);
    dialog->scroller = &list;
    dialog->skinGroup = SkinGroupTemplate();
    return root;
}

Engine::Template DialogTemplates::SkinGroupTemplate() {
    // The lambda captures nothing, so it stays valid after this method returns, and each call
    // builds an independent row.
    return {"SkinGroup", [](Engine::Transform* parent) -> Engine::GameObject& {
                Engine::GameObject& row = Engine::GameObject::Create("SkinGroup", parent);
                // The height comes from SkinDialog's own constant, so that row and dialog agree on
                // it; change it there and not here.
                Engine::RectTransform::Of(row).SetSizeDelta({0, SkinDialog::kRowHeight});
                SkinGroup& group = row.AddComponent<SkinGroup>();
                // The row needs a presenter of its own: the template receives just a parent and
                // has no access to the one on the dialog's root.
                SkinColorPresenter& colors = row.AddComponent<SkinColorPresenter>();
                const char* names[] = {"LeftSkinItem", "RightSkinItem"};
                for (int i = 0; i < 2; ++i) {
                    // Each cell takes half the row, with a gap in the middle.
                    Place half{{0.5f * i, 0},
                               {0.5f * (i + 1), 1},
                               {0.5f, 0.5f},
                               {i == 0 ? -12.0f : 12.0f, 0},
                               {-24, 0}};
                    // Each card is half the row less 24 units, shifted 12 outwards to reach the
                    // row's outer edge. In a row 800 wide the half is 400 and the card 376: the
                    // left one spans 0 to 376 and the right one 424 to 800, with 48 between them.
                    Engine::Image& card = ScreenKit::AddImage(names[i], row.transform(), half,
                                                              ScreenKit::Sprites::FlatButton);
                    colors.Add(card, Role::Background);
                    SingleSkinItem& item = card.gameObject().AddComponent<SingleSkinItem>();
                    Engine::Image& icon = ScreenKit::AddImage("Icon", card.transform(),
                                                              Place::Left({10, 0}, {100, 100}), "");
                    icon.SetRaycastTarget(false);
                    item.iconImg = &icon;
                    // Stretches over the card's upper half. It starts at 120, just past the icon
                    // that ends at 10 + 100 = 110, and being 128 narrower than the card it stops 8
                    // units short of the right edge.
                    Place upperRight{{0, 0.5f}, {1, 1}, {0, 0.5f}, {120, -6}, {-128, -4}};
                    Engine::Text& des =
                        ScreenKit::AddText("Des", card.transform(), upperRight, 30, Color::Black(),
                                           true, Engine::TextAnchor::MiddleLeft);
                    colors.Add(des, Role::Text);
                    item.desTmp = &des;
                    Place lowerRight{{1, 0}, {1, 0}, {1, 0}, {-12, 10}, {196, 54}};
                    ScreenKit::PressButton choose = ScreenKit::AddPressButton(
                        i == 0 ? "LeftChooseSkinBtn" : "RightChooseSkinBtn", card.transform(),
                        lowerRight, ScreenKit::Sprites::FlatButton);
                    colors.Add(*choose.background, Role::Accent);
                    colors.Add(ScreenKit::AddLocalizedText(
                                   "Label", *choose.face, Place::Fill(10, 0, 10, 0),
                                   "choose_skin_btn", 30, Color::White(), true),
                               Role::ButtonText);
                    item.chooseSkinBtn = choose.button;
                    // The left cell is pushed first, so skinItems[0] is the left one and
                    // skinItems[1] the right; keep that order when changing the loop.
                    group.skinItems.push_back(&item);
                }
                return row;
            }};
}
