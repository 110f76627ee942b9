#pragma once
// Engine::TextLayout: places the runs of a text in lines, in pixels: each code point takes the first
// font of the family's chain that has its glyph, lines break at spaces (and between CJK characters)
// when wrapping, and at "\n". Rasterize draws the laid-out text into an RGBA image (straight alpha,
// top row first). Main thread only; it refers to fonts of a FontLibrary that must outlive it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RichText.h"

namespace Engine {

struct TextLayoutSettings {
    std::string family = FontLibrary::kDefaultFamily;
    int pixelSize = 14;
    // Lines longer than this break (pixels); 0 or less: no wrapping.
    float wrapWidth = 0;
    // Multiplies the distance between baselines.
    float lineSpacing = 1.0f;
    // Horizontal alignment of lines in the block: 0 left, 0.5 centre, 1 right.
    float horizontalAlign = 0;
    // Glyph outline in pixels (0: none) and its colour.
    int outline = 0;
    Color outlineColor = Color::Black();
};

class TextLayout {
public:
    // One piece of a line drawn with one font and colour; x is measured from the line's left edge.
    struct Piece {
        std::string utf8;
        TTF_Font* font = nullptr;
        TTF_Font* outlineFont = nullptr;
        Color color;
        float x = 0;
        float width = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0;
        float top = 0;    // from the block's top
        float ascent = 0; // baseline below top
        float offset = 0; // alignment shift inside the block
    };

    TextLayout() = default;
    TextLayout(FontLibrary& fonts, const std::vector<TextRun>& runs,
               const TextLayoutSettings& settings);

    const std::vector<Line>& lines() const { return lines_; }
    // The block's size in pixels: the widest line, and the lines' heights.
    float width() const { return width_; }
    float height() const { return height_; }
    int outline() const { return outline_; }
    // Code points drawn with no font that has them (shown as the primary font's missing-glyph box).
    int missingGlyphs() const { return missing_; }

    // The block drawn into width x height RGBA pixels (outline margin included); empty when there is nothing.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };
    Image Rasterize() const;

private:
    struct Token;
    std::vector<Token> Tokenize(FontLibrary& fonts, const std::vector<TextRun>& runs,
                                const TextLayoutSettings& s);
    void Place(std::vector<Token>& tokens, const TextLayoutSettings& s, TTF_Font* primary);

    std::vector<Line> lines_;
    float width_ = 0;
    float height_ = 0;
    int outline_ = 0;
    Color outlineColor_;
    int missing_ = 0;
};

} // namespace Engine
