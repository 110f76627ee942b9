#pragma once
// ScreenKit: the building blocks of the game's screens and dialog templates — canvases on the
// portrait reference resolution, rectangles placed by anchor, panels, texts in the player's
// language, icons and buttons with press feedback — so that every screen shares one look.
// Sprites come from the asset service by key; a missing sprite draws as plain colour, so screens
// also build over a catalogue made in code. Main thread only.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class ScreenKit {
public:
    // The layout's reference resolution (portrait phone).
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    // Sprite keys of the interface art.
    struct Sprites {
        static constexpr const char* Panel = "UI/PanelBg";
        static constexpr const char* Button = "UI/ButtonBg";
        static constexpr const char* FlatButton = "UI/ButtonFlatBg";
        static constexpr const char* RoundButton = "UI/ButtonRound";
    };

    // The colours the system dialogs share: accent (buttons, titles), body text, panel and the
    // dimmed backdrop behind a dialog.
    struct Palette {
        static constexpr Engine::Color Accent{0.96f, 0.52f, 0.22f, 1};
        static constexpr Engine::Color Text{0.22f, 0.2f, 0.24f, 1};
        static constexpr Engine::Color Panel{1, 0.98f, 0.95f, 1};
        static constexpr Engine::Color Backdrop{0, 0, 0, 0.5f};
    };

    // Where a rectangle sits in its parent: anchors, pivot, the pivot's offset and the size.
    struct Place {
        Engine::Vec2 anchorMin{0.5f, 0.5f};
        Engine::Vec2 anchorMax{0.5f, 0.5f};
        Engine::Vec2 pivot{0.5f, 0.5f};
        Engine::Vec2 position;
        Engine::Vec2 size{100, 100};

        // Centred in the parent, offset by position.
        static Place Center(Engine::Vec2 position, Engine::Vec2 size) {
            return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
        }
        // Hanging from the parent's top edge (position.y negative goes down).
        static Place Top(Engine::Vec2 position, Engine::Vec2 size) {
            return {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, position, size};
        }
        static Place TopLeft(Engine::Vec2 position, Engine::Vec2 size) {
            return {{0, 1}, {0, 1}, {0, 1}, position, size};
        }
        static Place TopRight(Engine::Vec2 position, Engine::Vec2 size) {
            return {{1, 1}, {1, 1}, {1, 1}, position, size};
        }
        static Place Left(Engine::Vec2 position, Engine::Vec2 size) {
            return {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, position, size};
        }
        static Place Right(Engine::Vec2 position, Engine::Vec2 size) {
            return {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, position, size};
        }
        // The parent's whole rectangle, inset by the margins (left, bottom, right, top).
        static Place Fill(float left = 0, float bottom = 0, float right = 0, float top = 0) {
            Place p{{0, 0},
                    {1, 1},
                    {0.5f, 0.5f},
                    {(left - right) / 2, (bottom - top) / 2},
                    {-(left + right), -(bottom + top)}};
            return p;
        }
    };

    // The sprite under key, or null when the asset service has none.
    static std::shared_ptr<Engine::Sprite> Sprite(const std::string& key);
    // The font family for the current language: the CJK font for Chinese, Japanese and Korean, so
    // that kana, hanzi and hangul and the digits beside them come from one face.
    static std::string FontFamily();

    // A root canvas scaled from the reference resolution, drawn at sortingOrder.
    static Engine::Canvas& MakeCanvas(Engine::GameObject& object, int sortingOrder);
    // A new interface object under parent at place.
    static Engine::RectTransform& Element(const std::string& name, Engine::Transform& parent,
                                          const Place& place);
    static void PlaceRect(Engine::RectTransform& rect, const Place& place);

    // An image; sliced when the sprite has a border. A missing sprite key leaves plain colour.
    static Engine::Image& AddImage(const std::string& name, Engine::Transform& parent,
                                   const Place& place, const std::string& spriteKey,
                                   Engine::Color color = Engine::Color::White());
    // A text in the current language's font, on one line unless wrap; raycasts pass through it.
    static Engine::Text& AddText(const std::string& name, Engine::Transform& parent,
                                 const Place& place, float fontSize,
                                 Engine::Color color = Engine::Color::Black(), bool bold = false,
                                 Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter,
                                 bool wrap = false);
    // A bold number: digits keep one face in every language.
    static Engine::Text& AddNumberText(
        const std::string& name, Engine::Transform& parent, const Place& place, float fontSize,
        Engine::Color color = Engine::Color::Black(),
        Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);
    // The same, showing the string table's text under key, its size fitted to the rectangle.
    static Engine::Text& AddLocalizedText(
        const std::string& name, Engine::Transform& parent, const Place& place,
        const std::string& key, float fontSize, Engine::Color color = Engine::Color::Black(),
        bool bold = false, Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter,
        bool wrap = false);

    // Shrinks the font until the text fits its rectangle (the width of a single line; the height of
    // a wrapping text, whose longest word must also fit the width); never below smallest.
    static void FitFontSize(Engine::Text& text, float smallest = 20);

    // A button whose face sinks while pressed (its content rides on a face object that fills it).
    struct PressButton {
        Engine::Button* button = nullptr;
        Engine::Image* background = nullptr;
        Engine::Transform* face = nullptr; // parent for the icon and label
    };
    static PressButton AddPressButton(const std::string& name, Engine::Transform& parent,
                                      const Place& place, const std::string& spriteKey);
    // An invisible button over place (a tap area around a text, or the whole screen).
    static Engine::Button& AddTapArea(const std::string& name, Engine::Transform& parent,
                                      const Place& place);
};
