/*
 * Builds the object trees of the system dialogs in code and registers each builder under its
 * dialog's type name. A builder starts with DialogRoot, which makes the canvas and the dialog
 * component, then adds the backdrop, panel and controls from the shared helpers and stores
 * pointers to them in the dialog's fields. It returns the root object. The builders attach no
 * press handlers: the dialogs work through the fields filled here, so a control that is added or
 * renamed must still be assigned to its field. Each builder also sets bgImageRect, to the panel or
 * to a plain holder where there is no panel image.
 */
#include "src/ui/SystemDialogTemplates.h"

#include <string>

#include "engine/assets/Addressables.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "src/ui/DebugDialog.h"
#include "src/ui/ErrorDialog.h"
#include "src/ui/FeedBackDialog.h"
#include "src/ui/HintDialog.h"
#include "src/ui/NetErrorDialog.h"
#include "src/ui/ScreenKit.h"
#include "src/ui/SettingDialog.h"
#include "src/ui/TransitionDialog.h"
#include "src/ui/WaitingDialog.h"
#include "src/ui/WeakTipDialog.h"

using Engine::Color;
using Palette = ScreenKit::Palette;
using Place = ScreenKit::Place;

namespace {

// Starts a dialog's tree and gives back two things: the dialog component as the result, for
// filling its fields, and the root object through the out parameter, for the builder to return.
// The Dialog type must have a kTypeName, which is also the name its template is registered under.
template <class Dialog>
Dialog& DialogRoot(Engine::Transform* parent, int sortingOrder, Engine::GameObject*& root) {
    root = &Engine::GameObject::Create(Dialog::kTypeName, parent);
    // The canvas and the canvas group go on before the dialog component, so both are already on
    // the object when the component is added. Builders that fill a dialog's canvas field read it
    // back from this root.
    ScreenKit::MakeCanvas(*root, sortingOrder);
    root->AddComponent<Engine::CanvasGroup>();
    return root->AddComponent<Dialog>();
}

// Covers the whole root. Builders call it before they add the panel, so that the panel comes after
// it among the children and lies in front.
Engine::Image& Backdrop(Engine::Transform& root, Color color = Palette::Backdrop) {
    return ScreenKit::AddImage("Mask", root, Place::Fill(), "", color);
}

// A backdrop whose press closes the dialog.
Engine::Button& MaskCloseButton(Engine::Transform& root) {
    Engine::Image& mask = Backdrop(root);
    mask.gameObject().SetName("BgMaskCloseBtn");
    Engine::Button& button = mask.gameObject().AddComponent<Engine::Button>();
    // With a transition the whole backdrop would change its look at each press, since the button
    // sits on the full-size image.
    button.SetTransition(Engine::Selectable::Transition::None);
    return button;
}

Engine::Image& Panel(Engine::Transform& root, const Place& place) {
    return ScreenKit::AddImage("Panel", root, place, ScreenKit::Sprites::Panel, Palette::Panel);
}

// The button sits 26 units in from the panel's top and right edges and is 104 wide and high, so it
// takes up the top 130 units of the right corner. Titles and texts near the top have to leave that
// corner free.
Engine::Button& CloseButton(Engine::Transform& panel) {
    ScreenKit::PressButton close =
        ScreenKit::AddPressButton("CloseBtn", panel, Place::TopRight({-26, -26}, {104, 104}),
                                  ScreenKit::Sprites::RoundButton);
    close.background->SetColor(Palette::Accent);
    ScreenKit::AddImage("Icon", *close.face, Place::Center({0, 0}, {56, 56}), "UI/IconClose");
    return *close.button;
}

// A press button with a label in the given language key; the label's LocalizedText is returned.
struct LabelledButton {
    Engine::Button* button = nullptr;
    Engine::Text* label = nullptr;
    // Sits on the same object as label. A dialog takes this one to work through language keys, or
    // label to write plain text; in the second case this component has to be disabled.
    LocalizedText* localized = nullptr;
};
// The label hangs under the button's face and not its background, with 16 units kept free at the
// left and right so that long translations do not touch the edges.
LabelledButton AddLabelledButton(const std::string& name, Engine::Transform& parent,
                                 const Place& place, const std::string& key,
                                 Color color = Palette::Accent,
                                 const char* sprite = ScreenKit::Sprites::Button) {
    ScreenKit::PressButton made = ScreenKit::AddPressButton(name, parent, place, sprite);
    made.background->SetColor(color);
    Engine::Text& label = ScreenKit::AddLocalizedText(
        "Label", *made.face, Place::Fill(16, 0, 16, 0), key, 52, Color::White(), true);
    // The component is looked up on the label's own object, where AddLocalizedText puts it;
    // BuildHintDialog uses the pointer without a null test.
    return {made.button, &label, label.gameObject().GetComponent<LocalizedText>()};
}

Engine::Text& Description(Engine::Transform& panel, const Place& place, float size = 48) {
    return ScreenKit::AddText("Description", panel, place, size, Palette::Text, false,
                              Engine::TextAnchor::MiddleCenter, true);
}

// Builds a box with two texts in it, the typed one and the grey placeholder. The result is the
// field itself; the typed text comes back through shown, for a caller that needs to work with the
// text as well as the field.
Engine::InputField& AddInput(const std::string& name, Engine::Transform& parent, const Place& place,
                             const std::string& placeholderKey, Engine::Text*& shown) {
    Engine::Image& box =
        ScreenKit::AddImage(name, parent, place, ScreenKit::Sprites::FlatButton, Color::White());
    Engine::InputField& field = box.gameObject().AddComponent<Engine::InputField>();
    Engine::Text& text =
        ScreenKit::AddText("Text", box.transform(), Place::Fill(24, 12, 24, 12), 40, Palette::Text,
                           false, Engine::TextAnchor::UpperLeft, true);
    // Same insets, size and alignment as the typed text, so the first typed letter appears where
    // the placeholder began. Change both together.
    Engine::Text& placeholder = ScreenKit::AddLocalizedText(
        "Placeholder", box.transform(), Place::Fill(24, 12, 24, 12), placeholderKey, 40,
        Color{0.6f, 0.6f, 0.6f, 1}, false, Engine::TextAnchor::UpperLeft, true);
    // The field does not find its texts among its children here; both have to be handed to it.
    field.SetTextComponent(&text);
    field.SetPlaceholder(&placeholder);
    shown = &text;
    return field;
}

} // namespace

// Passes only the builders' addresses, so no dialog is made here. It must run before the first of
// these dialogs is asked for, and a new dialog needs its own entry as well as its builder.
void SystemDialogTemplates::Register() {
    using Engine::Addressables;
    Addressables::RegisterTemplate({ErrorDialog::kTypeName, &BuildErrorDialog});
    Addressables::RegisterTemplate({HintDialog::kTypeName, &BuildHintDialog});
    Addressables::RegisterTemplate({NetErrorDialog::kTypeName, &BuildNetErrorDialog});
    Addressables::RegisterTemplate({WaitingDialog::kTypeName, &BuildWaitingDialog});
    Addressables::RegisterTemplate({WeakTipDialog::kTypeName, &BuildWeakTipDialog});
    Addressables::RegisterTemplate({SettingDialog::kTypeName, &BuildSettingDialog});
    Addressables::RegisterTemplate({FeedBackDialog::kTypeName, &BuildFeedBackDialog});
    Addressables::RegisterTemplate({TransitionDialog::kTypeName, &BuildTransitionDialog});
    Addressables::RegisterTemplate({DebugDialog::kTypeName, &BuildDebugDialog});
}

// The message fills 120 to 420 units below the panel's top and the buttons 460 to 600, which
// leaves 40 units under them in the 640-high panel. A taller message needs the buttons and the
// panel height moved with it.
Engine::GameObject& SystemDialogTemplates::BuildErrorDialog(Engine::Transform* parent) {
    Engine::GameObject* root = nullptr;
    ErrorDialog& dialog = DialogRoot<ErrorDialog>(parent, kMessageSortingOrder, root);
    // No mask button: only the dialog's own buttons close it, so every close runs an action.
    Backdrop(root->transform());
    Engine::Image& panel = Panel(root->transform(), Place::Center({0, 60}, {900, 640}));
    dialog.bgImageRect = &panel.rectTransform();
    dialog.closeButton = &CloseButton(panel.transform());
    dialog.description = &Description(panel.transform(), Place::Top({0, -120}, {760, 300}));
    // The middle button spans -260 to 260 across, while the left one spans -395 to -15 and the
    // right one 15 to 395, all at the same height. They overlap, so the middle button and the pair
    // are alternatives and must not be shown together.
    LabelledButton middle = AddLabelledButton("MiddleBtn", panel.transform(),
                                              Place::Top({0, -460}, {520, 140}), "sure_btn");
    LabelledButton left =
        AddLabelledButton("LeftBtn", panel.transform(), Place::Top({-205, -460}, {380, 140}),
                          "sure_btn", Color{0.55f, 0.6f, 0.68f, 1});
    LabelledButton right = AddLabelledButton("RightBtn", panel.transform(),
                                             Place::Top({205, -460}, {380, 140}), "cancel_btn");
    dialog.middleBtn = middle.button;
    dialog.leftBtn = left.button;
    dialog.rightBtn = right.button;
    // The localized components are handed over, not the plain texts, so these labels follow
    // language keys; sure_btn and cancel_btn are just the keys they start with.
    dialog.middleBtnText = middle.localized;
    dialog.leftBtnText = left.localized;
    dialog.rightBtnText = right.localized;
    return *root;
}

// Laid out like the error dialog but without a middle button or a close button, so left and right
// are the only controls. The dialog also gets its canvas, taken from the root that DialogRoot
// prepared.
Engine::GameObject& SystemDialogTemplates::BuildHintDialog(Engine::Transform* parent) {
    Engine::GameObject* root = nullptr;
    HintDialog& dialog = DialogRoot<HintDialog>(parent, kMessageSortingOrder, root);
    dialog.canvas = root->GetComponent<Engine::Canvas>();
    Backdrop(root->transform());
    Engine::Image& panel = Panel(root->transform(), Place::Center({0, 60}, {900, 600}));
    dialog.bgImageRect = &panel.rectTransform();
    dialog.description = &Description(panel.transform(), Place::Top({0, -90}, {780, 300}));
    LabelledButton left =
        AddLabelledButton("LeftBtn", panel.transform(), Place::Top({-205, -420}, {380, 140}),
                          "close_btn", Color{0.55f, 0.6f, 0.68f, 1});
    LabelledButton right = AddLabelledButton("RightBtn", panel.transform(),
                                             Place::Top({205, -420}, {380, 140}), "sure_btn");
    // Plain labels: the dialog writes their texts from its keys.
    left.localized->SetEnabled(false);
    // Left enabled, the component could write the text of sure_btn over what the dialog has put in
    // the label.
    right.localized->SetEnabled(false);
    dialog.leftBtn = left.button;
    dialog.leftBtnText = left.label;
    dialog.rightBtn = right.button;
    dialog.rightBtnText = right.label;
    return *root;
}

// One tree serves both looks of the dialog, waiting and manual reconnect. There is no close button
// and the backdrop is not a button, so the reconnect button is the only control a player can
// press.
Engine::GameObject& SystemDialogTemplates::BuildNetErrorDialog(Engine::Transform* parent) {
    Engine::GameObject* root = nullptr;
    NetErrorDialog& dialog = DialogRoot<NetErrorDialog>(parent, kMessageSortingOrder, root);
    Backdrop(root->transform());
    Engine::Image& panel = Panel(root->transform(), Place::Center({0, 60}, {880, 560}));
    dialog.bgImageRect = &panel.rectTransform();
    dialog.description = &Description(panel.transform(), Place::Top({0, -80}, {760, 240}));
    // The spinner covers 350 to 480 units below the panel's top and the reconnect button 370 to
    // 510, so they share one spot. Both are built active, and the dialog has to hide the one that
    // does not fit its current look.
    dialog.loadingIcon =
        &ScreenKit::AddImage("LoadingIcon", panel.transform(), Place::Top({0, -350}, {130, 130}),
                             "UI/Spinner", Palette::Accent);
    dialog.reconnectBtn = AddLabelledButton("ReconnectBtn", panel.transform(),
                                            Place::Top({0, -370}, {520, 140}), "reconnect_btn")
                              .button;
    return *root;
}

// Shows just a spinner, without a panel image or text. It uses the waiting order, as the
// transition dialog does, instead of the order of the message dialogs.
Engine::GameObject& SystemDialogTemplates::BuildWaitingDialog(Engine::Transform* parent) {
    Engine::GameObject* root = nullptr;
    WaitingDialog& dialog = DialogRoot<WaitingDialog>(parent, kWaitingSortingOrder, root);
    // The mask takes every press while the dialog shows.
    dialog.mask = &Backdrop(root->transform(), {0, 0, 0, 0});
    Engine::RectTransform& holder =
        ScreenKit::Element("Panel", root->transform(), Place::Center({0, 0}, {200, 200}));
    // The holder has no image of its own; it gives bgImageRect a 200 by 200 rectangle around the
    // spinner.
    dialog.bgImageRect = &holder;
    Engine::Image& spinner = ScreenKit::AddImage("Loading", holder.transform(), Place::Fill(),
                                                 "UI/Spinner", Color::White());
    // The spinner is a separate object from the mask, so it can be hidden while the mask goes on
    // taking presses.
    dialog.loadingObj = &spinner.gameObject();
    return *root;
}

// A short message low on the screen, with its own sorting order. It has no backdrop and no
// buttons, since the player goes on using what lies under it.
Engine::GameObject& SystemDialogTemplates::BuildWeakTipDialog(Engine::Transform* parent) {
    Engine::GameObject* root = nullptr;
    WeakTipDialog& dialog = DialogRoot<WeakTipDialog>(parent, kTipSortingOrder, root);
    Engine::Image& panel =
        ScreenKit::AddImage("Panel", root->transform(), Place::Center({0, -420}, {860, 150}),
                            ScreenKit::Sprites::FlatButton, {0, 0, 0, 0.75f});
    // Without this the strip would swallow presses meant for the controls behind it.
    panel.SetRaycastTarget(false);
    dialog.bgImageRect = &panel.rectTransform();
    Engine::Text& text =
        ScreenKit::AddText("Describe", panel.transform(), Place::Fill(30, 10, 30, 10), 44,
                           Color::White(), true, Engine::TextAnchor::MiddleCenter, true);
    dialog.describeText = &text;
    return *root;
}

// Three switch rows are made from a table, and everything below them is placed relative to where
// the loop ends. Pressing the backdrop and pressing the close button are separate buttons, each
// stored in its own field.
Engine::GameObject& SystemDialogTemplates::BuildSettingDialog(Engine::Transform* parent) {
    Engine::GameObject* root = nullptr;
    SettingDialog& dialog = DialogRoot<SettingDialog>(parent, kMessageSortingOrder, root);
    dialog.bgMaskCloseButton = &MaskCloseButton(root->transform());
    Engine::Image& panel = Panel(root->transform(), Place::Center({0, 40}, {920, 1240}));
    dialog.bgImageRect = &panel.rectTransform();
    dialog.closeButton = &CloseButton(panel.transform());
    ScreenKit::AddLocalizedText("Title", panel.transform(), Place::Top({0, -50}, {620, 100}),
                                "settings_title", 72, Palette::Text, true);

    // The last three members point at the dialog's own fields, so one loop can fill different
    // fields for each row. Those fields live in the component made by DialogRoot, which outlasts
    // this local table.
    struct Row {
        const char* name;
        const char* icon;
        const char* key;
        Engine::Ref<Engine::Button>* button;
        Engine::Ref<Engine::GameObject>* on;
        Engine::Ref<Engine::GameObject>* off;
    };
    // The order here is the order on screen. A further row moves all that follows down by 180
    // while the panel stays 1240 high: with four rows the version text would end at 1330, below
    // the panel's edge, so the height has to grow too.
    const Row rows[] = {
        {"SoundEffect", "UI/IconSound", "sound_effect_setting", &dialog.soundEffectButton,
         &dialog.soundEffectOn, &dialog.soundEffectOff},
        {"Music", "UI/IconMusic", "music_setting", &dialog.musicButton, &dialog.musicOn,
         &dialog.musicOff},
        {"Vibration", "UI/IconVibration", "vibration_setting", &dialog.vibrationButton,
         &dialog.vibrationOn, &dialog.vibrationOff},
    };
    // Distance from the panel's top, negative downwards. The rows land at -200, -380 and -560, and
    // y leaves the loop at -740.
    float y = -200;
    for (const Row& row : rows) {
        Engine::Image& strip = ScreenKit::AddImage(
            std::string(row.name) + "Row", panel.transform(), Place::Top({0, y}, {800, 150}),
            ScreenKit::Sprites::FlatButton, Color{0.97f, 0.92f, 0.85f, 1});
        ScreenKit::AddImage("Icon", strip.transform(), Place::Left({30, 0}, {90, 90}), row.icon,
                            Palette::Accent);
        ScreenKit::AddLocalizedText("Label", strip.transform(), Place::Left({150, 0}, {400, 80}),
                                    row.key, 48, Palette::Text, true,
                                    Engine::TextAnchor::MiddleLeft);
        // The tap area is the button, and the On and Off pictures both fill it. They are no
        // raycast targets, so a press lands on the tap area whichever is visible. Both are built
        // active; the dialog must hide one to show the state.
        Engine::Button& toggle =
            ScreenKit::AddTapArea(std::string(row.name) + "Button", strip.transform(),
                                  Place::Right({-30, 0}, {200, 100}));
        *row.on = &ScreenKit::AddImage("On", toggle.transform(), Place::Fill(), "UI/ToggleOn")
                       .gameObject();
        *row.off = &ScreenKit::AddImage("Off", toggle.transform(), Place::Fill(), "UI/ToggleOff")
                        .gameObject();
        (*row.on)->GetComponent<Engine::Image>()->SetRaycastTarget(false);
        (*row.off)->GetComponent<Engine::Image>()->SetRaycastTarget(false);
        *row.button = &toggle;
        // A row is 150 high, so a step of 180 leaves 30 units between rows.
        y -= 180;
    }
    const Color linkColor{0.55f, 0.6f, 0.68f, 1};
    // With y at -740 this button starts at -760, the two links at -930 and the version text at
    // -1090, which ends at -1150.
    dialog.feedbackButton = AddLabelledButton("FeedbackBtn", panel.transform(),
                                              Place::Top({0, y - 20}, {800, 140}), "feedback")
                                .button;
    // The links are 390 wide and centred at -205 and 205, so together they run from -400 to 400,
    // as wide as the feedback button above, with a gap of 20 between them.
    dialog.privacyPolicyButton =
        AddLabelledButton("PrivacyPolicyBtn", panel.transform(),
                          Place::Top({-205, y - 190}, {390, 120}), "privacy_policy_btn", linkColor,
                          ScreenKit::Sprites::FlatButton)
            .button;
    dialog.subscriptionsTermsButton =
        AddLabelledButton("UserTermsBtn", panel.transform(), Place::Top({205, y - 190}, {390, 120}),
                          "user_terms_btn", linkColor, ScreenKit::Sprites::FlatButton)
            .button;
    dialog.versionText =
        &ScreenKit::AddText("Version", panel.transform(), Place::Top({0, y - 350}, {600, 60}), 36,
                            Color{0.5f, 0.5f, 0.5f, 1});
    return *root;
}

// From the top down come the title, the scrolling message, the email field, the too-short hint and
// the send button. The positions are fixed, so a longer message scrolls inside its box and does
// not push the rest down.
Engine::GameObject& SystemDialogTemplates::BuildFeedBackDialog(Engine::Transform* parent) {
    Engine::GameObject* root = nullptr;
    FeedBackDialog& dialog = DialogRoot<FeedBackDialog>(parent, kMessageSortingOrder, root);
    dialog.canvas = root->GetComponent<Engine::Canvas>();
    dialog.bgMaskCloseButton = &MaskCloseButton(root->transform());
    Engine::Image& panel = Panel(root->transform(), Place::Center({0, 80}, {940, 1180}));
    dialog.bgImageRect = &panel.rectTransform();
    dialog.closeButton = &CloseButton(panel.transform());
    ScreenKit::AddLocalizedText("Title", panel.transform(), Place::Top({0, -50}, {620, 100}),
                                "feedback", 68, Palette::Text, true);

    // The message: a scroll view whose content grows with the text.
    Engine::Image& viewport =
        ScreenKit::AddImage("Scroll", panel.transform(), Place::Top({0, -180}, {820, 480}),
                            ScreenKit::Sprites::FlatButton, Color::White());
    // Clips the content to the box; without it a message taller than 480 units would be drawn over
    // the email field below.
    viewport.gameObject().AddComponent<Engine::RectMask2D>();
    Engine::ScrollRect& scroll = viewport.gameObject().AddComponent<Engine::ScrollRect>();
    // Anchored to the top edge over the full width with its pivot at the top, so added height
    // extends downwards and the first line stays in place. It starts at the dialog's minimum
    // height.
    Engine::RectTransform& content = ScreenKit::Element(
        "Content", viewport.transform(),
        Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, FeedBackDialog::kMinContentHeight}});
    scroll.SetContent(&content);
    Engine::Text* contentText = nullptr;
    // The input fills the content, so resizing the content resizes the field with it. That is why
    // the dialog gets the content's rectangle and the typed text along with the field.
    dialog.contentInputField = &AddInput("ContentInput", content.transform(), Place::Fill(),
                                         "feedback_content_placeholder", contentText);
    dialog.contentRectTrans = &content;
    dialog.text = contentText;
    dialog.scrollRect = &scroll;

    // Needed only as AddInput's out argument; the dialog gets the email field and not its text.
    Engine::Text* emailText = nullptr;
    dialog.emailInputField =
        &AddInput("EmailInput", panel.transform(), Place::Top({0, -690}, {820, 110}),
                  "feedback_email_placeholder", emailText);
    // Stored as an object so that the whole line can be switched on and off. It is built active
    // and has its own space, 820 to 880 below the top, between the email field and the send button
    // at 920, so nothing moves when it is hidden.
    dialog.canNotFeedHintObj =
        &ScreenKit::AddLocalizedText("CanNotFeedHint", panel.transform(),
                                     Place::Top({0, -820}, {820, 60}), "feedback_too_short_hint",
                                     36, Color{0.8f, 0.3f, 0.25f, 1})
             .gameObject();
    dialog.feedBackBtn = AddLabelledButton("FeedBackBtn", panel.transform(),
                                           Place::Top({0, -920}, {600, 140}), "send_btn")
                             .button;
    return *root;
}

// Covers the screen with a holder that has no image, which carries the logo in the middle and the
// progress bar below it. No buttons are built, so the player cannot close it from here.
Engine::GameObject& SystemDialogTemplates::BuildTransitionDialog(Engine::Transform* parent) {
    Engine::GameObject* root = nullptr;
    TransitionDialog& dialog = DialogRoot<TransitionDialog>(parent, kWaitingSortingOrder, root);
    Engine::RectTransform& holder = ScreenKit::Element("Panel", root->transform(), Place::Fill());
    dialog.bgImageRect = &holder;
    Engine::Image& mask = ScreenKit::AddImage(
        "LogoMask", holder.transform(), Place::Center({0, 0}, {600, 600}), "", Palette::Accent);
    // Both fields refer to the same object, one for moving or scaling it and one for its image.
    // The logo is its child and follows each change of the transform.
    dialog.maskLogoTrans = &mask.transform();
    dialog.logoMaskImg = &mask;
    // Inset by 60 on each side, so it measures 480 by 480 inside the 600 square. It starts fully
    // transparent and stays unseen until the dialog gives it a visible colour.
    dialog.logo = &ScreenKit::AddImage("Logo", mask.transform(), Place::Fill(60, 60, 60, 60), "",
                                       {0, 0, 0, 0});
    Engine::RectTransform& bar =
        ScreenKit::Element("ProgressBar", holder.transform(), Place::Center({0, -500}, {700, 60}));
    dialog.progressBar = &bar.gameObject();
    ScreenKit::AddImage("Back", bar.transform(), Place::Fill(), ScreenKit::Sprites::FlatButton,
                        {0, 0, 0, 0.4f});
    // Added after the back strip so that it is drawn over it, with 6 units of the strip left
    // showing as a frame.
    Engine::Image& fill =
        ScreenKit::AddImage("Fill", bar.transform(), Place::Fill(6, 6, 6, 6), "", Palette::Accent);
    // The fill amount only has an effect on an image of the filled type. Starting at 0 keeps the
    // bar empty until progress is reported.
    fill.SetType(Engine::Image::Type::Filled);
    fill.SetFillAmount(0);
    dialog.progressSlider = &fill;
    // Centred 70 units below the bar's middle: the bar reaches 30 down and the text starts at 40,
    // which leaves 10 between them.
    dialog.progressTmp = &ScreenKit::AddText(
        "Progress", bar.transform(), Place::Center({0, -70}, {700, 60}), 40, Color::White(), true);
    return *root;
}

// The panel is inset from the screen's edges instead of having a fixed size, so the message list
// gains room on larger screens.
Engine::GameObject& SystemDialogTemplates::BuildDebugDialog(Engine::Transform* parent) {
    Engine::GameObject* root = nullptr;
    DebugDialog& dialog = DialogRoot<DebugDialog>(parent, kMessageSortingOrder, root);
    dialog.bgMaskCloseButton = &MaskCloseButton(root->transform());
    Engine::Image& panel = Panel(root->transform(), Place::Fill(40, 200, 40, 200));
    dialog.bgImageRect = &panel.rectTransform();
    dialog.closeButton = &CloseButton(panel.transform());
    dialog.info = &ScreenKit::AddText("Info", panel.transform(), Place::Top({0, -40}, {800, 60}),
                                      36, Palette::Text);
    // The larger inset of 160 keeps the list below the info line, which ends 100 units under the
    // panel's top, and the close button, which ends at 130.
    Engine::Image& viewport =
        ScreenKit::AddImage("WsMessageSR", panel.transform(), Place::Fill(30, 30, 30, 160), "",
                            Color{0.1f, 0.1f, 0.12f, 1});
    viewport.gameObject().AddComponent<Engine::RectMask2D>();
    Engine::ScrollRect& scroll = viewport.gameObject().AddComponent<Engine::ScrollRect>();
    // Hangs from the top edge like the feedback content, but with a height of 2400 set here,
    // whatever the length of the text. Less the insets of 16, the text gets 2368 units of height.
    Engine::RectTransform& content = ScreenKit::Element(
        "Content", viewport.transform(), Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 2400}});
    scroll.SetContent(&content);
    dialog.wsMessage =
        &ScreenKit::AddText("WsMessage", content.transform(), Place::Fill(16, 16, 16, 16), 28,
                            Color::White(), false, Engine::TextAnchor::UpperLeft, true);
    dialog.wsMessageSR = &scroll;
    return *root;
}
