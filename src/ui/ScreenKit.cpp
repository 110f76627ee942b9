/*
 * Builds interface elements in code: the helpers create a child object under a parent, place its
 * rectangle and add the components that draw it or take the pointer. Element is the base of
 * AddImage and AddText, and the buttons, number texts and localized texts are built on those two.
 * Pictures come from Sprite, which gives null when one is missing or fails to load, and font
 * families from FontFamily, which follows the current language. Localized texts are also shrunk to
 * their box by FitFontSize.
 */
#include "src/ui/ScreenKit.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/assets/Addressables.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Utf8.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/ui/LocalizationManager.h"
#include "src/ui/LocalizedText.h"
#include "src/ui/MovableButton.h"

using Engine::Color;
using Engine::Vec2;
using Pelk::Global::Localization::LocalizationManager;

namespace {

// How far the face of a press button rides above its base, in canvas units; it drops flat while
// pressed. The raised pictures have a lip under their face; the flat one only gives a little.
float FaceLift(const std::string& spriteKey) {
    return spriteKey == ScreenKit::Sprites::FlatButton ? 3.0f : 8.0f;
}

} // namespace

std::shared_ptr<Engine::Sprite> ScreenKit::Sprite(const std::string& key) {
    // An empty or unknown key gives null without a report; only a failed load is reported.
    if (key.empty() || !Engine::Addressables::HasKey(key)) return nullptr;
    try {
        return Engine::Addressables::LoadAsset<Engine::Sprite>(key);
    } catch (...) {
        // A picture that does not load is a content fault: reported, and drawn as plain colour.
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
        return nullptr;
    }
}

std::string ScreenKit::FontFamily() {
    using Lang = LocalizationManager::Lang;
    // IsNotNull is asked first, so a screen built without a manager gets the English choice. The
    // family is read when a text is made; a later LocalizedText::Refresh changes the words only.
    Lang lang = LocalizationManager::IsNotNull() ? LocalizationManager::Instance()->CurrentLang()
                                                 : Lang::EN;
    switch (lang) {
        case Lang::JA:
        case Lang::KO:
        case Lang::ZH:
        case Lang::ZH_HANT:
            return Engine::FontLibrary::kCjkFamily;
        default:
            return Engine::FontLibrary::kDefaultFamily;
    }
}

Engine::Canvas& ScreenKit::MakeCanvas(Engine::GameObject& object, int sortingOrder) {
    auto& scaler = object.AddComponent<Engine::CanvasScaler>();
    scaler.SetReferenceResolution({kReferenceWidth, kReferenceHeight});
    // Halfway between matching the width and matching the height of the reference resolution.
    scaler.SetMatchWidthOrHeight(0.5f);
    auto& canvas = object.AddComponent<Engine::Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    return canvas;
}

void ScreenKit::PlaceRect(Engine::RectTransform& rect, const Place& place) {
    rect.SetAnchors(place.anchorMin, place.anchorMax);
    rect.SetPivot(place.pivot);
    rect.SetSizeDelta(place.size);
    rect.SetAnchoredPosition(place.position);
}

Engine::RectTransform& ScreenKit::Element(const std::string& name, Engine::Transform& parent,
                                          const Place& place) {
    Engine::GameObject& object = Engine::GameObject::Create(name, &parent);
    Engine::RectTransform& rect = Engine::RectTransform::Of(object);
    PlaceRect(rect, place);
    return rect;
}

Engine::Image& ScreenKit::AddImage(const std::string& name, Engine::Transform& parent,
                                   const Place& place, const std::string& spriteKey, Color color) {
    Engine::Image& image = Element(name, parent, place).gameObject().AddComponent<Engine::Image>();
    if (auto sprite = Sprite(spriteKey)) {
        image.SetSprite(sprite);
        // Slicing keeps the picture's border at its own size when the element is stretched.
        if (sprite->hasBorder()) image.SetType(Engine::Image::Type::Sliced);
    }
    image.SetColor(color);
    return image;
}

Engine::Text& ScreenKit::AddText(const std::string& name, Engine::Transform& parent,
                                 const Place& place, float fontSize, Color color, bool bold,
                                 Engine::TextAnchor alignment, bool wrap) {
    Engine::Text& text = Element(name, parent, place).gameObject().AddComponent<Engine::Text>();
    text.SetFont(FontFamily());
    text.SetFontSize(fontSize);
    text.SetColor(color);
    text.SetBold(bold);
    text.SetAlignment(alignment);
    text.SetWrap(wrap);
    // A label must not take the pointer from the button it lies on.
    text.SetRaycastTarget(false);
    return text;
}

namespace {

// The width of the text's longest unbreakable run at its current size: lines break at spaces and
// between CJK characters, so a CJK character is a run of its own.
float LongestWordWidth(Engine::Text& text) {
    // The text component serves as its own ruler: each run is put into it to be measured, so the
    // full text is kept here and put back at the end.
    const std::string whole = text.text();
    std::vector<std::string> runs(1);
    for (char32_t c : Engine::Utf8::Decode(whole)) {
        const bool cjk = c >= 0x2E80;
        if (c == U' ' || c == U'\n' || cjk) {
            // A CJK character closes the run before it, fills one alone and opens the next: "Go",
            // a space and two such characters give three filled runs, and the empty ones in
            // between are skipped below.
            runs.emplace_back();
            if (cjk) {
                Engine::Utf8::Append(runs.back(), c);
                runs.emplace_back();
            }
            continue;
        }
        Engine::Utf8::Append(runs.back(), c);
    }
    float widest = 0;
    for (const std::string& run : runs) {
        if (run.empty()) continue;
        text.SetText(run);
        widest = std::max(widest, text.preferredWidth());
    }
    text.SetText(whole);
    return widest;
}

} // namespace

// Lowers the size in steps of 6 percent until the text fits or smallest is reached. From 30 with
// smallest 27 it tries 30 and 28.2; the next step, about 26.5, is raised to 27 and the loop ends
// without measuring again, so 27 is kept whether or not the text fits. A text already at or below
// smallest is left alone.
void ScreenKit::FitFontSize(Engine::Text& text, float smallest) {
    const Engine::Rect box = text.rectTransform().rect();
    for (float size = text.fontSize(); size > smallest; size *= 0.94f) {
        // Wrapped text needs both tests: its height can fit while a single long word is still
        // wider than the box. Unwrapped text is judged by its width alone.
        const bool fits = text.wrap() ? text.preferredHeight() <= box.height &&
                                            LongestWordWidth(text) <= box.width
                                      : text.preferredWidth() <= box.width;
        if (fits) return;
        text.SetFontSize(std::max(smallest, size * 0.94f));
    }
}

Engine::Text& ScreenKit::AddNumberText(const std::string& name, Engine::Transform& parent,
                                       const Place& place, float fontSize, Color color,
                                       Engine::TextAnchor alignment) {
    Engine::Text& text = AddText(name, parent, place, fontSize, color, true, alignment);
    // Replaces the family that AddText chose by language, so numbers use the same font in every
    // language.
    text.SetFont(Engine::FontLibrary::kDefaultFamily);
    return text;
}

Engine::Text& ScreenKit::AddLocalizedText(const std::string& name, Engine::Transform& parent,
                                          const Place& place, const std::string& key,
                                          float fontSize, Color color, bool bold,
                                          Engine::TextAnchor alignment, bool wrap) {
    Engine::Text& text = AddText(name, parent, place, fontSize, color, bold, alignment, wrap);
    text.gameObject().AddComponent<LocalizedText>().languageKey = key;
    // The longest translation decides: the text is measured now, in the language of this run.
    if (LocalizationManager::IsNotNull()) {
        // The words are set here so that FitFontSize has them to measure, whenever LocalizedText
        // first refreshes. Without a manager the size stays as given.
        text.SetText(LocalizationManager::Instance()->GetLocalizedValue(key));
        FitFontSize(text);
    }
    return text;
}

ScreenKit::PressButton ScreenKit::AddPressButton(const std::string& name, Engine::Transform& parent,
                                                 const Place& place, const std::string& spriteKey) {
    // The image and the button sit on the base, which stays still; only the child "Face" moves.
    // Content that is to sink with a press belongs under made.face.
    PressButton made;
    made.background = &AddImage(name, parent, place, spriteKey);
    auto& button = made.background->gameObject().AddComponent<MovableButton>();
    Engine::RectTransform& face = Element("Face", made.background->transform(), Place::Fill());
    button.foregroundObjects.push_back(&face.gameObject());
    // Replaces the button's default lift of 2 with 3 for the flat picture or 8 for the others.
    button.originalOffset = FaceLift(spriteKey);
    // Both colours are white so that a press shows as movement only; MovableButton's default
    // pressed colour is red.
    button.normalColor = Color::White();
    button.clickedColor = Color::White();
    made.button = &button;
    made.face = &face.transform();
    return made;
}

Engine::Button& ScreenKit::AddTapArea(const std::string& name, Engine::Transform& parent,
                                      const Place& place) {
    // Alpha 0 keeps the image unseen while it still gives the button an area to hit.
    Engine::Image& hit = AddImage(name, parent, place, "", Color{1, 1, 1, 0});
    auto& button = hit.gameObject().AddComponent<Engine::Button>();
    button.SetTransition(Engine::Selectable::Transition::None);
    return button;
}
