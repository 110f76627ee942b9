#include "engine/ui/InputField.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace Engine {

void InputField::SetText(std::string text) { Assign(std::move(text), true); }

void InputField::SetTextWithoutNotify(std::string text) { Assign(std::move(text), false); }

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    Assign(text_, true);
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    if (text) text->SetSupportRichText(false);
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    UpdateLabel();
}

std::string InputField::Limited(std::string_view text) const {
    // One line, no control characters, at most characterLimit UTF-16 units (whole characters only).
    std::string out;
    size_t units = 0;
    for (char32_t c : Utf8::Decode(text)) {
        if (c < 0x20 || c == 0x7F) continue;
        size_t width = Utf8::Utf16Units(c);
        if (characterLimit_ > 0 && units + width > static_cast<size_t>(characterLimit_)) break;
        units += width;
        Utf8::Append(out, c);
    }
    return out;
}

void InputField::Assign(std::string text, bool notify) {
    std::string limited = Limited(text);
    if (limited == text_) return;
    text_ = std::move(limited);
    UpdateLabel();
    if (notify) onValueChanged.Raise(text_);
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent_.Get()) label->SetText(text_);
    if (Graphic* hint = placeholder_.Get()) hint->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Raise(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSelect() { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnTextInput(std::string_view utf8) {
    if (!focused_ || !IsInteractable()) return;
    Assign(text_ + std::string(utf8), true);
}

void InputField::OnEditKey(EditKey key) {
    if (!focused_) return;
    switch (key) {
        case EditKey::Backspace: {
            if (text_.empty() || !IsInteractable()) return;
            std::u32string chars = Utf8::Decode(text_);
            chars.pop_back();
            Assign(Utf8::Encode(chars), true);
            break;
        }
        case EditKey::Submit:
        case EditKey::Cancel:
            DeactivateInputField();
            if (EventSystem* events = EventSystem::Find();
                events && events->currentSelectedGameObject() == &gameObject())
                events->SetSelectedGameObject(nullptr);
            break;
    }
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

} // namespace Engine
