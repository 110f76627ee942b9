/*
 * Turns coloured text runs into positioned lines and then into pixels. The constructor runs
 * Tokenize, which picks a font for each character and groups characters into words, spaces and
 * newlines, and then Place, which fills lines greedily and computes their vertical metrics and
 * alignment. Rasterize can be called later and works from the stored lines alone, rendering each
 * piece with SDL_ttf and blending it into one image. Font pointers are borrowed from the
 * FontLibrary and not closed here.
 */
#include "engine/ui/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Utf8.h"

namespace Engine {

namespace {

// Scripts written without spaces: a line may break between any two of their characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

struct Glyph {
    char32_t codePoint;
    TTF_Font* font;
    TTF_Font* outlineFont;
    Color color;
};

// Measures the string as a whole, so kerning between its characters counts. A null font, an empty
// string or a failed measurement gives 0.
float MeasureUtf8(TTF_Font* font, const std::string& utf8) {
    int w = 0, h = 0;
    if (!font || utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

// Straight-alpha "over" of one coloured coverage value onto a destination pixel.
void BlendOver(std::uint8_t* dst, Color color, float coverage) {
    float a = color.a * coverage;
    if (a <= 0) return;
    float da = dst[3] / 255.0f;
    // Stored colours are not premultiplied, so each channel is weighted by alpha and divided by
    // the resulting alpha. Black at half coverage over opaque white gives outA 1 and a channel of
    // 0.5, stored as 128; over an empty pixel the source colour comes through unchanged.
    float outA = a + da * (1 - a);
    auto channel = [&](int i, float src) {
        float d = dst[i] / 255.0f;
        float v = outA > 0 ? (src * a + d * da * (1 - a)) / outA : 0;
        dst[i] = static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
    };
    channel(0, color.r);
    channel(1, color.g);
    channel(2, color.b);
    dst[3] = static_cast<std::uint8_t>(Mathf::Clamp01(outA) * 255.0f + 0.5f);
}

// Draws the coverage of a rendered run (white glyphs, alpha = coverage) at (x, y) in colour.
void Composite(TextLayout::Image& image, SDL_Surface* rendered, int x, int y, Color color) {
    // Takes ownership of the rendered surface and frees it at the end. A null one, which SDL_ttf
    // returns when rendering fails, draws nothing.
    if (!rendered) return;
    SDL_Surface* surface = rendered;
    // The loop reads whole 32-bit pixels and takes alpha from the top byte, which holds only for
    // this format.
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888)
        surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    if (surface) {
        SDL_LockSurface(surface);
        for (int row = 0; row < surface->h; ++row) {
            int ty = y + row;
            // Glyphs can reach past their measured box, so rows and columns outside the image are
            // skipped rather than written out of bounds.
            if (ty < 0 || ty >= image.height) continue;
            const auto* src = reinterpret_cast<const Uint32*>(
                static_cast<const std::uint8_t*>(surface->pixels) +
                static_cast<size_t>(row) * static_cast<size_t>(surface->pitch));
            for (int col = 0; col < surface->w; ++col) {
                int tx = x + col;
                if (tx < 0 || tx >= image.width) continue;
                float coverage = static_cast<float>(src[col] >> 24) / 255.0f;
                if (coverage <= 0) continue;
                BlendOver(&image.rgba[(static_cast<size_t>(ty) * static_cast<size_t>(image.width) +
                                       static_cast<size_t>(tx)) *
                                      4],
                          color, coverage);
            }
        }
        SDL_UnlockSurface(surface);
        // Only a converted copy is freed here; the original is freed below in either case.
        if (surface != rendered) SDL_FreeSurface(surface);
    }
    SDL_FreeSurface(rendered);
}

} // namespace

// The unit of line breaking: Place may start a new line before a word, while its glyphs may still
// differ in font and colour.
struct TextLayout::Token {
    enum Kind { Word, Space, Newline } kind = Word;
    std::vector<Glyph> glyphs;
    bool noBreak = false; // a <nobr> span: one word, never broken inside
};

TextLayout::TextLayout(FontLibrary& fonts, const std::vector<TextRun>& runs,
                       const TextLayoutSettings& settings)
    : outline_(std::max(0, settings.outline)), outlineColor_(settings.outlineColor) {
    // The regular face is opened even if every run is bold, because Place uses its metrics as the
    // minimum height of each line.
    std::vector<FontLibrary::Face> chain = fonts.Chain(settings.family, false);
    TTF_Font* primary = chain.empty() ? nullptr : fonts.Open(chain.front(), settings.pixelSize);
    std::vector<Token> tokens = Tokenize(fonts, runs, settings);
    Place(tokens, settings, primary);
}

std::vector<TextLayout::Token> TextLayout::Tokenize(FontLibrary& fonts,
                                                    const std::vector<TextRun>& runs,
                                                    const TextLayoutSettings& s) {
    std::vector<Token> tokens;
    for (const TextRun& run : runs) {
        std::vector<FontLibrary::Face> chain = fonts.Chain(s.family, run.bold);
        for (char32_t c : run.text) {
            // Dropped so that "\r\n" counts as one line break.
            if (c == '\r') continue;
            // Tested before noBreak, so a newline ends the line even inside such a span.
            if (c == '\n') {
                tokens.push_back({Token::Newline, {}});
                continue;
            }
            if (c == '\t') c = ' ';
            // The first font of the chain that has the glyph; the primary one draws what none has.
            TTF_Font* font = nullptr;
            FontLibrary::Face chosen;
            for (const FontLibrary::Face& face : chain) {
                TTF_Font* candidate = fonts.Open(face, s.pixelSize);
                if (FontLibrary::HasGlyph(candidate, c)) {
                    font = candidate;
                    chosen = face;
                    break;
                }
            }
            if (!font && !chain.empty()) {
                chosen = chain.front();
                font = fonts.Open(chosen, s.pixelSize);
                // Spaces are left out of the count, since a missing one leaves no visible box.
                if (c != ' ') ++missing_;
            }
            // Without a usable font the character is left out of the layout altogether.
            if (!font) continue;
            TTF_Font* outlineFont =
                outline_ > 0 ? fonts.Open(chosen, s.pixelSize, outline_) : nullptr;
            Glyph glyph{c, font, outlineFont, run.color};
            // Neighbouring runs of this kind join into one token, so a colour change inside the
            // span does not open a break.
            if (run.noBreak) {
                // Spaces and all: one word that no line break enters.
                if (!tokens.empty() && tokens.back().noBreak)
                    tokens.back().glyphs.push_back(glyph);
                else
                    tokens.push_back({Token::Word, {glyph}, true});
                continue;
            }
            Token::Kind kind = c == ' ' ? Token::Space : Token::Word;
            bool alone = BreaksAnywhere(c);
            // A token grows across run borders too, so a word that changes colour midway stays
            // whole. Characters that break anywhere get a token each, and the second test keeps a
            // following letter from joining one: two such characters followed by "ab" make three
            // tokens.
            bool extend =
                !tokens.empty() && tokens.back().kind == kind && !tokens.back().noBreak && !alone &&
                !(kind == Token::Word && BreaksAnywhere(tokens.back().glyphs.back().codePoint));
            if (extend)
                tokens.back().glyphs.push_back(glyph);
            else
                tokens.push_back({kind, {glyph}});
        }
    }
    return tokens;
}

void TextLayout::Place(std::vector<Token>& tokens, const TextLayoutSettings& s, TTF_Font* primary) {
    const bool wrap = s.wrapWidth > 0;
    Line line;
    float x = 0;
    float trailingSpace = 0; // width of spaces at the end of the line, not counted in its width
    bool wrapped = false;    // the line began by wrapping: leading spaces are dropped

    auto finish = [&] {
        // Spaces at the end do not count, so they shift neither centred nor right-aligned lines.
        line.width = std::max(0.0f, x - trailingSpace);
        lines_.push_back(std::move(line));
        line = Line{};
        x = 0;
        trailingSpace = 0;
    };
    // Adds glyphs as pieces of one font and colour each.
    auto append = [&](const std::vector<Glyph>& glyphs) {
        size_t i = 0;
        while (i < glyphs.size()) {
            Piece piece;
            piece.font = glyphs[i].font;
            piece.outlineFont = glyphs[i].outlineFont;
            piece.color = glyphs[i].color;
            // x advances by the measured width of each whole piece, so the next piece starts where
            // this one ends.
            while (i < glyphs.size() && glyphs[i].font == piece.font &&
                   glyphs[i].color == piece.color)
                Utf8::Append(piece.utf8, glyphs[i++].codePoint);
            piece.x = x;
            piece.width = MeasureUtf8(piece.font, piece.utf8);
            x += piece.width;
            line.pieces.push_back(std::move(piece));
        }
    };
    // Measures without placing, since the decision to wrap must come before the glyphs join a
    // line.
    auto widthOf = [](const std::vector<Glyph>& glyphs) {
        float w = 0;
        size_t i = 0;
        while (i < glyphs.size()) {
            std::string utf8;
            TTF_Font* font = glyphs[i].font;
            while (i < glyphs.size() && glyphs[i].font == font)
                Utf8::Append(utf8, glyphs[i++].codePoint);
            w += MeasureUtf8(font, utf8);
        }
        return w;
    };

    for (Token& token : tokens) {
        if (token.kind == Token::Newline) {
            finish();
            // Spaces after an explicit newline are kept as indentation, unlike those after a wrap.
            wrapped = false;
            continue;
        }
        if (token.kind == Token::Space) {
            if (wrapped && line.pieces.empty()) continue;
            float before = x;
            append(token.glyphs);
            trailingSpace += x - before;
            continue;
        }
        float w = widthOf(token.glyphs);
        // A line that is empty or holds only spaces is not ended here, so a long first word does
        // not leave a blank line above it.
        bool hasContent = x - trailingSpace > 0;
        // With a wrapWidth of 100, x at 70 including a 5-pixel space, and a word of 40, 110 is too
        // wide: the line ends with width 65 and the word starts the next one.
        if (wrap && hasContent && x + w > s.wrapWidth) {
            finish();
            wrapped = true;
        }
        // A noBreak word that is too wide skips this and runs past the wrap width.
        if (wrap && w > s.wrapWidth && !token.noBreak) {
            // A word wider than a whole line breaks between its characters.
            for (const Glyph& g : token.glyphs) {
                float gw = widthOf({g});
                // The test on x puts at least one glyph on each line, even when a single glyph is
                // wider than the wrap width.
                if (x > 0 && x + gw > s.wrapWidth) {
                    finish();
                    wrapped = true;
                }
                append({g});
            }
        } else {
            append(token.glyphs);
        }
        // A word now follows the spaces, so they count towards the line's width.
        trailingSpace = 0;
    }
    // Ends the last line, which no newline token closes. Empty input therefore still yields one
    // line, of width 0.
    finish();

    // Vertical metrics: each line as tall as the tallest font on it, baselines lineSpacing apart.
    float top = 0;
    for (Line& l : lines_) {
        // Starting from the primary font gives blank lines a height as well.
        int ascent = primary ? TTF_FontAscent(primary) : s.pixelSize;
        int skip = primary ? TTF_FontLineSkip(primary) : s.pixelSize;
        for (const Piece& p : l.pieces) {
            ascent = std::max(ascent, TTF_FontAscent(p.font));
            skip = std::max(skip, TTF_FontLineSkip(p.font));
        }
        l.top = top;
        l.ascent = static_cast<float>(ascent);
        // Spacing moves the next line but adds nothing below the last one: two lines with a skip
        // of 20 and spacing 1.5 have tops 0 and 30 and a height of 50.
        float advance = std::round(static_cast<float>(skip) * s.lineSpacing);
        height_ = std::max(height_, top + static_cast<float>(skip));
        top += advance;
        width_ = std::max(width_, l.width);
    }
    // Needs the final block width, hence a second pass. A 60-pixel line centred in a block of 100
    // shifts by 20; rounding keeps lines on whole pixels.
    for (Line& l : lines_) l.offset = std::round((width_ - l.width) * s.horizontalAlign);
}

TextLayout::Image TextLayout::Rasterize() const {
    Image image;
    image.width = static_cast<int>(std::ceil(width_)) + 2 * outline_;
    image.height = static_cast<int>(std::ceil(height_)) + 2 * outline_;
    if (width_ <= 0 || height_ <= 0) return Image{};
    image.rgba.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
    const SDL_Color white{255, 255, 255, 255};
    auto draw = [&](bool outlinePass) {
        for (const Line& line : lines_)
            for (const Piece& piece : line.pieces) {
                TTF_Font* font = outlinePass ? piece.outlineFont : piece.font;
                // Skips pieces made only of spaces, and in the outline pass those without an
                // outline font.
                if (!font || piece.utf8.find_first_not_of(' ') == std::string::npos) continue;
                int x = outline_ + static_cast<int>(line.offset + piece.x);
                // Puts all fonts of a line on one baseline: a piece with ascent 15 on a line with
                // ascent 20 starts 5 pixels lower.
                int y = outline_ + static_cast<int>(line.top + line.ascent) -
                        TTF_FontAscent(piece.font);
                if (outlinePass) {
                    // Outlined glyphs extend outline_ pixels further on each side, so they start
                    // that much earlier to stay centred behind the fill.
                    x -= outline_;
                    y -= outline_;
                }
                // The outline fades along with the text it surrounds.
                Color color = outlinePass ? outlineColor_.WithAlpha(outlineColor_.a * piece.color.a)
                                          : piece.color;
                // Rendered in white so that the surface's alpha is pure coverage; Composite
                // applies the colour and frees the surface.
                Composite(image, TTF_RenderUTF8_Blended(font, piece.utf8.c_str(), white), x, y,
                          color);
            }
    };
    // All outlines go down before any fill, so the outline of one piece cannot cover the letters
    // of its neighbour.
    if (outline_ > 0) draw(true);
    draw(false);
    return image;
}

} // namespace Engine
