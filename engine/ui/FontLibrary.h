#pragma once
// Engine::FontLibrary: the fonts texts draw with. Families are found by name with fontconfig, opened
// with SDL2_ttf at a pixel size and kept open for the life of the runtime (Runtime::Service). A glyph
// the text's own font lacks is taken from the first fallback family that has it (by default
// "WenQuanYi Micro Hei", so Chinese, Japanese and Korean show). Main thread only; the fonts it returns
// stay valid while the library lives.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

class FontLibrary {
public:
    static constexpr const char* kDefaultFamily = "DejaVu Sans";
    static constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";

    // A font file (and face index in a collection) and whether bold must be made by the renderer.
    struct Face {
        std::string path;
        int index = 0;
        bool syntheticBold = false;
        bool operator<(const Face& o) const {
            return std::tie(path, index, syntheticBold) <
                   std::tie(o.path, o.index, o.syntheticBold);
        }
    };

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    static FontLibrary& Current();

    // The face fontconfig chooses for a family (its closest match when the family is not installed);
    // nullopt when there is no font at all.
    std::optional<Face> Resolve(const std::string& family, bool bold);
    // The face at a pixel size (with a glyph outline of `outline` pixels); null when it cannot be opened.
    TTF_Font* Open(const Face& face, int pixelSize, int outline = 0);
    // The faces to draw a family with: its own first, then the fallbacks.
    std::vector<Face> Chain(const std::string& family, bool bold);
    // Whether a font has a glyph for the code point.
    static bool HasGlyph(TTF_Font* font, char32_t codePoint);

    const std::vector<std::string>& fallbackFamilies() const { return fallbacks_; }
    void SetFallbackFamilies(std::vector<std::string> families) {
        fallbacks_ = std::move(families);
        chains_.clear();
    }

private:
    bool ttfStarted_ = false;
    std::vector<std::string> fallbacks_{kCjkFamily};
    std::map<std::pair<std::string, bool>, std::optional<Face>> resolved_;
    std::map<std::pair<std::string, bool>, std::vector<Face>> chains_;
    std::map<std::tuple<Face, int, int>, TTF_Font*> open_;
};

} // namespace Engine
