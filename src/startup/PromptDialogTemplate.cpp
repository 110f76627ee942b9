/*
 * Builds the prompt dialog's object tree in code and stores its parts in the PromptDialog fields
 * that SetData later fills. Register ties Build to the key that PromptManager instantiates, so it
 * must run before the first such prompt. Build creates both looks and the full set of buttons and
 * leaves it to SetData to switch off what a prompt does not use.
 */
#include "src/startup/PromptDialogTemplate.h"

#include <string>

#include "engine/assets/Addressables.h"
#include "engine/ui/CanvasGroup.h"
#include "src/startup/PromptButtonRow.h"
#include "src/startup/PromptDialog.h"
#include "src/startup/PromptManager.h"
#include "src/ui/LoadingIndicator.h"
#include "src/ui/ScreenKit.h"

using Engine::Color;
using Palette = ScreenKit::Palette;
using Place = ScreenKit::Place;

namespace {

Engine::Text& Wrapped(const std::string& name, Engine::Transform& parent, const Place& place,
                      float size) {
    return ScreenKit::AddText(name, parent, place, size, Palette::Text, false,
                              Engine::TextAnchor::MiddleCenter, true);
}

// A button of the row; the row places it beside the other buttons shown.
BaseButton& PromptButton(int index, Engine::Transform& row) {
    // The position is only a start: PromptButtonRow sets x before drawing and keeps y at 0. The
    // width of 280 is what the row reads to place its neighbours.
    ScreenKit::PressButton made = ScreenKit::AddPressButton(
        "Button" + std::to_string(index), row, Place::Center({0, 0}, {280, 130}),
        ScreenKit::Sprites::Button);
    made.background->SetColor(Palette::Accent);
    // The component sits on the button's own object, so when SetButtons deactivates that object
    // the whole button goes and the row leaves it out.
    BaseButton& button = made.button->gameObject().AddComponent<BaseButton>();
    button.button = made.button;
    button.buttonImage = made.background;
    button.buttonText = &ScreenKit::AddText("Label", *made.face, Place::Fill(12, 0, 12, 0), 44,
                                            Color::White(), true);
    return button;
}

} // namespace

void PromptDialogTemplate::Register() {
    // While the key is unregistered, ShowInTemplate returns false and the prompt is not marked as
    // shown.
    Engine::Addressables::RegisterTemplate(
        {Game::Manager::PromptManager::kPromptDialogKey, &PromptDialogTemplate::Build});
}

Engine::GameObject& PromptDialogTemplate::Build(Engine::Transform* parent) {
    Engine::GameObject& root = Engine::GameObject::Create("PromptDialog", parent);
    ScreenKit::MakeCanvas(root, kSortingOrder);
    // On the root, so that one alpha fades the whole dialog. Without it, PromptDialog would appear
    // and vanish at once.
    Engine::CanvasGroup& group = root.AddComponent<Engine::CanvasGroup>();
    GameBase::Dialog::PromptDialog& dialog = root.AddComponent<GameBase::Dialog::PromptDialog>();
    dialog.canvasGroup = &group;

    ScreenKit::AddImage("Mask", root.transform(), Place::Fill(), "", Palette::Backdrop);
    Engine::Image& panel =
        ScreenKit::AddImage("Panel", root.transform(), Place::Center({0, 0}, {940, 1180}),
                            ScreenKit::Sprites::Panel, Palette::Panel);
    Engine::Transform& body = panel.transform();
    dialog.title = &ScreenKit::AddText("Title", body, Place::Top({0, -50}, {780, 100}), 60,
                                       Palette::Text, true);

    Engine::RectTransform& normal =
        ScreenKit::Element("NormalView", body, Place::Fill(60, 330, 60, 170));
    dialog.normalView = &normal.gameObject();
    dialog.descriptionLong = &Wrapped("DescriptionLong", normal.transform(), Place::Fill(), 46);

    // Takes the same rectangle as NormalView; SetData activates at most one of the two.
    Engine::RectTransform& banner =
        ScreenKit::Element("WithBannerView", body, Place::Fill(60, 330, 60, 170));
    dialog.withBannerView = &banner.gameObject();
    dialog.icon = &ScreenKit::AddImage("Icon", banner.transform(), Place::Top({0, 0}, {800, 400}),
                                       "", Color::White());
    Engine::Image& spinner =
        ScreenKit::AddImage("Loading", banner.transform(), Place::Top({0, -150}, {100, 100}),
                            "UI/Spinner", Palette::Accent);
    dialog.loading = &spinner.gameObject().AddComponent<LoadingIndicator>();
    // Spans the view's width along its bottom edge. The view is 1180 - 330 - 170 = 680 high, so
    // the 400 of the picture and the 260 here leave 20 between them.
    dialog.descriptionShort = &Wrapped("DescriptionShort", banner.transform(),
                                       Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 260}}, 42);

    // The buttons shown stand centred at the bottom of the panel, however many there are.
    Engine::RectTransform& row = ScreenKit::Element(
        "Buttons", body, Place{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {900, 130}});
    // Three buttons need 3 * 280 + 2 * 20 = 880, which fits the row's 900. Two need 580 and get
    // their centres at -150 and 150.
    row.gameObject().AddComponent<PromptButtonRow>();
    // The order of creation counts twice: it is the index SetButtons matches with the prompt's
    // items, and the order from left to right in the row.
    for (int i = 0; i < kButtonCount; ++i)
        dialog.buttons.push_back(&PromptButton(i, row.transform()));
    // The step equals the height of 50, so the lines at -150 and -200 touch without overlapping.
    // They hang from the panel, not from a view, and so serve both looks.
    for (int i = 0; i < kExtraTextCount; ++i)
        dialog.textList.push_back(&Wrapped("Text" + std::to_string(i), body,
                                           Place::Top({0, -150.0f - 50 * i}, {780, 50}), 34));

    ScreenKit::PressButton close = ScreenKit::AddPressButton(
        "CloseBtn", body, Place::TopRight({-26, -26}, {104, 104}), ScreenKit::Sprites::RoundButton);
    close.background->SetColor(Palette::Accent);
    ScreenKit::AddImage("Icon", *close.face, Place::Center({0, 0}, {56, 56}), "UI/IconClose");
    // No press handler is set here; SetData attaches it, and hides the button for a forced prompt.
    dialog.closeBtn = close.button;
    return root;
}
