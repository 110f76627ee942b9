/*
 * Draws a text as one textured quad, with the layout and the image cached separately. Setters only
 * store a style and mark the vertices dirty. OnPopulateMesh then builds a Key of what affects the
 * drawn image and lays the text out again only if that key differs from the last one. mainTexture
 * rasterizes that layout on first use, so it shows the text as of the last mesh build.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// Horizontal and vertical placement of an anchor: 0 left / bottom, 0.5 centre, 1 right / top.
float AnchorX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// Relies on TextAnchor being declared row by row from the top, three to a row: LowerCenter is 7,
// so 7 / 3 = 2 gives 0 here and 7 % 3 = 1 gives 0.5 in AnchorX.
float AnchorY(TextAnchor a) { return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }
} // namespace

void Text::Changed() { SetVerticesDirty(); }

void Text::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    Changed();
}

void Text::SetFont(std::string family) {
    if (family_ == family) return;
    family_ = std::move(family);
    Changed();
}

void Text::SetFontSize(float size) {
    size = std::max(0.0f, size);
    if (fontSize_ == size) return;
    fontSize_ = size;
    Changed();
}

void Text::SetAlignment(TextAnchor anchor) {
    if (alignment_ == anchor) return;
    alignment_ = anchor;
    Changed();
}

void Text::SetWrap(bool value) {
    if (wrap_ == value) return;
    wrap_ = value;
    Changed();
}

void Text::SetLineSpacing(float spacing) {
    if (lineSpacing_ == spacing) return;
    lineSpacing_ = spacing;
    Changed();
}

void Text::SetBold(bool value) {
    if (bold_ == value) return;
    bold_ = value;
    Changed();
}

void Text::SetSupportRichText(bool value) {
    if (richText_ == value) return;
    richText_ = value;
    Changed();
}

void Text::SetOutline(float width, Color color) {
    outlineWidth_ = std::max(0.0f, width);
    outlineColor_ = color;
    Changed();
}

float Text::PixelScale() const {
    Canvas* root = canvas();
    float scale = root ? root->scaleFactor() : 1.0f;
    // Callers divide by this, so it must stay above zero.
    return scale > 0 ? scale : 1.0f;
}

Text::Key Text::MakeKey(float wrapWidthPixels) const {
    float scale = PixelScale();
    Key key;
    key.text = text_;
    key.family = family_;
    // A font size of 14 at scale 1.5 gives 21 pixels; tiny sizes stop at 1.
    key.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    key.bold = bold_;
    key.richText = richText_;
    key.wrapWidth = wrapWidthPixels;
    key.lineSpacing = lineSpacing_;
    key.align = AnchorX(alignment_);
    // A thin outline rounds up to one pixel rather than vanishing; only a width of 0 turns it off.
    key.outline =
        outlineWidth_ > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth_ * scale))) : 0;
    key.outlineColor = outlineColor_;
    // Alpha is applied by the mesh, so fading a text does not draw it again.
    key.color = color().WithAlpha(1.0f);
    return key;
}

TextLayout Text::MakeLayout(const Key& key) const {
    TextLayoutSettings settings;
    settings.family = key.family;
    settings.pixelSize = key.pixelSize;
    settings.wrapWidth = key.wrapWidth;
    settings.lineSpacing = key.lineSpacing;
    settings.horizontalAlign = key.align;
    settings.outline = key.outline;
    settings.outlineColor = key.outlineColor;
    return TextLayout(FontLibrary::Current(),
                      RichText::Parse(key.text, key.color, key.bold, key.richText), settings);
}

float Text::preferredWidth() const {
    if (text_.empty()) return 0;
    // A wrap width of 0 turns wrapping off, so the rectangle's current width has no influence.
    TextLayout layout = MakeLayout(MakeKey(0));
    return (layout.width() + 2.0f * static_cast<float>(layout.outline())) / PixelScale();
}

float Text::preferredHeight() const {
    if (text_.empty()) return 0;
    float scale = PixelScale();
    // At least 1, because 0 would mean no wrapping and a collapsed rectangle would then measure as
    // unwrapped.
    float wrapWidth = wrap_ ? std::max(1.0f, rectTransform().rect().width * scale) : 0;
    TextLayout layout = MakeLayout(MakeKey(wrapWidth));
    return (layout.height() + 2.0f * static_cast<float>(layout.outline())) / scale;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    float scale = PixelScale();
    Key key = MakeKey(wrap_ ? std::max(1.0f, r.width * scale) : 0);
    if (!haveLayout_ || !(key == layoutKey_)) {
        layout_ = text_.empty() ? TextLayout() : MakeLayout(key);
        layoutKey_ = key;
        haveLayout_ = true;
        // Only marks the image stale; mainTexture draws the new one when asked.
        textureCurrent_ = false;
    }
    if (layout_.lines().empty() || layout_.width() <= 0) return;

    float pad = static_cast<float>(layout_.outline());
    // Rounded up and padded just as Rasterize sizes its image, so one texel covers one pixel. A
    // width of 100.4 with outline 2 at scale 2 gives (101 + 4) / 2 = 52.5 units.
    float w = (std::ceil(layout_.width()) + 2 * pad) / scale;
    float h = (std::ceil(layout_.height()) + 2 * pad) / scale;
    // The anchor shares out the spare room; when the text is larger than the rectangle that room
    // is negative and the text runs over its edges.
    float x = r.x + (r.width - w) * AnchorX(alignment_);
    float y = r.y + (r.height - h) * AnchorY(alignment_);
    // Red, green and blue are already in the image, so the vertex colour carries only alpha.
    vh.AddQuad({x, y}, {x + w, y + h}, Color::White().WithAlpha(color().a), {0, 0}, {1, 1});
}

std::shared_ptr<Texture> Text::mainTexture() const {
    if (!textureCurrent_) {
        TextLayout::Image image = layout_.Rasterize();
        texture_ = image.width > 0 ? Texture::FromPixels(image.width, image.height,
                                                         std::move(image.rgba), "Text")
                                   : nullptr;
        textureCurrent_ = true;
    }
    return texture_;
}

} // namespace Engine
