#pragma once
// Engine::InputField: a single-line text entry. A press on it selects it and starts editing; typed
// text (from the event system: SDL text input, or ProcessText in tests) is appended up to
// characterLimit UTF-16 units (0: no limit), Backspace removes the last character, Return or a press
// elsewhere ends the edit. The text shows in textComponent (markup off, so typed tags stay text) and
// the placeholder graphic shows while the text is empty. While editing, a caret after the text
// blinks caretBlinkRate times a second in unscaled time, shown steadily again after each change;
// it is drawn by an image the field puts under its text component. onValueChanged follows every
// change, onEndEdit the end of an edit. Main thread only.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Graphic;
class Image;
class Text;

class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
public:
    const std::string& text() const { return text_; }
    // Cut to the character limit; raises onValueChanged when the text changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

    Text* textComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);
    Graphic* placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    bool isFocused() const { return focused_; }
    // Blinks per second of the caret and its width in canvas units.
    float caretBlinkRate() const { return caretBlinkRate_; }
    void SetCaretBlinkRate(float rate) { caretBlinkRate_ = rate; }
    float caretWidth() const { return caretWidth_; }
    void SetCaretWidth(float width) { caretWidth_ = width; }
    // Whether the caret shows in this frame, and the image that draws it (null before the first edit).
    bool caretVisible() const;
    Graphic* caret() const;
    void ActivateInputField();
    // Ends the edit: raises onEndEdit with the text.
    void DeactivateInputField();

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view utf8) override;
    void OnEditKey(EditKey key) override;
    void LateUpdate() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Assign(std::string text, bool notify);
    std::string Limited(std::string_view text) const;
    void UpdateLabel();
    // Places the caret after the text and shows it in the visible half of each blink.
    void UpdateCaret();
    void RestartBlink();

    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    float caretBlinkRate_ = 0.85f;
    float caretWidth_ = 3.0f;
    double blinkStart_ = 0;
    Ref<Image> caret_;
};

} // namespace Engine
