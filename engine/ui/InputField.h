#pragma once
// Engine::InputField: a single-line text entry. A press on it selects it and starts editing; typed
// text (from the event system: SDL text input, or ProcessText in tests) is appended up to
// characterLimit UTF-16 units (0: no limit), Backspace removes the last character, Return or a press
// elsewhere ends the edit. The text shows in textComponent (markup off, so typed tags stay text) and
// the placeholder graphic shows while the text is empty. onValueChanged follows every change,
// onEndEdit the end of an edit. Main thread only.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Graphic;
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

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Assign(std::string text, bool notify);
    std::string Limited(std::string_view text) const;
    void UpdateLabel();

    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
};

} // namespace Engine
