/*
 * Keeps a line of text, its label and placeholder, and a blinking caret in step. Text set by code,
 * typed or shortened by Backspace goes through Assign, which filters it, updates the label,
 * restarts the blink and then notifies. Focus is switched by ActivateInputField and
 * DeactivateInputField, which clicks, selection and edit keys lead to. LateUpdate refreshes the
 * caret, because blinking depends on time and not on events.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace Engine {

void InputField::SetText(std::string text) { Assign(std::move(text), true); }

void InputField::SetTextWithoutNotify(std::string text) { Assign(std::move(text), false); }

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    // Runs the current text through the new limit; if that shortens it, onValueChanged is raised.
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
        // Stops at the first character that does not fit, even if a narrower one follows. With
        // limit 3, "ab" and then a character of two units gives "ab", never half a surrogate pair.
        if (characterLimit_ > 0 && units + width > static_cast<size_t>(characterLimit_)) break;
        units += width;
        Utf8::Append(out, c);
    }
    return out;
}

void InputField::Assign(std::string text, bool notify) {
    std::string limited = Limited(text);
    // Compared after filtering, so typing into a full field neither notifies nor restarts the
    // blink.
    if (limited == text_) return;
    text_ = std::move(limited);
    UpdateLabel();
    RestartBlink();
    // Raised last, when text and label already agree for handlers that read them.
    if (notify) onValueChanged.Raise(text_);
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent_.Get()) label->SetText(text_);
    if (Graphic* hint = placeholder_.Get()) hint->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // A click and a selection may both arrive here; the second must not restart the blink.
    if (!focused_) RestartBlink();
    focused_ = true;
    UpdateCaret();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that ends the edit again returns at once and
    // onEndEdit is raised once per edit.
    focused_ = false;
    UpdateCaret();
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
            // Works on code points, so a character of several UTF-8 bytes is removed whole.
            std::u32string chars = Utf8::Decode(text_);
            chars.pop_back();
            Assign(Utf8::Encode(chars), true);
            break;
        }
        case EditKey::Submit:
        case EditKey::Cancel:
            // Both keys keep the text. The edit ends before the selection is cleared, so an
            // OnDeselect that follows finds the field unfocused and does nothing.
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
    // Disabling during an edit ends it and raises onEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
    if (Image* caret = caret_.Get()) caret->SetEnabled(false);
}

void InputField::OnDestroy() {
    // The caret's object hangs under the text component, not directly under the field, so it is
    // destroyed explicitly.
    if (Image* caret = caret_.Get()) Destroy(caret->gameObject());
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    UpdateCaret();
}

void InputField::RestartBlink() { blinkStart_ = Time::unscaledTime(); }

bool InputField::caretVisible() const {
    if (!focused_ || !textComponent_.Get()) return false;
    if (caretBlinkRate_ <= 0) return true;
    double period = 1.0 / caretBlinkRate_;
    // Shown in the first half of each period, so a restarted blink begins visible. At 0.85 blinks
    // a second the period is about 1.18 s and the caret shows for about 0.59 s.
    return std::fmod(Time::unscaledTime() - blinkStart_, period) < period / 2;
}

Graphic* InputField::caret() const { return caret_.Get(); }

void InputField::UpdateCaret() {
    Text* label = textComponent_.Get();
    // True only with a text component, so label is not null past the early return.
    bool show = caretVisible();
    Image* caret = caret_.Get();
    if (!show) {
        if (caret) caret->SetEnabled(false);
        return;
    }
    // The caret is made on first use, and made anew when the text component has been replaced,
    // since it must be a child of the current one.
    if (!caret || &caret->transform().parent()->gameObject() != &label->gameObject()) {
        if (caret) Destroy(caret->gameObject());
        GameObject& object = GameObject::Create("Caret", &label->transform());
        caret = &object.AddComponent<Image>();
        // Keeps the caret from taking presses meant for the field.
        caret->SetRaycastTarget(false);
        caret_ = caret;
    }
    // After the last glyph of the one line; where the text would start while it is empty.
    Rect area = label->rectTransform().rect();
    const VertexHelper& mesh = label->mesh();
    float height = label->fontSize() * 1.2f;
    // The remainder 0, 1 or 2 selects the left edge, middle or right edge of the label's area.
    float x =
        area.x + area.width * (static_cast<float>(static_cast<int>(label->alignment()) % 3) / 2.0f);
    float y = area.center().y;
    // With glyphs present, the right end and vertical extent of their vertices replace the
    // estimates made for an empty line.
    if (!mesh.vertices().empty()) {
        float x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
        for (const UIVertex& v : mesh.vertices()) {
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
        x = x1;
        y = (y0 + y1) / 2;
        height = y1 - y0;
    }
    RectTransform& rect = RectTransform::Of(caret->gameObject());
    rect.SetSizeDelta({caretWidth_, height});
    // The mesh position is in the label's space; subtracting the centre makes it an offset from
    // the middle of the label.
    rect.SetAnchoredPosition(Vec2{x + caretWidth_ / 2, y} - area.center());
    caret->SetColor(label->color());
    caret->SetEnabled(true);
}

} // namespace Engine
