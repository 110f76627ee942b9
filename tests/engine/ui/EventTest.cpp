// Pointer events through the event system: clicks, the order of handlers on one object, drags that
// cancel a click, press tints, sliders and the input field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/input/ScriptedInput.h"
#include "engine/loop/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

// Writes what it receives into a shared log, noting whether a button beside it is pressed by then.
class Recorder : public MonoBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override {
        log_->push_back(name() + " down" + ButtonState());
    }
    void OnPointerUp(PointerEventData&) override {
        log_->push_back(name() + " up" + ButtonState());
    }
    void OnPointerClick(PointerEventData&) override { log_->push_back(name() + " click"); }

private:
    std::string ButtonState() const {
        Button* b = GetComponent<Button>();
        return b ? (b->isPointerDown() ? " (button down)" : " (button up)") : "";
    }
    std::vector<std::string>* log_;
};

struct EventScene {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    EventSystem& events = EventSystem::Current();
    Image& face = UiTest::ElementWith<Image>("Button", canvas.transform(), {0, 0}, {200, 100});
    Button& button = face.gameObject().AddComponent<Button>();
    int clicks = 0;
    Vec2 centre = UiTest::ScreenOf({0, 0});
    Vec2 outside = UiTest::ScreenOf({0, -600});

    EventScene() {
        button.onClick.Subscribe([this] { ++clicks; });
    }
};

} // namespace

TEST(ButtonEvents, AClickNeedsPressAndReleaseOverTheInteractableButton) {
    EventScene s;
    UiTest::Tap(s.events, s.centre);
    EXPECT_EQ(s.clicks, 1);

    s.events.Process(UiTest::Down(s.centre));
    s.events.Process(UiTest::Up(s.outside));
    EXPECT_EQ(s.clicks, 1) << "released elsewhere";

    s.events.Process(UiTest::Down(s.outside));
    s.events.Process(UiTest::Up(s.centre));
    EXPECT_EQ(s.clicks, 1) << "pressed elsewhere";

    s.button.SetInteractable(false);
    UiTest::Tap(s.events, s.centre);
    s.button.SetInteractable(true);
    CanvasGroup& group = s.canvas.gameObject().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    UiTest::Tap(s.events, s.centre);
    EXPECT_EQ(s.clicks, 1) << "not interactable, by its own flag or its group";
    group.SetInteractable(true);

    // A child without handlers passes the press on to the button above it.
    Image& label = UiTest::ElementWith<Image>("Label", s.button.transform(), {0, 0}, {100, 50});
    UiTest::Tap(s.events, s.centre);
    EXPECT_EQ(s.clicks, 2);
    label.gameObject().SetActive(false);

    // A button destroyed by its own click handler is not clicked again.
    s.button.onClick.Subscribe([&] { Destroy(s.button.gameObject()); });
    UiTest::Tap(s.events, s.centre);
    UiTest::Tap(s.events, s.centre);
    EXPECT_EQ(s.clicks, 3);
}

TEST(ButtonEvents, ScriptedInputClicksThroughThePlayerLoop) {
    EventScene s;
    ScriptedInput input;
    input.PressAt(s.centre);
    s.runtime.RunFrames(1);
    EXPECT_TRUE(s.events.IsPointerOverGameObject()) << "the press is over the button";
    EXPECT_TRUE(s.button.isPointerDown());
    input.Release();
    s.runtime.RunFrames(1);
    EXPECT_EQ(s.clicks, 1);

    // A press on empty space is not over the interface and clicks nothing.
    input.PressAt(s.outside);
    s.runtime.RunFrames(1);
    EXPECT_FALSE(s.events.IsPointerOverGameObject());
    input.Release();
    s.runtime.RunFrames(1);
    EXPECT_EQ(s.clicks, 1);
}

TEST(ButtonEvents, ComponentsBesideTheButtonHearThePressAfterIt) {
    EventScene s;
    std::vector<std::string> log;
    // The recorder comes first in the component list, yet hears each event after the button.
    GameObject& object =
        UiTest::Element("Movable", s.canvas.transform(), {0, 400}, {200, 100}).gameObject();
    object.AddComponent<Image>();
    object.AddComponent<Recorder>(&log);
    Button& button = object.AddComponent<Button>();
    button.onClick.Subscribe([&] { log.push_back("onClick"); });

    Vec2 at = UiTest::ScreenOf({0, 400});
    UiTest::Tap(s.events, at);
    EXPECT_EQ(log, (std::vector<std::string>{"Movable down (button down)", "Movable up (button up)",
                                             "onClick", "Movable click"}));
}

TEST(ButtonEvents, TintShowsPressedAndDisabledStatesWithoutChangingTheColour) {
    EventScene s;
    s.face.SetColor(Color(0.2f, 0.6f, 0.9f));
    Selectable::ColorBlock colors;
    colors.pressedColor = Color(0.5f, 0.5f, 0.5f);
    colors.disabledColor = Color(1, 1, 1, 0.25f);
    colors.fadeDuration = 0; // states show at once
    s.button.SetColors(colors);

    EXPECT_EQ(s.face.tintColor(), Color::White());
    s.events.Process(UiTest::Down(s.centre));
    EXPECT_EQ(s.button.currentState(), Selectable::State::Pressed);
    EXPECT_EQ(s.face.tintColor(), Color(0.5f, 0.5f, 0.5f));
    s.events.Process(UiTest::Up(s.centre));
    EXPECT_EQ(s.face.tintColor(), Color::White());

    // A group turned off while nobody touches the button: the next frame shows it disabled.
    s.canvas.gameObject().AddComponent<CanvasGroup>().SetInteractable(false);
    s.runtime.RunFrames(1);
    EXPECT_EQ(s.face.tintColor(), Color(1, 1, 1, 0.25f));
    EXPECT_EQ(s.face.color(), Color(0.2f, 0.6f, 0.9f));
}

TEST(ButtonEvents, TintFadesToEachNewStateOverTheDurationInUnscaledTime) {
    EventScene s;
    Selectable::ColorBlock colors;
    colors.pressedColor = Color(0.4f, 0.4f, 0.4f);
    colors.fadeDuration = 0.2f;
    s.button.SetColors(colors);
    Time::SetTimeScale(0); // a paused game still shows its buttons respond
    auto grey = [&](float level) { return Color(level, level, level, 1); };
    auto expectTint = [&](float level) {
        Color tint = s.face.tintColor();
        EXPECT_NEAR(tint.r, level, 0.02f);
        EXPECT_NEAR(tint.b, level, 0.02f);
        EXPECT_FLOAT_EQ(tint.a, 1);
    };

    s.events.Process(UiTest::Down(s.centre));
    expectTint(1.0f); // the fade starts from what showed
    s.runtime.RunFor(0.1);
    expectTint(0.7f); // halfway from white to the pressed grey
    s.runtime.RunFor(0.15);
    expectTint(0.4f);

    // A release during a fade turns back from the colour on the screen, not from the pressed one.
    s.events.Process(UiTest::Down(s.centre));
    s.events.Process(UiTest::Up(s.centre));
    s.runtime.RunFor(0.2);
    s.events.Process(UiTest::Down(s.centre));
    s.runtime.RunFor(0.1);
    expectTint(0.7f);
    s.events.Process(UiTest::Up(s.centre));
    s.runtime.RunFor(0.1);
    expectTint(0.85f);
    s.runtime.RunFor(0.2);
    EXPECT_EQ(s.face.tintColor(), grey(1));

    // Enabling the control shows its state at once.
    s.button.SetEnabled(false);
    s.button.SetInteractable(false);
    s.button.SetEnabled(true);
    EXPECT_EQ(s.face.tintColor(), colors.disabledColor);
    Time::SetTimeScale(1);
}

TEST(ButtonEvents, ADragTakenByAnotherObjectCancelsTheClick) {
    // A button inside a draggable area: moving past the threshold gives the drag to the area.
    class DragArea : public Image, public IDragHandler {
    public:
        int drags = 0;
        void OnDrag(PointerEventData&) override { ++drags; }
    };
    EventScene s;
    DragArea& area =
        UiTest::ElementWith<DragArea>("Area", s.canvas.transform(), {0, 400}, {600, 600});
    Button& inner = UiTest::ElementWith<Image>("Inner", area.transform(), {0, 0}, {200, 100})
                        .gameObject()
                        .AddComponent<Button>();
    int innerClicks = 0;
    inner.onClick.Subscribe([&] { ++innerClicks; });
    Vec2 at = UiTest::ScreenOf({0, 400});

    s.events.Process(UiTest::Down(at));
    s.events.Process(UiTest::Held(at + Vec2{0, 4})); // under the 10 px threshold
    s.events.Process(UiTest::Up(at + Vec2{0, 4}));
    EXPECT_EQ(innerClicks, 1);
    EXPECT_EQ(area.drags, 0);

    s.events.Process(UiTest::Down(at));
    s.events.Process(UiTest::Held(at + Vec2{0, 30}));
    EXPECT_FALSE(inner.isPointerDown()) << "the press ended when the drag began";
    s.events.Process(UiTest::Held(at + Vec2{0, 40}));
    s.events.Process(UiTest::Up(at + Vec2{0, 40}));
    EXPECT_EQ(innerClicks, 1);
    EXPECT_EQ(area.drags, 2);
}

TEST(Slider, PressAndDragSetTheValueAlongTheFill) {
    EventScene s;
    // A 400 x 40 track with a fill child stretched over it.
    RectTransform& track = UiTest::Element("Track", s.canvas.transform(), {0, -400}, {400, 40});
    track.gameObject().AddComponent<Image>();
    RectTransform& fill = UiTest::Element("Fill", track.transform(), {0, 0}, {0, 0});
    fill.gameObject().AddComponent<Image>();
    Slider& slider = track.gameObject().AddComponent<Slider>();
    slider.SetFillRect(&fill);
    std::vector<float> changes;
    slider.onValueChanged.Subscribe([&](float v) { changes.push_back(v); });

    s.events.Process(UiTest::Down(UiTest::ScreenOf({-100, -400}))); // a quarter along
    EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
    EXPECT_NEAR(fill.anchorMax().x, 0.25f, 1e-4f);
    EXPECT_NEAR(fill.screenRect().width, 50.0f, 0.01f);            // a quarter of 200 px
    s.events.Process(UiTest::Held(UiTest::ScreenOf({300, -400}))); // past the end: clamped
    s.events.Process(UiTest::Up(UiTest::ScreenOf({300, -400})));
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    ASSERT_EQ(changes.size(), 2u);

    slider.SetValueWithoutNotify(0.5f);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_NEAR(fill.anchorMax().x, 0.5f, 1e-4f);
}

TEST(InputField, EditsTheTextWhileSelectedWithinTheCharacterLimit) {
    EventScene s;
    RectTransform& box = UiTest::Element("Field", s.canvas.transform(), {0, 400}, {600, 100});
    box.gameObject().AddComponent<Image>();
    InputField& field = box.gameObject().AddComponent<InputField>();
    Text& label = UiTest::ElementWith<Text>("Text", box.transform(), {0, 0}, {600, 100});
    Text& placeholder =
        UiTest::ElementWith<Text>("Placeholder", box.transform(), {0, 0}, {600, 100});
    placeholder.SetText("Type here");
    field.SetTextComponent(&label);
    field.SetPlaceholder(&placeholder);
    field.SetCharacterLimit(6);
    std::vector<std::string> changes, ends;
    field.onValueChanged.Subscribe([&](const std::string& t) { changes.push_back(t); });
    field.onEndEdit.Subscribe([&](const std::string& t) { ends.push_back(t); });

    s.events.ProcessText("ignored"); // nothing selected
    EXPECT_EQ(field.text(), "");
    UiTest::Tap(s.events, UiTest::ScreenOf({0, 400}));
    ASSERT_TRUE(field.isFocused());
    s.events.ProcessText("<b>hi");
    EXPECT_EQ(field.text(), "<b>hi");
    EXPECT_EQ(label.text(), "<b>hi");
    EXPECT_FALSE(label.supportRichText()) << "typed tags stay text";
    EXPECT_FALSE(placeholder.enabled());

    // "\U0001F600" takes two UTF-16 units: it does not fit in the one unit left, "!" does.
    s.events.ProcessText("\U0001F600");
    EXPECT_EQ(field.text(), "<b>hi");
    s.events.ProcessText("!?");
    EXPECT_EQ(field.text(), "<b>hi!");
    s.events.ProcessKey(EditKey::Backspace);
    s.events.ProcessKey(EditKey::Backspace);
    s.events.ProcessText("\xC3\xA9\n"); // é, and a line break that a single line drops
    EXPECT_EQ(field.text(), "<b>h\xC3\xA9");

    // A press elsewhere ends the edit.
    UiTest::Tap(s.events, UiTest::ScreenOf({0, -800}));
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"<b>h\xC3\xA9"}));
    s.events.ProcessText("x");
    EXPECT_EQ(field.text(), "<b>h\xC3\xA9");
    EXPECT_EQ(changes,
              (std::vector<std::string>{"<b>hi", "<b>hi!", "<b>hi", "<b>h", "<b>h\xC3\xA9"}));

    field.SetText("");
    EXPECT_TRUE(placeholder.enabled());
}

TEST(InputFieldEvents, CaretBlinksAfterTheTextWhileEditingAndStaysWhileTyping) {
    EventScene s;
    Image& box = UiTest::ElementWith<Image>("Box", s.canvas.transform(), {0, 300}, {600, 100});
    InputField& field = box.gameObject().AddComponent<InputField>();
    Text& label = UiTest::ElementWith<Text>("Label", box.transform(), {0, 0}, {580, 80});
    label.SetFontSize(40);
    label.SetColor(Color(0.1f, 0.1f, 0.1f));
    field.SetTextComponent(&label);
    field.SetCaretBlinkRate(1); // shown 0.5 s, hidden 0.5 s
    EXPECT_FALSE(field.caretVisible());

    UiTest::Tap(s.events, UiTest::ScreenOf({0, 300}));
    ASSERT_TRUE(field.isFocused());
    s.runtime.RunFrames(1);
    ASSERT_TRUE(field.caret());
    EXPECT_TRUE(field.caret()->isActiveAndEnabled());
    EXPECT_EQ(field.caret()->color(), label.color());
    // Empty: the caret stands where the text starts (left-aligned).
    Rect caret = field.caret()->rectTransform().screenRect();
    EXPECT_NEAR(caret.xMin(), label.rectTransform().screenRect().xMin(), 1.0f);

    s.runtime.RunFor(0.6);
    EXPECT_FALSE(field.caretVisible());
    EXPECT_FALSE(field.caret()->isActiveAndEnabled());
    s.runtime.RunFor(0.5);
    EXPECT_TRUE(field.caretVisible());

    // Typing shows it at once, after the last glyph.
    s.runtime.RunFor(0.45);
    field.OnTextInput("Pomvex");
    s.runtime.RunFrames(1);
    EXPECT_TRUE(field.caretVisible());
    s.runtime.RunFor(0.3);
    EXPECT_TRUE(field.caretVisible());
    float textRight = label.rectTransform().screenRect().xMin() + label.preferredWidth() * 0.5f;
    caret = field.caret()->rectTransform().screenRect();
    EXPECT_NEAR(caret.xMin(), textRight, 2.0f);
    EXPECT_GT(caret.height, 10.0f);
    EXPECT_LT(caret.xMax(), label.rectTransform().screenRect().xMax());

    // The edit ends: no caret.
    field.OnEditKey(EditKey::Submit);
    s.runtime.RunFrames(1);
    EXPECT_FALSE(field.caretVisible());
    EXPECT_FALSE(field.caret()->isActiveAndEnabled());
}
