#pragma once
// Engine::Text: a graphic that draws a text with SDL2_ttf. The font is a family name found with
// fontconfig ("DejaVu Sans" by default); glyphs the family lacks come from the fallback fonts (CJK
// included). The text wraps at the rectangle's width (or not), is aligned by one of nine anchors, and
// understands <color=...>...</color> and <b>...</b> when supportRichText is on.
// Sizes (fontSize, outline) are canvas units; glyphs are drawn at the canvas's pixel scale, so the
// text stays sharp on any screen. The drawn image is kept until the text, its style or its colour
// (red, green, blue) change; alpha changes only the mesh. Main thread only.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // A fontconfig family name.
    const std::string& font() const { return family_; }
    void SetFont(std::string family);
    // The name of the font's material (its style variant, named after the font); empty: none set.
    const std::string& fontMaterial() const { return fontMaterial_; }
    void SetFontMaterial(std::string material) { fontMaterial_ = std::move(material); }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor anchor);
    // Wrap at the rectangle's width (true) or let lines run past it.
    bool wrap() const { return wrap_; }
    void SetWrap(bool value);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    bool bold() const { return bold_; }
    void SetBold(bool value);
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool value);
    // An outline of `width` canvas units around the glyphs (0: none).
    float outlineWidth() const { return outlineWidth_; }
    Color outlineColor() const { return outlineColor_; }
    void SetOutline(float width, Color color = Color::Black());

    // The size the text needs: one line per paragraph for the width; wrapped at the rectangle's
    // width (when wrapping) for the height. Canvas units.
    float preferredWidth() const;
    float preferredHeight() const;
    // Code points of the last layout that no font could draw.
    int missingGlyphCount() const { return layout_.missingGlyphs(); }

    std::shared_ptr<Texture> mainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    struct Key {
        std::string text, family;
        int pixelSize = 0;
        bool bold = false, richText = true;
        float wrapWidth = 0, lineSpacing = 1, align = 0;
        int outline = 0;
        Color outlineColor, color;
        bool operator==(const Key&) const = default;
    };
    Key MakeKey(float wrapWidthPixels) const;
    TextLayout MakeLayout(const Key& key) const;
    float PixelScale() const;
    void Changed();

    std::string text_;
    std::string family_ = FontLibrary::kDefaultFamily;
    std::string fontMaterial_;
    float fontSize_ = 14.0f;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    float lineSpacing_ = 1.0f;
    bool bold_ = false;
    bool richText_ = true;
    float outlineWidth_ = 0;
    Color outlineColor_ = Color::Black();

    // The layout and image of what is shown now.
    bool haveLayout_ = false;
    Key layoutKey_;
    TextLayout layout_;
    mutable std::shared_ptr<Texture> texture_;
    mutable bool textureCurrent_ = false;
};

} // namespace Engine
